#pragma once

// The calculator's about window: modeless, hidden rather than destroyed,
// centred on the screen each time it is shown.

#include <QDialog>

class QLabel;
class PushButton;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* Comments;
  PushButton* OKButton;

  void OKButtonClick(QObject* sender);

  void setVisible(bool visible) override;

 private:
  // Gives ProgramIcon the picture drawn for the pixel ratio the window has
  // now.
  void updateProgramIcon();
};

// The about window's 65 x 65 picture of the calculator, drawn for the given
// pixel ratio (65 * ratio device pixels across).
QPixmap aboutCalculatorPicture(qreal ratio);

extern TAboutBox* AboutBox;

// AboutBox, made hidden as owner's child the first time it is asked for:
// closing it never ends the program, closing the owner does.
TAboutBox* makeAboutBox(QWidget* owner);
