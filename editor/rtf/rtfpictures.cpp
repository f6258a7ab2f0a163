/*
 * Stores pictures in a text document as pairs of resources, named after a hash of the picture's
 * bytes, and makes the image formats that refer to them. addPicture writes a pair and returns the
 * format; storedBytes and shownImage read the halves back by the format's name; copyPictures uses
 * both to carry pairs into another document. Names without the picture prefix are turned away
 * before any resource is looked up.
 */
#include "rtfpictures.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace rtfpictures {

namespace {

const QLatin1StringView kPictureScheme("rtfpict:");
const QLatin1StringView kDataScheme("rtfdata:");
constexpr int kMaxPlaceholderSide = 512;

// The proportions kept, the larger side no more than `limit`.
QSize fitInside(QSize size, int limit) {
  if (size.width() <= limit && size.height() <= limit)
    return size;
  // One scale for both sides keeps the proportions, and neither side drops to 0: 10000 x 1 with a
  // limit of 4000 scales by 0.4 to 4000 x 1.
  const double scale = double(limit) / std::max(size.width(), size.height());
  return QSize(std::max(1, int(std::lround(size.width() * scale))),
               std::max(1, int(std::lround(size.height() * scale))));
}

}  // namespace

bool isPictureName(const QString& name) { return name.startsWith(kPictureScheme); }

QString pictureName(const QByteArray& bytes) {
  return kPictureScheme + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Swaps the prefix and keeps the hash: "rtfpict:ab" gives "rtfdata:ab". The argument must be a
// picture name, since the prefix is cut by length without a check.
QString dataName(const QString& pictureName) {
  return kDataScheme + pictureName.sliced(kPictureScheme.size());
}

// The resources are looked up only under the names given here: the document
// never asks its loader (which could read a file) for a picture's bytes.
QByteArray storedBytes(const QTextDocument& document, const QString& name) {
  if (!isPictureName(name))
    return {};
  const QVariant data = document.resource(QTextDocument::UserResource, QUrl(dataName(name)));
  // A resource of another type counts as none, so callers need to test only for empty bytes.
  return data.typeId() == QMetaType::QByteArray ? data.toByteArray() : QByteArray();
}

QImage shownImage(const QTextDocument& document, const QString& name) {
  if (!isPictureName(name))
    return {};
  const QVariant image = document.resource(QTextDocument::ImageResource, QUrl(name));
  return image.typeId() == QMetaType::QImage ? image.value<QImage>() : QImage();
}

QImage placeholder(QSize shown) {
  const QSize size = fitInside(shown.expandedTo(QSize(1, 1)), kMaxPlaceholderSide);
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0xf0, 0xf0, 0xf0));
  QPainter painter(&image);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
  // height; without the adjustment the right and bottom edges would fall outside the image.
  const QRect frame = image.rect().adjusted(0, 0, -1, -1);
  painter.drawRect(frame);
  painter.drawLine(frame.topLeft(), frame.bottomRight());
  painter.drawLine(frame.bottomLeft(), frame.topRight());
  return image;
}

QTextImageFormat addPicture(QTextDocument& document, const QByteArray& bytes, const QImage& image,
                            const QString& kind, QSize native, QSize shown) {
  const QString name = pictureName(bytes);
  shown = fitInside(shown.expandedTo(QSize(1, 1)), kMaxShownSide);
  // The bytes' resource stands for the pair: if it exists, both are kept as they are. The same
  // picture inserted at two sizes is therefore stored once, and each returned format carries its
  // own size.
  if (!document.resource(QTextDocument::UserResource, QUrl(dataName(name))).isValid()) {
    document.addResource(QTextDocument::UserResource, QUrl(dataName(name)), bytes);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image.isNull() ? placeholder(shown) : image);
  }
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(shown.width());
  format.setHeight(shown.height());
  format.setProperty(KindProperty, kind);
  format.setProperty(NativeWidthProperty, native.width());
  format.setProperty(NativeHeightProperty, native.height());
  return format;
}

void copyPictures(const QTextDocument& from, QTextDocument& to) {
  QSet<QString> copied;
  // Walking the blocks from first to last also reaches those inside table cells, so no separate
  // descent into tables is needed.
  for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat())
        continue;
      const QString name = format.toImageFormat().name();
      // A picture used many times is copied once.
      if (!isPictureName(name) || copied.contains(name))
        continue;
      copied.insert(name);
      const QByteArray bytes = storedBytes(from, name);
      // Each half is copied only if present, so the target never gets an empty resource that would
      // look like a stored picture.
      if (!bytes.isEmpty())
        to.addResource(QTextDocument::UserResource, QUrl(dataName(name)), bytes);
      const QImage image = shownImage(from, name);
      if (!image.isNull())
        to.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
  }
}

}  // namespace rtfpictures
