#include "documentdescription.h"

#include "rtfreader.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

QString formatText(const QTextCharFormat& f, const QFont& defaultFont) {
  const QStringList families = f.fontFamilies().toStringList();
  const QString family = families.isEmpty() ? defaultFont.family() : families.first();
  const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : defaultFont.pointSizeF();
  QString flags;
  if (f.fontWeight() > QFont::Medium)
    flags += u'b';
  if (f.fontItalic())
    flags += u'i';
  if (f.fontUnderline())
    flags += u'u';
  if (f.fontStrikeOut())
    flags += u's';
  QString color;
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    color = f.foreground().color().name();
  return QStringLiteral("[%1/%2/%3/%4]").arg(family).arg(size).arg(flags, color);
}

}  // namespace

void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

QString describe(const QTextDocument& document) {
  QStringList blocks;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QString out;
    const Qt::Alignment h = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
      out += u"<j>";
    else if (h & Qt::AlignHCenter)
      out += u"<c>";
    else if (h & Qt::AlignRight)
      out += u"<r>";
    if (block.length() == 1)
      out += formatText(block.charFormat(), document.defaultFont());
    QString last;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString f = formatText(it.fragment().charFormat(), document.defaultFont());
      if (f != last)
        out += f;
      last = f;
      out += it.fragment().text();
    }
    blocks << out;
  }
  return blocks.join(u'\n');
}

QString blockText(const QTextDocument& document) {
  QStringList blocks;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    blocks << block.text();
  return blocks.join(u'\n');
}

QString describeRtf(const QByteArray& rtf) {
  QTextDocument document;
  readRtf(rtf, document);
  return describe(document);
}

QString textOfRtf(const QByteArray& rtf) {
  QTextDocument document;
  readRtf(rtf, document);
  return blockText(document);
}
