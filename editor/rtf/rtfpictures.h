#pragma once

// Pictures inside a document, as the RTF reader leaves them and the RTF
// writer takes them back.
//
// A picture is an image character (QTextImageFormat) whose name is
// "rtfpict:" followed by the SHA-1 of its stored bytes in hex. The document
// holds two resources under names derived from it:
//  - the name itself (ImageResource): the QImage shown, the decoded picture
//    or, for a picture the toolkit cannot decode (a metafile, a damaged or
//    oversized file), a framed placeholder;
//  - "rtfdata:<sha1>" (UserResource): the picture's bytes exactly as the file
//    stored them, so that Save writes them back unchanged.
// Both names depend only on the bytes, so equal pictures share them and a
// pasted picture can bring its resources into another document without
// clashing with the pictures already there.
//
// The format's width() and height() are the size shown, in pixels at 96 dots
// per inch (1 pixel = 15 twips). Two properties keep what the writer needs
// to write the picture as it came: its kind, the RTF word that names the
// type with its parameter if it had one ("pngblip", "jpegblip", "emfblip",
// "wmetafile8", "dibitmap0", "macpict" ...), and its \picw and \pich as read
// (pixels for bitmaps, hundredths of a millimetre for metafiles).
//
// An image character without these (a picture made some other way) is
// written as PNG from its ImageResource.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QTextImageFormat;

namespace rtfpictures {

// Properties of the QTextImageFormat.
constexpr int KindProperty = QTextFormat::UserProperty + 0x5201;          // QString
constexpr int NativeWidthProperty = QTextFormat::UserProperty + 0x5202;   // int, \picw
constexpr int NativeHeightProperty = QTextFormat::UserProperty + 0x5203;  // int, \pich

// The largest side, in pixels, that a picture is shown at; larger declared
// sizes are scaled down to fit, keeping the proportions.
constexpr int kMaxShownSide = 4000;

// Whether `name` is one of the names this unit gives pictures.
bool isPictureName(const QString& name);

// The name of the picture with these stored bytes, and the name of the
// resource that holds the bytes themselves.
QString pictureName(const QByteArray& bytes);
QString dataName(const QString& pictureName);

// The stored bytes of a picture, empty if the document has none for it.
QByteArray storedBytes(const QTextDocument& document, const QString& pictureName);
// The image shown for a picture; null if the document has none.
QImage shownImage(const QTextDocument& document, const QString& pictureName);

// Adds a picture's resources to the document and returns the image format
// that shows it at `shown` pixels (clamped to kMaxShownSide). A null `image`
// makes the framed placeholder of that size.
QTextImageFormat addPicture(QTextDocument& document, const QByteArray& bytes, const QImage& image,
                            const QString& kind, QSize native, QSize shown);

// The framed placeholder shown for a picture that cannot be decoded: a grey
// frame with a cross, drawn at most 512 pixels a side (the document scales
// it to the size shown).
QImage placeholder(QSize shown);

// Copies the resources of every picture used in `from` into `to` (for a
// pasted fragment, whose pictures must live on in the document it joins).
void copyPictures(const QTextDocument& from, QTextDocument& to);

}  // namespace rtfpictures
