#pragma once

// The picture of the four chart kinds on the chooser: a JPEG carried inside
// the program, decoded with libjpeg the first time it is drawn.

#include <QByteArray>
#include <QImage>
#include <QWidget>

// Decodes JPEG bytes; a null image when they are not a JPEG.
QImage decodeJpeg(const QByteArray& bytes);

// The JPEG bytes of the chart-kinds picture (405 x 161).
QByteArray chartKindsJpeg();

// Shows the picture unscaled from its top left corner, cut at the edges.
class ChartKindsPicture : public QWidget {
  Q_OBJECT
 public:
  explicit ChartKindsPicture(QWidget* parent = nullptr);
  // The decoded picture (decoded on first use).
  const QImage& picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable QImage m_picture;
  mutable bool m_decoded = false;
};
