/*
 * Turns a range of a QTextDocument into RTF bytes, with text outside ASCII written as Unicode
 * escapes plus a windows-1251 fallback byte. The free functions at the end choose the range and
 * the defaults, and each hands them to a short-lived RtfWriter whose write() does the work. Both
 * passes go through style() and runPrefix(), which number fonts and colours on first sight. The
 * first pass must therefore meet each format that the second will use: a number handed out after
 * the tables are written would point at no entry.
 */
#include "rtfwriter.h"

#include "codepage.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

// Two passes over the range: the first gathers the fonts and colours that
// the runs use (the tables must precede the text), the second writes the
// paragraphs. A run's control words are built once per character format
// and reused for every fragment that shares it.

namespace {

// Font sizes are held to 1 to 1638 points, counted in half points as \fs takes them.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;

// The windows-1251 byte of each UTF-16 code unit; 0 where there is none.
const std::array<unsigned char, 65536>& cyrillicFallback() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. The array lives on the heap to keep 64 KB off the stack.
  static const auto table = [] {
    auto t = std::make_unique<std::array<unsigned char, 65536>>();
    t->fill(0);
    // Without the code page the table stays all zero and appendText falls back to "?" for each
    // escaped character.
    if (const CodePage* page = CodePage::byWindowsNumber(1251)) {
      // Counting down lets the lowest byte win if two bytes decode to the same character.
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
  // Room for a sign and the ten digits of the longest int.
  char buf[12];
  char* end = buf + sizeof buf;
  char* p = end;
  // Negating as unsigned keeps the most negative int from overflowing.
  unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  // The body runs at least once, so 0 gives "0" and not an empty number.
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
      // The space ends the control word and is swallowed by the reader; without it a following
      // letter would become part of the word.
      out.append("\\tab ");
    } else if (c == QChar::LineSeparator) {
      out.append("\\line ");
    } else {
      // Works on UTF-16 code units, so a character beyond U+FFFF becomes two escapes, one for each
      // surrogate.
      out.append("\\u");
      appendInt(out, c > 32767 ? static_cast<int>(c) - 65536 : static_cast<int>(c));
      const unsigned char b = fallback[c];
      appendHexByte(out, b ? b : '?');
    }
  }
}

// A character format reduced to what the RTF carries. font and color are numbers in the writer's
// tables, so a RunStyle has meaning only with the RtfWriter that made it.
struct RunStyle {
  int font = 0;
  int halfPoints = 24;
  int color = 0;  // 0: automatic
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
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

class RtfWriter {
 public:
  // The range is half open, from included and to excluded. The default family must be registered
  // before any other, since \deff0 in the header names font 0. An invalid default colour leaves
  // m_defaultColor at 0, automatic.
  RtfWriter(const QTextDocument& document, int from, int to, const RtfDefaults& defaults)
      : m_doc(document), m_from(from), m_to(to) {
    m_defaultFamily = defaults.font.family();
    m_defaultPoints = pointsOf(defaults.font);
    fontIndex(m_defaultFamily);  // \deff0
    if (defaults.color.isValid())
      m_defaultColor = colorIndexOf(defaults.color);
  }

  QByteArray write();

 private:
  template <typename F>
  void forEachBlock(F&& f) const;
  // Whether the range covers the paragraph mark just after the block's text.
  bool writesMark(const QTextBlock& block) const {
    // A block's length counts its mark. A block at 10 with five characters has length 6 and its
    // mark at 15, so m_to must be at least 16.
    return block.position() + block.length() - 1 < m_to;
  }

  int fontIndex(const QString& family);
  int colorIndexOf(const QColor& color);
  int colorIndex(const QTextCharFormat& format);
  RunStyle style(const QTextCharFormat& format);
  const QByteArray& runPrefix(const QTextFragment& fragment);
  void appendStyle(QByteArray& out, const RunStyle& s) const;

  const QTextDocument& m_doc;
  int m_from;
  int m_to;
  QString m_defaultFamily;
  qreal m_defaultPoints;
  int m_defaultColor = 0;  // the colour of text without one of its own

  QStringList m_fonts;
  QHash<QString, int> m_fontIndex;
  std::vector<QRgb> m_colors;
  QHash<QRgb, int> m_colorIndex;
  // Format indexes belong to one document, so the cache cannot outlive or be shared beyond this
  // writer.
  QHash<int, QByteArray> m_prefixes;  // by character format index
};

template <typename F>
void RtfWriter::forEachBlock(F&& f) const {
  // Starts at the block that holds m_from, even when the range begins in its middle. A block that
  // starts exactly at m_to is left out; write() deals with that one itself.
  for (QTextBlock block = m_doc.findBlock(m_from); block.isValid() && block.position() < m_to;
       block = block.next())
    f(block);
}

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
  // A missing foreground must not reach brush.color(), which would enter a colour the text never
  // asked for.
  if (!format.hasProperty(QTextFormat::ForegroundBrush))
    return m_defaultColor;
  const QBrush brush = format.foreground();
  if (brush.style() == Qt::NoBrush)
    return m_defaultColor;
  return colorIndexOf(brush.color());
}

int RtfWriter::colorIndexOf(const QColor& color) {
  // Colours that differ only in alpha share one entry, as the table stores just red, green and
  // blue.
  const QRgb rgb = color.rgb() | 0xFF000000u;
  auto found = m_colorIndex.constFind(rgb);
  if (found != m_colorIndex.cend())
    return *found;
  m_colors.push_back(rgb);
  // Taken after the push, so the first colour gets 1.
  const int index = static_cast<int>(m_colors.size());  // entry 0 is automatic
  m_colorIndex.insert(rgb, index);
  return index;
}

// Besides returning the style, this enters its font and colour in the tables; write() calls it in
// the first pass for that effect alone.
RunStyle RtfWriter::style(const QTextCharFormat& format) {
  RunStyle s;
  const QStringList families = format.fontFamilies().toStringList();
  const QString family = families.isEmpty() || families.first().isEmpty() ? m_defaultFamily
                                                                            : families.first();
  s.font = fontIndex(family);
  const qreal points = format.fontPointSize() > 0 ? format.fontPointSize() : m_defaultPoints;
  // 10.5 points become 21; 0.4 points round to 1 and are raised to 2.
  s.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), kMinHalfPoints, kMaxHalfPoints);
  s.color = colorIndex(format);
  // RTF bold is on or off, so weights above Medium, such as DemiBold, count as bold.
  s.bold = format.fontWeight() > QFont::Medium;
  s.italic = format.fontItalic();
  s.underline = format.fontUnderline();
  s.strike = format.fontStrikeOut();
  return s;
}

// Writes only what differs from the state after \plain, so the caller must have reset the
// formatting first. It adds no closing space: text that follows directly would run into the last
// control word.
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
  if (s.color) {
    out.append("\\cf");
    appendInt(out, s.color);
  }
}

// The reference points into m_prefixes and holds only until the next insertion, so use it at once.
const QByteArray& RtfWriter::runPrefix(const QTextFragment& fragment) {
  const int index = fragment.charFormatIndex();
  auto found = m_prefixes.find(index);
  if (found == m_prefixes.end()) {
    // The group opened here is closed by write() after the text, which keeps the run's formatting
    // from reaching the next one.
    QByteArray prefix("{");
    appendStyle(prefix, style(fragment.charFormat()));
    // Without this space a run starting with "5" would turn \fs24 into \fs245.
    prefix.append(' ');
    found = m_prefixes.insert(index, prefix);
  }
  return *found;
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

QByteArray RtfWriter::write() {
  // First pass: the tables.
  forEachBlock([&](const QTextBlock& block) {
    bool hasText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // Must select the same fragments as the start >= end test in the second pass.
      if (fragment.position() < m_to && fragment.position() + fragment.length() > m_from) {
        runPrefix(fragment);
        hasText = true;
      }
    }
    // A paragraph with no text in the range has its own format written before its mark, so that
    // format needs its table entries too.
    if (!hasText && writesMark(block))
      style(block.charFormat());
  });
  const QTextBlock after = m_doc.findBlock(m_to);
  // With "ab", a mark and "cd", the selection 0 to 3 ends where the second block starts, so its
  // last character is a mark. A range over the whole document ends at characterCount() and is
  // excluded.
  const bool endsAtParagraph = m_to > m_from && m_to < m_doc.characterCount() &&
                               after.isValid() && after.position() == m_to;
  if (endsAtParagraph)
    style(after.charFormat());

  QByteArray out;
  out.reserve(static_cast<qsizetype>(std::max(0, m_to - m_from)) * 4 + 1024);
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
  // The bare ";" is the empty entry 0, which puts m_colors[0] at number 1, as colorIndexOf counted
  // it.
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

  // Second pass: the paragraphs.
  forEachBlock([&](const QTextBlock& block) {
    out.append("\\pard\\plain");
    out.append(alignmentWord(block.blockFormat().alignment()));
    bool wroteText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // The fragment is cut to the range: for one at 10 to 18 and a range of 12 to 15, the slice
      // below starts at 2 and takes 3 characters.
      const int start = std::max(fragment.position(), m_from);
      const int end = std::min(fragment.position() + fragment.length(), m_to);
      if (start >= end)
        continue;
      const QString text = fragment.text();
      out.append(runPrefix(fragment));
      appendText(out, QStringView(text).sliced(start - fragment.position(), end - start));
      out.append('}');
      wroteText = true;
    }
    // When the range stops inside a paragraph no \par is written, so pasted text does not break
    // the line.
    if (writesMark(block)) {
      if (!wroteText)
        appendStyle(out, style(block.charFormat()));
      out.append("\\par\r\n");
    }
  });
  // A reader takes the last \par for the end of the text, so a selection
  // that ends with a paragraph mark gets an empty paragraph after it to keep
  // that mark when pasted.
  if (endsAtParagraph) {
    out.append("\\pard\\plain");
    out.append(alignmentWord(after.blockFormat().alignment()));
    appendStyle(out, style(after.charFormat()));
    out.append("\\par\r\n");
  }
  out.append('}');
  return out;
}

}  // namespace

RtfDefaults documentDefaults(const QTextDocument& document) { return {document.defaultFont(), QColor()}; }

QByteArray writeRtf(const QTextDocument& document) { return writeRtf(document, documentDefaults(document)); }

QByteArray writeRtf(const QTextDocument& document, const RtfDefaults& defaults) {
  // characterCount() includes the final paragraph mark, so the last paragraph gets its \par as
  // well.
  return RtfWriter(document, 0, document.characterCount(), defaults).write();
}

QByteArray writeRtfSelection(const QTextCursor& selection) {
  const QTextDocument* document = selection.document();
  return writeRtfSelection(selection, document ? documentDefaults(*document) : RtfDefaults{});
}

QByteArray writeRtfSelection(const QTextCursor& selection, const RtfDefaults& defaults) {
  const QTextDocument* document = selection.document();
  if (!document || !selection.hasSelection()) {
    // An empty range over an empty document still gives a complete RTF file, with header and
    // tables but no paragraphs.
    const QTextDocument empty;
    return RtfWriter(empty, 0, 0, defaults).write();
  }
  return RtfWriter(*document, selection.selectionStart(), selection.selectionEnd(), defaults).write();
}
