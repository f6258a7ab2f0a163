#pragma once

// The chart preview window: shows the snapshot an editor captured, saves it
// as a BMP file under a name the user picks, and prints it on one landscape
// page of the default printer.
//
// The editors hand the picture over with setPicture() and then show the
// window themselves (show(), raise(), activateWindow()); from then on the
// window works only on the picture its Image1 holds.

#include "dialogs.h"

#include <QImage>
#include <QWidget>

class PushButton;

// A picture control: draws its picture at its natural size from the top left
// corner; whatever does not fit is cut off at the control's edge. Where there
// is no picture the window behind shows through.
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent);

  const QImage& picture() const { return m_picture; }
  void setPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_picture;
};

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  // Replaces the picture shown (and saved and printed).
  void setPicture(const QImage& picture);

  PictureBox* Image1;
  PushButton* Button1;  // Сохранить
  dialogs::FileDialog SaveDialog1;
  PushButton* Button2;  // Печать

  void Button1Click(QObject* sender);
  void Button2Click(QObject* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void createControls();
  void setTabOrder();
  void bindEvents();
};

// The program-wide reference to the preview window.
extern TForm3* Form3;
