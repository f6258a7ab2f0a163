#pragma once

// The editor's about window: product name, version, a rights notice, a logo
// and a looping animation that starts once, when the window is created.

#include <QDialog>

class CopyAnimation;
class QLabel;
class QPushButton;

class TAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  CopyAnimation* Animate1;
  QPushButton* BitBtn1;

  void FormCreate(QObject* sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Gives Image1 the logo drawn for the pixel ratio the window has now.
  void updateLogo();
};

extern TAbout* About;

// The 26 x 25 logo, drawn for the given pixel ratio: 26 x 25
// device-independent pixels, ratio times as many device pixels across.
QPixmap quillmarkLogo(qreal ratio = 1.0);
