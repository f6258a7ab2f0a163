#pragma once

// The chart editors' common window: the chart on the left and, at the right
// edge, the side panel with the title field, the point group, the margins
// cross and the preview button. The bar editor (and the editors derived from
// it) and the area editor both build their windows through this code.

#include <QString>

class ChartView;
class PushButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QWidget;
class SpinEdit;

struct EditorControls {
  ChartView* Chart1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* panelContent = nullptr;
  PushButton* Button1 = nullptr;  // "На главную"
  QLabel* Label2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit2 = nullptr;
  PushButton* Button2 = nullptr;  // "Вставить"
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label5 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  SpinEdit* SpinEdit1 = nullptr;  // left
  SpinEdit* SpinEdit2 = nullptr;  // right
  SpinEdit* SpinEdit3 = nullptr;  // bottom
  SpinEdit* SpinEdit4 = nullptr;  // top
  PushButton* Button3 = nullptr;  // "Предпросмотр "

  // Where the side panel starts scrolled the first time it is shown.
  enum class FirstScroll { Top, Bottom } firstScroll = FirstScroll::Bottom;

  // Builds the window: caption, place, size, font, the chart and the side
  // panel with the bar editor's layout (the preview button at button3Top).
  void buildEditorWindow(QWidget* window, const QString& caption, int button3Top);
  // Orders the Tab key's way through the window's controls.
  void orderTabs(QWidget* window);
  // Sets the side panel's content height from its lowest control.
  void fitPanelContent();
  // Scrolls the side panel as it starts; called at the first show.
  void applyFirstScroll();
};

// The window's handlers that the editors share.
namespace charteditor {

// The chart's title lines are the memo's lines, blank ones included; an
// empty memo gives no title line.
QStringList memoLines(const QPlainTextEdit* memo);
void setTitleFromMemo(EditorControls& c);
void setLegendFromCheckBox(EditorControls& c);
// Reads a coordinate field by the number text rule (raises on bad text).
double readCoordinate(const QLineEdit* field);
// The preview: the chart as shown, into "Plotvane.bmp" in the working
// directory, then into the preview window, which is shown.
void previewChart(EditorControls& c);
// Hides the editor and brings the chooser to the front.
void backToChooser(QWidget* editor);

// The file the preview writes.
inline const QString kSnapshotFile = QStringLiteral("Plotvane.bmp");

// Key filters: the bar editor's takes digits, "," and "."; the others take
// digits, "," and Backspace. A refused key beeps and is replaced by 0.
void barKeyFilter(QChar& key);
void lineKeyFilter(QChar& key);

}  // namespace charteditor
