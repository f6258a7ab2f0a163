#pragma once

// The editor's main window: the MDI frame with the menus, both tool bars,
// the status bar with its clock, the colour box and the dialogs the
// commands use. Document commands act on the current document window
// (Form4): the one the user activated last.

#include "dialogs.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

class ColorBox;
class FindDialog;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class ReplaceDialog;
class TForm4;

class TForm2 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  QMdiArea* MdiArea;
  QToolBar* ToolBar1;  // "Standard Commands"
  QToolBar* ToolBar2;  // "Font"
  QStatusBar* StatusBar1;
  QLabel* StatusPanels[4];
  ColorBox* ColorBox1;
  QComboBox* ComboBox1;  // font size
  QComboBox* ComboBox2;  // font name
  QMenu* PopupMenu1;
  QAction* Custormize1;
  QTimer* Timer1;
  QTimer* Timer2;
  dialogs::FileDialog OpenDialog1;
  dialogs::FileDialog SaveDialog1;
  FindDialog* FindDialog1;
  ReplaceDialog* ReplaceDialog1;
  QColor ColorDialog1 = Qt::black;  // each dialog reopens with its last choice
  QColor ColorDialog2 = Qt::black;
  QColor ColorDialog3 = Qt::black;
  QColor ColorDialog4 = Qt::black;

  // Menu items by name ("N2" ... "N35") and speed buttons by number (1 ... 17).
  QAction* menuItem(const QString& name) const;
  QToolButton* speedButton(int number) const;
  // The tool bar entry that shows or hides a speed button.
  QAction* speedButtonAction(int number) const;

  // Document windows, in creation order.
  QList<TForm4*> documentWindows() const;

  // Runs the Save menu item for the window being closed.
  void saveFromCloseQuery(TForm4* closing);

  // A new document window in the frame, placed where the frame puts new
  // windows: three quarters of the frame's client area, each one a title
  // bar lower and to the right of the last.
  TForm4* createDocumentWindow();
  // Called once the current document window has closed: the window that
  // became active in its place is the current one now (none when none is
  // left), even when the frame was not active to activate one.
  void currentDocumentWindowClosed(TForm4* closed);

  void N2Click(QObject* sender);   // New
  void N3Click(QObject* sender);   // Open
  void N7Click(QObject* sender);   // Save
  void N8Click(QObject* sender);   // Save As
  void N12Click(QObject* sender);  // Exit
  void N5Click(QObject* sender);   // Cascade
  void N6Click(QObject* sender);   // Tile
  void N9Click(QObject* sender);   // Arrange icons
  void N14Click(QObject* sender);  // About
  void N10Click(QObject* sender);  // Help
  void N16Click(QObject* sender);  // Cut
  void N17Click(QObject* sender);  // Paste
  void N18Click(QObject* sender);  // Copy
  void N19Click(QObject* sender);  // Select all
  void N21Click(QObject* sender);  // Find
  void N22Click(QObject* sender);  // Replace
  void N24Click(QObject* sender);  // Set-up window
  void N27Click(QObject* sender);  // Editor colour
  void N28Click(QObject* sender);  // Font colour by dialog
  void N30Click(QObject* sender);  // First tool bar colour
  void N31Click(QObject* sender);  // Second tool bar colour
  void N32Click(QObject* sender);  // Status bar colour
  void N34Click(QObject* sender);  // Show font bar
  void N35Click(QObject* sender);  // Auto-wrap
  void Custormize1Click(QObject* sender);
  void SpeedButton1Click(QObject* sender);   // Bold
  void SpeedButton2Click(QObject* sender);   // Italic
  void SpeedButton3Click(QObject* sender);   // Underline
  void SpeedButton4Click(QObject* sender);   // Align right
  void SpeedButton5Click(QObject* sender);   // Centre
  void SpeedButton6Click(QObject* sender);   // Align left
  void SpeedButton12Click(QObject* sender);  // Show font bar
  void SpeedButton13Click(QObject* sender);  // Replace
  void SpeedButton14Click(QObject* sender);  // Find
  void SpeedButton15Click(QObject* sender);  // About
  void ComboBox1Change(QObject* sender);
  void ComboBox2Change(QObject* sender);
  void ColorBox1Change(QObject* sender);
  void Timer1Timer(QObject* sender);
  void Timer2Timer(QObject* sender);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createMenus();
  void createToolBars();
  void createStatusBar();
  void createDialogs();
  void createTimers();

  void writeDocument(TForm4* window, const QString& path);
  // The size of the frame's client area that document windows share.
  QSize documentArea();
  // The size of a new document window in an area of that size, and where
  // the window placed after one at `last` goes.
  static QSize newWindowSize(const QSize& area);
  static QPoint placeAfter(QWidget* window, const QPoint& last, const QSize& size, const QSize& area);
  // Restored if minimised, active and on top.
  void bringToFront(TForm4* window);
  // Lines the minimised windows up along the bottom of the area; returns the
  // top of their rows (the area's height when there are none).
  int arrangeIcons();
  // The save dialog for this window, proposing its own file; false when
  // cancelled.
  bool runSaveDialog(TForm4* window);
  // Sets the current document window's editor font; a change marks the
  // document modified, as Save would write it.
  void setEditorFont(const QFont& font);
  void setEditorFontColor(const QColor& color);
  void setStyle(bool bold, bool italic, bool underline);
  void setAlignment(Qt::Alignment alignment);
  // Runs a colour dialog; false when cancelled.
  bool chooseColor(QColor& dialogColor);

  QHash<QString, QAction*> m_menuItems;
  QHash<int, QToolButton*> m_speedButtons;
  QHash<int, QAction*> m_speedButtonActions;
  QPointer<TForm4> m_saveTarget;  // set while the close query runs Save
};

extern TForm2* Form2;

// The locale's long time without a time zone ("14:05:09") and short date.
QString statusTimeText(const QTime& time, const QLocale& locale);
QString statusDateText(const QDate& date, const QLocale& locale);
