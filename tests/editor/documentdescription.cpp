/*
 * Turns a QTextDocument into plain text that tests can compare, so a difference in formatting
 * shows up as a difference in a string. describe() and describeMarks() report character formats,
 * blockText() only the words, and describeStructure() the nesting of frames, tables, lists, links
 * and pictures. The RTF helpers first read their input into a fresh document and then use the same
 * functions.
 */
#include "documentdescription.h"

#include "rtfpictures.h"
#include "rtfreader.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

// Gives "[family/size/flags/colour]", for example "[Arial/12/bi/#ff0000]". A missing family or
// size is taken from the default font, so an inherited value and the same value set explicitly
// look alike; a colour that is not set stays empty.
QString formatText(const QTextCharFormat& f, const QFont& defaultFont) {
  const QStringList families = f.fontFamilies().toStringList();
  const QString family = families.isEmpty() ? defaultFont.family() : families.first();
  const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : defaultFont.pointSizeF();
  QString flags;
  // Weights above Medium count as bold, so DemiBold is reported like Bold.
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

QString listStyleName(QTextListFormat::Style style) {
  switch (style) {
    case QTextListFormat::ListDisc: return QStringLiteral("disc");
    case QTextListFormat::ListCircle: return QStringLiteral("circle");
    case QTextListFormat::ListSquare: return QStringLiteral("square");
    case QTextListFormat::ListDecimal: return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("upper-roman");
    default: return QStringLiteral("style%1").arg(int(style));
  }
}

// Bullet styles have no counted label, so paragraph() leaves the item text out for them.
bool isBullet(QTextListFormat::Style style) {
  return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
         style == QTextListFormat::ListSquare;
}

// Walks the frames in document order; lists are numbered as they are first
// met so that two documents built alike number them alike.
class StructureDescription {
 public:
  QStringList lines;

  void frameContent(QTextFrame::iterator it, int depth) {
    for (; !it.atEnd(); ++it) {
      if (QTextFrame* child = it.currentFrame()) {
        // A table is also a frame, so it must be tested for first or it would be described as a
        // plain frame.
        if (auto* table = qobject_cast<QTextTable*>(child)) {
          // The local variable hides the method of the same name, hence the explicit this.
          this->table(*table, depth);
        } else {
          lines << indent(depth) + QStringLiteral("frame");
          frameContent(child->begin(), depth + 1);
        }
      } else if (it.currentBlock().isValid()) {
        const QString text = paragraph(it.currentBlock());
        // An empty paragraph gives a truly empty line, without the trailing blanks that
        // indentation would leave.
        lines << (text.isEmpty() ? text : indent(depth) + text);
      }
    }
  }

 private:
  // Numbers start at 1; the 0 that a new entry holds means not numbered yet.
  QHash<const QTextList*, int> listIds_;

  static QString indent(int depth) { return QString(depth * 2, u' '); }

  void table(const QTextTable& table, int depth) {
    const QTextTableFormat format = table.format();
    QString head = QStringLiteral("table %1x%2").arg(table.rows()).arg(table.columns());
    if (format.border() > 0)
      head += u" border";
    if (format.alignment() & Qt::AlignHCenter)
      head += u" centred";
    else if (format.alignment() & Qt::AlignRight)
      head += u" right";
    lines << indent(depth) + head;
    for (int row = 0; row < table.rows(); ++row) {
      for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        // For a position inside a merged cell, cellAt() returns the whole cell with its top-left
        // position. If (0,0) spans two columns, asking for (0,1) gives column 0, so the cell is
        // described only once.
        if (cell.row() != row || cell.column() != column)
          continue;  // covered by a merged cell
        QString label = QStringLiteral("[%1,%2").arg(row).arg(column);
        if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
          label += QStringLiteral(" span %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
        label += u']';
        StructureDescription content;
        // The numbering is copied into the nested description and back out, so a list met in two
        // cells keeps its number and new lists continue the count.
        content.listIds_ = listIds_;
        content.frameContent(cell.begin(), depth + 2);
        listIds_ = content.listIds_;
        // A cell holding one paragraph reads best on the cell's own line.
        const bool single = content.lines.size() == 1 && cell.begin().currentFrame() == nullptr;
        if (single) {
          // Removes the indentation that frameContent() added two levels down; an empty line is
          // shorter than that and simply stays empty.
          const QString text = content.lines.first().mid(indent(depth + 2).size());
          lines << indent(depth + 1) + label + (text.isEmpty() ? QString() : u' ' + text);
        } else {
          lines << indent(depth + 1) + label;
          lines += content.lines;
        }
      }
    }
  }

  QString paragraph(const QTextBlock& block) {
    QString out;
    if (const QTextList* list = block.textList()) {
      int& id = listIds_[list];
      // The lookup above has already inserted the entry, so the size counts this list too: the
      // first gets 1, the second 2.
      if (id == 0)
        id = int(listIds_.size());
      const QTextListFormat format = list->format();
      out += QStringLiteral("list%1 %2 L%3 ").arg(id).arg(listStyleName(format.style())).arg(format.indent());
      if (!isBullet(format.style()))
        out += u'"' + list->itemText(block) + QStringLiteral("\" ");
    }
    bool inLink = false;
    QString href;
    QTextCharFormat::VerticalAlignment shift = QTextCharFormat::AlignNormal;
    // Closes an open superscript or subscript group and marks it closed, so the next fragment
    // opens a new group if it needs one.
    const auto closeShift = [&] {
      if (shift != QTextCharFormat::AlignNormal)
        out += u'}';
      shift = QTextCharFormat::AlignNormal;
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const bool link = format.isAnchor();
      const QString target = link ? format.anchorHref() : QString();
      if (link != inLink || target != href) {
        // The shift is closed before the link changes so that the marks nest. A superscript
        // running into a link gives "^{a}<a href="x">^{b}</a>", not a group crossing the tag.
        closeShift();
        if (inLink)
          out += u"</a>";
        if (link)
          out += QStringLiteral("<a href=\"%1\">").arg(target);
        inLink = link;
        href = target;
      }
      QTextCharFormat::VerticalAlignment v = format.verticalAlignment();
      // Other alignments, such as those used for pictures, are treated as normal and open no
      // group.
      if (v != QTextCharFormat::AlignSuperScript && v != QTextCharFormat::AlignSubScript)
        v = QTextCharFormat::AlignNormal;
      if (v != shift) {
        closeShift();
        if (v == QTextCharFormat::AlignSuperScript)
          out += u"^{";
        else if (v == QTextCharFormat::AlignSubScript)
          out += u"_{";
        shift = v;
      }
      if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        QString kind = image.property(rtfpictures::KindProperty).toString();
        if (kind.isEmpty())
          kind = u'?';
        const QString picture =
            QStringLiteral("[img %1 %2x%3]").arg(kind).arg(image.width()).arg(image.height());
        // Neighbouring pictures with equal formats share one fragment with one placeholder
        // character each, so its length is the number of pictures.
        for (int i = 0; i < fragment.length(); ++i)
          out += picture;
        continue;
      }
      QString text = fragment.text();
      // Tabs and forced line breaks are spelled out, because raw ones would be hard to see in a
      // failed comparison.
      text.replace(u'\t', QStringLiteral("<tab>")).replace(QChar::LineSeparator, QStringLiteral("<br>"));
      out += text;
    }
    closeShift();
    if (inLink)
      out += u"</a>";
    return out;
  }
};

}  // namespace

// GoogleTest finds this by argument lookup, so it has to be in the global namespace, where QString
// is; failures then show readable text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

QString describe(const QTextDocument& document) {
  QStringList blocks;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QString out;
    // Alignment also carries vertical bits, which are masked off before the horizontal ones are
    // tested. Left alignment gets no mark.
    const Qt::Alignment h = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
      out += u"<j>";
    else if (h & Qt::AlignHCenter)
      out += u"<c>";
    else if (h & Qt::AlignRight)
      out += u"<r>";
    // A length of 1 is the paragraph separator alone. Such a block has no fragments, so its format
    // is taken from the block itself.
    if (block.length() == 1)
      out += formatText(block.charFormat(), document.defaultFont());
    QString last;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString f = formatText(it.fragment().charFormat(), document.defaultFont());
      // A format is written only where it changes. The memory starts empty in each block, so every
      // paragraph with text states its first format: a centred bold title gives
      // "<c>[Arial/12/b/]Title".
      if (f != last)
        out += f;
      last = f;
      out += it.fragment().text();
    }
    blocks << out;
  }
  return blocks.join(u'\n');
}

// Reports the character format held by each block itself, which may differ from that of the text
// in it.
QString describeMarks(const QTextDocument& document) {
  QStringList marks;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    marks << formatText(block.charFormat(), document.defaultFont());
  return marks.join(u'\n');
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

// Starts inside the root frame, so that frame gets no line and top-level paragraphs have no
// indentation.
QString describeStructure(const QTextDocument& document) {
  StructureDescription description;
  description.frameContent(document.rootFrame()->begin(), 0);
  return description.lines.join(u'\n');
}
