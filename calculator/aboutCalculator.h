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
};

extern TAboutBox* AboutBox;
