#include "rtfwriter.h"

#include "codepage.h"
#include "rtflists.h"
#include "rtfpictures.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// One pass over the range writes the body and gathers what the tables at
// its head must hold (fonts, colours, lists); the head is put in front at
// the end. A run's control words are built once per character format and
// reused for every fragment that shares it.
//
// A document without frames is written block by block. One with tables is
// walked frame by frame: a table's rows are written Word 97 style (\trowd
// with the cell boundaries before the cells, \row after), which every
// reader that knows tables reads; a table inside a cell is written the way
// Word 2000 nests them (\itapN, \nestcell, {\*\nesttableprops ...\nestrow}).

namespace {

constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kTwipsPerPixel = 15;
// The width of the text on an A4 page with 2 cm margins, shared by the
// columns whose widths are not fixed.
constexpr int kTextWidthTwips = 9638;
constexpr int kMinColumnTwips = 120;
constexpr int kMaxTwips = 169920;  // ten feet, far beyond any page
constexpr int kListIndentTwips = 720;
constexpr int kMaxListLevel = 8;
constexpr int kHexDigitsPerLine = 128;
constexpr qsizetype kHeadRoom = 16384;

// The windows-1251 byte of each UTF-16 code unit; 0 where there is none.
const std::array<unsigned char, 65536>& cyrillicFallback() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<unsigned char, 65536>>();
    t->fill(0);
    if (const CodePage* page = CodePage::byWindowsNumber(1251)) {
      for (int b = 0xFF; b >= 0x80; --b) {
        const char16_t c = page->decodeByte(static_cast<unsigned char>(b));
        if (c != 0xFFFD && c >= 0x80)
          (*t)[c] = static_cast<unsigned char>(b);
      }
    }
    return t;
  }();
  return *table;
}

void appendInt(QByteArray& out, int value) {
  char buf[12];
  char* end = buf + sizeof buf;
  char* p = end;
  unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0)
    *--p = '-';
  out.append(p, end - p);
}

void appendHexByte(QByteArray& out, unsigned char b) {
  static const char digits[] = "0123456789abcdef";
  const char hex[4] = {'\\', '\'', digits[b >> 4], digits[b & 15]};
  out.append(hex, 4);
}

// Text as RTF: escapes, \tab, \line and \uN with its fallback byte.
void appendText(QByteArray& out, QStringView text) {
  const auto& fallback = cyrillicFallback();
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c >= 0x20 && c < 0x80) {
      if (c == '\\' || c == '{' || c == '}')
        out.append('\\');
      out.append(static_cast<char>(c));
    } else if (c == u'\t') {
      out.append("\\tab ");
    } else if (c == QChar::LineSeparator) {
      out.append("\\line ");
    } else {
      out.append("\\u");
      appendInt(out, c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c));
      const unsigned char b = fallback[c];
      appendHexByte(out, b ? b : '?');
    }
  }
}

// A link target as the quoted argument of HYPERLINK: a quote or backslash
// in it would end the argument or start a control word, and a control
// character or line break would be read as formatting, so these travel
// percent-encoded, as a browser would send them anyway.
void appendHref(QByteArray& out, const QString& href) {
  QString safe;
  safe.reserve(href.size());
  for (const QChar ch : href) {
    const char16_t c = ch.unicode();
    if (c == u'"' || c == u'\\' || c < 0x20 || c == 0x7F || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      safe += QString::fromLatin1(QString(ch).toUtf8().toPercentEncoding());
    else
      safe += ch;
  }
  appendText(out, safe);
}

// Whether `word` can follow a backslash as one control word: letters, then
// an optional signed number. A picture's kind comes from a file, so it is
// checked before it is written as a word of its own.
bool isControlWord(const QString& word) {
  qsizetype i = 0;
  while (i < word.size() && word[i] >= u'a' && word[i] <= u'z')
    ++i;
  if (i == 0 || i > 32)
    return false;
  const bool negative = i < word.size() && word[i] == u'-';
  if (negative)
    ++i;
  const qsizetype digits = i;
  while (i < word.size() && word[i] >= u'0' && word[i] <= u'9')
    ++i;
  return i == word.size() && i - digits <= 9 && (!negative || i > digits);
}

enum class Vertical { Normal, Super, Sub };

struct RunStyle {
  int font = 0;
  int halfPoints = 24;
  int color = 0;  // 0: automatic
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  Vertical vertical = Vertical::Normal;
};

// A font's size in points; one sized in pixels is taken at 96 dots per
// inch, as the windows were designed.
qreal pointsOf(const QFont& font) {
  if (font.pointSizeF() > 0)
    return font.pointSizeF();
  if (font.pixelSize() > 0)
    return font.pixelSize() * 72.0 / 96.0;
  return QFont().pointSizeF();
}

// Lengths in the document can be anything a reader or the toolkit made of
// them; written out they stay within what a page can hold.
int twips(qreal pixels) {
  return static_cast<int>(std::clamp(std::round(pixels * kTwipsPerPixel), 0.0, double(kMaxTwips)));
}

const char* alignmentWord(Qt::Alignment alignment) {
  const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignJustify)
    return "\\qj";
  if (h & Qt::AlignHCenter)
    return "\\qc";
  if (h & Qt::AlignRight)
    return "\\qr";
  return "\\ql";
}

bool isBullet(QTextListFormat::Style style) {
  return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
         style == QTextListFormat::ListSquare;
}

char16_t bulletOf(QTextListFormat::Style style) {
  switch (style) {
    case QTextListFormat::ListCircle:
      return u'\u25E6';
    case QTextListFormat::ListSquare:
      return u'\u25AA';
    default:
      return u'\u2022';
  }
}

int numberFormat(QTextListFormat::Style style) {
  switch (style) {
    case QTextListFormat::ListUpperRoman:
      return 1;
    case QTextListFormat::ListLowerRoman:
      return 2;
    case QTextListFormat::ListUpperAlpha:
      return 3;
    case QTextListFormat::ListLowerAlpha:
      return 4;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
      return 23;
    default:
      return 0;
  }
}

int listLevel(const QTextListFormat& format) { return std::clamp(format.indent() - 1, 0, kMaxListLevel); }

// Qt shows a number with "." after it unless the format says otherwise.
QString numberPrefix(const QTextListFormat& format) {
  return format.hasProperty(QTextFormat::ListNumberPrefix) ? format.numberPrefix() : QString();
}
QString numberSuffix(const QTextListFormat& format) {
  return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

int listStart(const QTextListFormat& format) {
  return format.hasProperty(rtflists::StartProperty) ? std::max(0, format.intProperty(rtflists::StartProperty)) : 1;
}

QString romanNumeral(int n) {
  static const std::pair<int, const char*> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                      {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                      {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                      {1, "i"}};
  QString out;
  for (const auto& [value, letters] : parts)
    for (; n >= value; n -= value)
      out += QLatin1StringView(letters);
  return out;
}

// The item's number as the list shows it. The toolkit counts every list
// from 1, so a list that starts elsewhere is counted here, the way the
// toolkit writes numbers.
QString itemText(const QTextList& list, const QTextBlock& block) {
  const QTextListFormat format = list.format();
  const int start = listStart(format);
  if (start == 1)
    return list.itemText(block);
  const int n = list.itemNumber(block) + start;
  QString number;
  switch (format.style()) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
      for (int c = n; c > 0; c = (c - 1) / 26)
        number.prepend(QChar(u'a' + (c - 1) % 26));
      break;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
      number = n > 0 && n < 4000 ? romanNumeral(n) : QString::number(n);
      break;
    default:
      number = QString::number(n);
      break;
  }
  if (format.style() == QTextListFormat::ListUpperAlpha || format.style() == QTextListFormat::ListUpperRoman)
    number = number.toUpper();
  return numberPrefix(format) + number + numberSuffix(format);
}

// Text of \leveltext: escaped like any text, and ";" (which ends the
// destination) as its hex byte.
void appendLevelText(QByteArray& out, const QString& text) {
  QByteArray escaped;
  appendText(escaped, text);
  out.append(escaped.replace(";", "\\'3b"));
}

// One \listlevel: `level` is the level it defines, whose number the
// placeholder \'0N stands for.
void appendListLevel(QByteArray& out, const QTextListFormat& format, int level) {
  const QTextListFormat::Style style = format.style();
  out.append("{\\listlevel\\levelnfc");
  appendInt(out, numberFormat(style));
  out.append("\\levelnfcn");
  appendInt(out, numberFormat(style));
  out.append("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat");
  appendInt(out, listStart(format));
  out.append("{\\leveltext");
  if (isBullet(style)) {
    out.append("\\'01\\u");
    appendInt(out, bulletOf(style));
    out.append(" ?;}{\\levelnumbers;}");
  } else {
    // The length is one byte; a prefix or suffix too long for it is cut.
    const QString prefix = numberPrefix(format).left(100);
    const QString suffix = numberSuffix(format).left(100);
    appendHexByte(out, static_cast<unsigned char>(prefix.size() + 1 + suffix.size()));
    appendLevelText(out, prefix);
    appendHexByte(out, static_cast<unsigned char>(level));
    appendLevelText(out, suffix);
    out.append(";}{\\levelnumbers");
    appendHexByte(out, static_cast<unsigned char>(prefix.size() + 1));
    out.append(";}");
  }
  out.append("\\fi-360\\li");
  appendInt(out, kListIndentTwips * (level + 1));
  out.append("\\lin");
  appendInt(out, kListIndentTwips * (level + 1));
  out.append('}');
}

// The columns of a selection of table cells; the other cells of its rows
// are written empty.
struct CellColumns {
  const QTextTable* table = nullptr;
  int first = 0;
  int last = -1;
};

class RtfWriter {
 public:
  RtfWriter(const QTextDocument& document, int from, int to, const RtfDefaults& defaults,
            CellColumns columns = {})
      : m_doc(document), m_from(from), m_to(to), m_columns(columns) {
    m_defaultFamily = defaults.font.family();
    m_defaultPoints = pointsOf(defaults.font);
    fontIndex(m_defaultFamily);  // \deff0
    if (defaults.color.isValid())
      m_defaultColor = colorIndexOf(defaults.color);
  }

  QByteArray write();

 private:
  // What a character format is written as.
  struct Run {
    enum class Kind { Text, Picture, Nothing };
    Kind kind = Kind::Text;
    QByteArray prefix;  // a text run's opening group: "{\f..\fs.. "
    QByteArray picture;  // a picture's whole {\pict ...} group
    QString href;  // not empty: the run belongs to a link
  };

  // A paragraph whose runs are written and whose end waits for what comes
  // after it: within a cell the last paragraph ends the cell.
  struct Pending {
    QTextBlock block;
    bool wroteText = false;
  };

  // Whether the range covers the paragraph mark just after the block's text.
  bool writesMark(const QTextBlock& block) const {
    return block.position() + block.length() - 1 < m_to;
  }
  bool touches(const QTextTableCell& cell) const {
    return cell.firstPosition() < m_to && cell.lastPosition() >= m_from;
  }

  int fontIndex(const QString& family);
  int colorIndexOf(const QColor& color);
  int colorIndex(const QTextCharFormat& format);
  RunStyle style(const QTextCharFormat& format);
  void appendStyle(QByteArray& out, const RunStyle& s) const;
  const Run& run(const QTextFragment& fragment);
  QByteArray picture(const QTextImageFormat& format) const;
  int listIndex(const QTextList* list);

  QTextFrame::iterator container() const;
  void writeBlocks();
  void writeItems(QTextFrame::iterator it, int level, int width, Pending& pending);
  bool writeParagraph(const QTextBlock& block, int level);
  void endParagraph(Pending& pending, int level, const char* word);
  void startParagraph(int level);
  void writeTable(const QTextTable& table, int level, int width, int firstRow, int lastRow);
  std::pair<int, int> touchedRows(const QTextTable& table) const;
  QByteArray rowDefinition(const QTextTable& table, int row, int firstRow, int lastRow,
                           const std::vector<int>& cellx) const;
  QByteArray head();

  const QTextDocument& m_doc;
  int m_from;
  int m_to;
  CellColumns m_columns;
  QString m_defaultFamily;
  qreal m_defaultPoints;
  int m_defaultColor = 0;  // the colour of text without one of its own

  QByteArray m_out;
  QStringList m_fonts;
  QHash<QString, int> m_fontIndex;
  std::vector<QRgb> m_colors;
  QHash<QRgb, int> m_colorIndex;
  QHash<int, Run> m_runs;  // by character format index
  std::vector<QTextListFormat> m_lists;  // \lsN is m_lists[N - 1]
  QHash<const QTextList*, int> m_listIndex;
  QTextBlock m_lastMark;  // the last paragraph outside tables whose mark was written
};

int RtfWriter::fontIndex(const QString& family) {
  auto found = m_fontIndex.constFind(family);
  if (found != m_fontIndex.cend())
    return *found;
  const int index = static_cast<int>(m_fonts.size());
  m_fonts.append(family);
  m_fontIndex.insert(family, index);
  return index;
}

int RtfWriter::colorIndex(const QTextCharFormat& format) {
  if (!format.hasProperty(QTextFormat::ForegroundBrush))
    return m_defaultColor;
  const QBrush brush = format.foreground();
  if (brush.style() == Qt::NoBrush)
    return m_defaultColor;
  return colorIndexOf(brush.color());
}

int RtfWriter::colorIndexOf(const QColor& color) {
  const QRgb rgb = color.rgb() | 0xFF000000u;
  auto found = m_colorIndex.constFind(rgb);
  if (found != m_colorIndex.cend())
    return *found;
  m_colors.push_back(rgb);
  const int index = static_cast<int>(m_colors.size());  // entry 0 is automatic
  m_colorIndex.insert(rgb, index);
  return index;
}

RunStyle RtfWriter::style(const QTextCharFormat& format) {
  RunStyle s;
  const QStringList families = format.fontFamilies().toStringList();
  const QString family = families.isEmpty() || families.first().isEmpty() ? m_defaultFamily
                                                                            : families.first();
  s.font = fontIndex(family);
  const qreal points = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultPoints;
  s.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), kMinHalfPoints, kMaxHalfPoints);
  s.color = colorIndex(format);
  s.bold = format.fontWeight() > QFont::Medium;
  s.italic = format.fontItalic();
  s.underline = format.fontUnderline();
  s.strike = format.fontStrikeOut();
  switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
      s.vertical = Vertical::Super;
      break;
    case QTextCharFormat::AlignSubScript:
      s.vertical = Vertical::Sub;
      break;
    default:
      break;
  }
  return s;
}

void RtfWriter::appendStyle(QByteArray& out, const RunStyle& s) const {
  out.append("\\f");
  appendInt(out, s.font);
  out.append("\\fs");
  appendInt(out, s.halfPoints);
  if (s.bold)
    out.append("\\b");
  if (s.italic)
    out.append("\\i");
  if (s.underline)
    out.append("\\ul");
  if (s.strike)
    out.append("\\strike");
  if (s.vertical == Vertical::Super)
    out.append("\\super");
  else if (s.vertical == Vertical::Sub)
    out.append("\\sub");
  if (s.color) {
    out.append("\\cf");
    appendInt(out, s.color);
  }
}

const RtfWriter::Run& RtfWriter::run(const QTextFragment& fragment) {
  const int index = fragment.charFormatIndex();
  auto found = m_runs.find(index);
  if (found == m_runs.end()) {
    const QTextCharFormat format = fragment.charFormat();
    Run r;
    if (format.isImageFormat()) {
      r.picture = picture(format.toImageFormat());
      r.kind = r.picture.isEmpty() ? Run::Kind::Nothing : Run::Kind::Picture;
    } else {
      r.prefix = "{";
      appendStyle(r.prefix, style(format));
      r.prefix.append(' ');
    }
    if (format.isAnchor())
      r.href = format.anchorHref();
    found = m_runs.insert(index, r);
  }
  return *found;
}

// Only names this editor gives pictures are looked up: any other name would
// go to the document's resource loader, which may read files.
QByteArray RtfWriter::picture(const QTextImageFormat& format) const {
  const QString name = format.name();
  if (!rtfpictures::isPictureName(name))
    return {};
  QByteArray bytes = rtfpictures::storedBytes(m_doc, name);
  QString kind = format.property(rtfpictures::KindProperty).toString();
  QSize native(format.intProperty(rtfpictures::NativeWidthProperty),
               format.intProperty(rtfpictures::NativeHeightProperty));
  const QImage image = rtfpictures::shownImage(m_doc, name);
  if (bytes.isEmpty() || !isControlWord(kind)) {
    if (image.isNull())
      return {};
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
      return {};
    kind = QStringLiteral("pngblip");
    native = image.size();
  }
  QSizeF shown(format.width(), format.height());
  if (shown.width() <= 0 || shown.height() <= 0)
    shown = !image.isNull() ? QSizeF(image.size()) : QSizeF(native);
  if (native.width() <= 0 || native.height() <= 0)
    native = shown.toSize();

  QByteArray out("{\\pict\\");
  out.append(kind.toLatin1());
  out.append("\\picw");
  appendInt(out, native.width());
  out.append("\\pich");
  appendInt(out, native.height());
  out.append("\\picwgoal");
  appendInt(out, twips(shown.width()));
  out.append("\\pichgoal");
  appendInt(out, twips(shown.height()));
  out.append("\r\n");
  const QByteArray hex = bytes.toHex();
  for (qsizetype i = 0; i < hex.size(); i += kHexDigitsPerLine) {
    out.append(hex.constData() + i, std::min<qsizetype>(kHexDigitsPerLine, hex.size() - i));
    out.append("\r\n");
  }
  out.append('}');
  return out;
}

int RtfWriter::listIndex(const QTextList* list) {
  auto found = m_listIndex.constFind(list);
  if (found != m_listIndex.cend())
    return *found;
  m_lists.push_back(list->format());
  const int index = static_cast<int>(m_lists.size());
  m_listIndex.insert(list, index);
  return index;
}

void RtfWriter::startParagraph(int level) {
  m_out.append("\\pard");
  if (level > 0)
    m_out.append("\\intbl");
  if (level > 1) {
    m_out.append("\\itap");
    appendInt(m_out, level);
  }
  m_out.append("\\plain");
}

// The paragraph's head and the runs inside the range; whether any run was
// written. `level` is its depth in tables, 0 outside them.
bool RtfWriter::writeParagraph(const QTextBlock& block, int level) {
  const QTextBlockFormat format = block.blockFormat();
  const QTextList* list = format.objectIndex() >= 0 ? qobject_cast<QTextList*>(m_doc.objectForFormat(format))
                                                    : nullptr;
  int listDepth = 0;
  if (list) {
    // The number as text first, for readers that know no list tables; one
    // that does skips it.
    const QTextListFormat listFormat = list->format();
    listDepth = listLevel(listFormat);
    m_out.append("{\\listtext\\pard\\plain");
    appendStyle(m_out, style(block.charFormat()));
    m_out.append(' ');
    if (isBullet(listFormat.style()))
      appendText(m_out, QString(QChar(bulletOf(listFormat.style()))));
    else
      appendText(m_out, itemText(*list, block));
    m_out.append("\\tab}");
  }
  startParagraph(level);
  m_out.append(alignmentWord(format.alignment()));
  if (list) {
    m_out.append("\\ls");
    appendInt(m_out, listIndex(list));
    m_out.append("\\ilvl");
    appendInt(m_out, listDepth);
    m_out.append("\\fi-360\\li");
    appendInt(m_out, kListIndentTwips * (listDepth + 1));
  }

  bool wroteText = false;
  const QString* href = nullptr;  // the link whose field is open
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const int start = std::max(fragment.position(), m_from);
    const int end = std::min(fragment.position() + fragment.length(), m_to);
    if (start >= end)
      continue;
    const Run& r = run(fragment);
    if ((href ? *href : QString()) != r.href) {
      if (href)
        m_out.append("}}");
      href = nullptr;
      if (!r.href.isEmpty()) {
        m_out.append("{\\field{\\*\\fldinst HYPERLINK \"");
        appendHref(m_out, r.href);
        m_out.append("\"}{\\fldrslt ");
        href = &r.href;
      }
    }
    switch (r.kind) {
      case Run::Kind::Text: {
        const QString text = fragment.text();
        m_out.append(r.prefix);
        appendText(m_out, QStringView(text).sliced(start - fragment.position(), end - start));
        m_out.append('}');
        wroteText = true;
        break;
      }
      case Run::Kind::Picture:
        for (int i = start; i < end; ++i)
          m_out.append(r.picture);
        wroteText = true;
        break;
      case Run::Kind::Nothing:
        break;
    }
  }
  if (href)
    m_out.append("}}");
  return wroteText;
}

// Ends the paragraph with `word` (\par, \cell or \nestcell). Outside tables
// a paragraph's mark is written only where the range covers it; an empty
// paragraph carries the format of its mark.
void RtfWriter::endParagraph(Pending& pending, int level, const char* word) {
  const Pending ended = std::exchange(pending, Pending{});
  if (!ended.block.isValid())
    return;
  if (level == 0) {
    if (!writesMark(ended.block))
      return;
    m_lastMark = ended.block;
  }
  if (!ended.wroteText)
    appendStyle(m_out, style(ended.block.charFormat()));
  m_out.append(word);
  m_out.append("\r\n");
}

// Where the range lies: the innermost table cell that holds all of it (a
// selection inside one cell is written as plain paragraphs), else the
// whole document.
QTextFrame::iterator RtfWriter::container() const {
  QTextFrame* root = m_doc.rootFrame();
  if (m_from > 0 || m_to < m_doc.characterCount()) {
    for (QTextFrame* frame = m_doc.frameAt(m_from); frame && frame != root; frame = frame->parentFrame()) {
      const auto* table = qobject_cast<const QTextTable*>(frame);
      if (!table)
        continue;
      const QTextTableCell cell = table->cellAt(m_from);
      if (cell.isValid() && cell.firstPosition() <= m_from && m_to <= cell.lastPosition())
        return cell.begin();
    }
  }
  return root->begin();
}

void RtfWriter::writeBlocks() {
  QTextFrame* root = m_doc.rootFrame();
  if (root->childFrames().isEmpty()) {
    // Paragraphs only: no frame to look for on the way.
    Pending pending;
    for (QTextBlock block = m_doc.findBlock(m_from); block.isValid() && block.position() < m_to;
         block = block.next()) {
      endParagraph(pending, 0, "\\par");
      pending = {block, writeParagraph(block, 0)};
    }
    endParagraph(pending, 0, "\\par");
    return;
  }
  Pending pending;
  writeItems(container(), 0, kTextWidthTwips, pending);
  endParagraph(pending, 0, "\\par");
}

// The paragraphs and tables from `it` to the end of its frame or cell, at
// table depth `level`; the last paragraph is left in `pending` for the
// caller to end.
void RtfWriter::writeItems(QTextFrame::iterator it, int level, int width, Pending& pending) {
  for (bool first = true; !it.atEnd(); ++it, first = false) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (frame->lastPosition() < m_from)
        continue;
      if (frame->firstPosition() > m_to)
        break;
      const auto* table = qobject_cast<const QTextTable*>(frame);
      if (!table) {
        // A frame of another kind holds paragraphs like any other.
        writeItems(frame->begin(), level, width, pending);
        continue;
      }
      const auto [firstRow, lastRow] = touchedRows(*table);
      if (firstRow > lastRow)
        continue;
      endParagraph(pending, level, "\\par");
      writeTable(*table, level + 1, width, firstRow, lastRow);
      if (level == 0)
        m_lastMark = QTextBlock();
      continue;
    }
    const QTextBlock block = it.currentBlock();
    if (block.position() + block.length() <= m_from)
      continue;
    if (block.position() >= m_to)
      break;
    if (first && block.length() == 1 && !block.charFormat().hasProperty(QTextFormat::FontPointSize)) {
      // Qt keeps an empty paragraph in front of a table that starts its
      // frame; it is not the writer's to keep, or every save and open
      // would add one. An empty paragraph that was read (its mark has a
      // size of its own) stands there in its own right and is written.
      QTextFrame::iterator next = it;
      ++next;
      if (!next.atEnd() && qobject_cast<const QTextTable*>(next.currentFrame()))
        continue;
    }
    endParagraph(pending, level, "\\par");
    pending = {block, writeParagraph(block, level)};
  }
}

std::pair<int, int> RtfWriter::touchedRows(const QTextTable& table) const {
  int firstRow = table.rows();
  int lastRow = -1;
  for (int row = 0; row < table.rows(); ++row) {
    for (int column = 0; column < table.columns(); ++column) {
      if (touches(table.cellAt(row, column))) {
        firstRow = std::min(firstRow, row);
        lastRow = row;
        break;
      }
    }
  }
  return {firstRow, lastRow};
}

// The right boundaries of the grid's columns, in twips from the table's
// left edge: fixed widths as given (pixels at 96 dpi), percentages of
// `width`, the rest sharing what is left.
std::vector<int> columnBoundaries(const QTextTableFormat& format, int columns, int width) {
  const QList<QTextLength> constraints = format.columnWidthConstraints();
  std::vector<int> widths(columns, 0);
  int used = 0;
  int free = 0;
  for (int c = 0; c < columns; ++c) {
    const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
    if (length.type() == QTextLength::FixedLength)
      widths[c] = std::max(kTwipsPerPixel, twips(length.rawValue()));
    else if (length.type() == QTextLength::PercentageLength)
      widths[c] = std::max(kTwipsPerPixel, twips(length.rawValue() * width / 100 / kTwipsPerPixel));
    else
      ++free;
    used += widths[c];
  }
  if (free > 0) {
    const int share = std::max(kMinColumnTwips, (width - used) / free);
    for (int& w : widths)
      if (w == 0)
        w = share;
  }
  for (int c = 1; c < columns; ++c)
    widths[c] += widths[c - 1];
  return widths;
}

// \trowd with the row's own words and each cell's merge marks, borders and
// right boundary.
QByteArray RtfWriter::rowDefinition(const QTextTable& table, int row, int firstRow, int lastRow,
                                    const std::vector<int>& cellx) const {
  const QTextTableFormat format = table.format();
  // The gap is written even when it is 0: a reader may have its own idea
  // of a table without one.
  QByteArray out("\\trowd\\trgaph");
  appendInt(out, std::max(0, twips(format.cellPadding())));
  const Qt::Alignment h = format.alignment() & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignHCenter)
    out.append("\\trqc");
  else if (h & Qt::AlignRight)
    out.append("\\trqr");
  const bool borders = format.border() > 0;
  // Merges are read off the grid, which is what the table shows, rather
  // than off the spans in the cell's format.
  for (int column = 0; column < table.columns(); ++column) {
    const QTextTableCell cell = table.cellAt(row, column);
    if (cell.column() < column)
      out.append("\\clmrg");
    else if (column + 1 < table.columns() && table.cellAt(row, column + 1) == cell)
      out.append("\\clmgf");
    // Rows cut off by a selection leave the part of a merged cell inside it.
    if (row > std::max(cell.row(), firstRow))
      out.append("\\clvmrg");
    else if (row < lastRow && table.cellAt(row + 1, column) == cell)
      out.append("\\clvmgf");
    if (borders)
      out.append("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10");
    out.append("\\cellx");
    appendInt(out, cellx[column]);
  }
  return out;
}

// Rows firstRow..lastRow of a table at depth `level` (1 for a table in the
// text, 2 and more for one inside a cell), `width` twips wide where its
// columns do not say.
void RtfWriter::writeTable(const QTextTable& table, int level, int width, int firstRow, int lastRow) {
  const int columns = table.columns();
  const std::vector<int> cellx = columnBoundaries(table.format(), columns, width);
  const char* cellEnd = level > 1 ? "\\nestcell" : "\\cell";
  for (int row = firstRow; row <= lastRow; ++row) {
    const QByteArray definition = rowDefinition(table, row, firstRow, lastRow, cellx);
    if (level == 1) {
      m_out.append(definition);
      m_out.append("\r\n");
    }
    for (int column = 0; column < columns; ++column) {
      const QTextTableCell cell = table.cellAt(row, column);
      Pending pending;
      const bool selected = &table != m_columns.table || (column >= m_columns.first && column <= m_columns.last);
      if (selected && row == std::max(cell.row(), firstRow) && column == cell.column()) {
        const int left = column > 0 ? cellx[column - 1] : 0;
        int last = column;
        while (last + 1 < columns && table.cellAt(row, last + 1) == cell)
          ++last;
        const int right = cellx[last];
        writeItems(cell.begin(), level, right - left, pending);
      }
      if (pending.block.isValid()) {
        endParagraph(pending, level, cellEnd);
      } else {
        // A cell covered by a merge, one outside the range, or one that
        // ends with a table: its end still needs a paragraph.
        startParagraph(level);
        m_out.append("\\ql");
        m_out.append(cellEnd);
        m_out.append("\r\n");
      }
    }
    if (level == 1) {
      m_out.append("\\row\r\n");
    } else {
      m_out.append("{\\*\\nesttableprops");
      m_out.append(definition);
      m_out.append("\\nestrow}{\\nonesttables\\par}\r\n");
    }
  }
}

QByteArray RtfWriter::head() {
  QByteArray out;
  out.append("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\r\n{\\fonttbl");
  for (qsizetype i = 0; i < m_fonts.size(); ++i) {
    out.append("{\\f");
    appendInt(out, static_cast<int>(i));
    out.append("\\fnil\\fcharset204 ");
    // A ";" would end the name early; \'3b reads back as the character.
    QByteArray escaped;
    appendText(escaped, m_fonts[i]);
    out.append(escaped.replace(";", "\\'3b"));
    out.append(";}");
  }
  out.append("}\r\n{\\colortbl ;");
  for (const QRgb rgb : m_colors) {
    out.append("\\red");
    appendInt(out, qRed(rgb));
    out.append("\\green");
    appendInt(out, qGreen(rgb));
    out.append("\\blue");
    appendInt(out, qBlue(rgb));
    out.append(';');
  }
  out.append("}\r\n");
  if (m_lists.empty())
    return out;

  // One list per QTextList, defining the levels up to its own so that
  // \ilvl finds it; the lower ones repeat its style at their indents.
  out.append("{\\*\\listtable");
  for (size_t i = 0; i < m_lists.size(); ++i) {
    const QTextListFormat& format = m_lists[i];
    out.append("\r\n{\\list");
    for (int level = 0; level <= listLevel(format); ++level)
      appendListLevel(out, format, level);
    out.append("\\listid");
    appendInt(out, static_cast<int>(i + 1));
    out.append('}');
  }
  out.append("}\r\n{\\*\\listoverridetable");
  for (size_t i = 0; i < m_lists.size(); ++i) {
    out.append("{\\listoverride\\listid");
    appendInt(out, static_cast<int>(i + 1));
    out.append("\\listoverridecount0\\ls");
    appendInt(out, static_cast<int>(i + 1));
    out.append('}');
  }
  out.append("}\r\n");
  return out;
}

QByteArray RtfWriter::write() {
  // The head goes into room left in front of the body: prepending it would
  // copy the whole text once more.
  m_out.reserve(static_cast<qsizetype>(std::max(0, m_to - m_from)) * 4 + kHeadRoom + 1024);
  m_out.fill(' ', kHeadRoom);
  writeBlocks();
  // A reader takes the last \par for the end of the text, so a selection
  // that ends with a paragraph mark gets an empty paragraph after it to keep
  // that mark when pasted.
  const QTextBlock after = m_lastMark.isValid() ? m_lastMark.next() : QTextBlock();
  if (m_to > m_from && m_to < m_doc.characterCount() && after.isValid() && after.position() == m_to) {
    m_out.append("\\pard\\plain");
    m_out.append(alignmentWord(after.blockFormat().alignment()));
    appendStyle(m_out, style(after.charFormat()));
    m_out.append("\\par\r\n");
  }
  m_out.append('}');
  // The tables at the head are known only now that the text is written.
  const QByteArray tables = head();
  if (tables.size() <= kHeadRoom) {
    const qsizetype unused = kHeadRoom - tables.size();
    std::copy(tables.cbegin(), tables.cend(), m_out.begin() + unused);
    m_out.remove(0, unused);
  } else {
    m_out.replace(0, kHeadRoom, tables);
  }
  return std::move(m_out);
}

}  // namespace

RtfDefaults documentDefaults(const QTextDocument& document) { return {document.defaultFont(), QColor()}; }

QByteArray writeRtf(const QTextDocument& document) { return writeRtf(document, documentDefaults(document)); }

QByteArray writeRtf(const QTextDocument& document, const RtfDefaults& defaults) {
  return RtfWriter(document, 0, document.characterCount(), defaults).write();
}

QByteArray writeRtfSelection(const QTextCursor& selection) {
  const QTextDocument* document = selection.document();
  return writeRtfSelection(selection, document ? documentDefaults(*document) : RtfDefaults{});
}

QByteArray writeRtfSelection(const QTextCursor& selection, const RtfDefaults& defaults) {
  const QTextDocument* document = selection.document();
  if (!document || !selection.hasSelection()) {
    const QTextDocument empty;
    return RtfWriter(empty, 0, 0, defaults).write();
  }
  int from = selection.selectionStart();
  int to = selection.selectionEnd();
  CellColumns columns;
  if (selection.hasComplexSelection()) {
    // Cells selected across: the cursor's range stops at the start of the
    // last cell, the cells themselves form a rectangle.
    int firstRow = 0, rows = 0, firstColumn = 0, count = 0;
    selection.selectedTableCells(&firstRow, &rows, &firstColumn, &count);
    if (const QTextTable* table = selection.currentTable(); table && rows > 0 && count > 0) {
      from = table->cellAt(firstRow, firstColumn).firstPosition();
      to = table->cellAt(firstRow + rows - 1, firstColumn + count - 1).lastPosition();
      columns = {table, firstColumn, firstColumn + count - 1};
    }
  }
  return RtfWriter(*document, from, to, defaults, columns).write();
}
