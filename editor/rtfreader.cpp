#include "rtfreader.h"

#include "codepage.h"

#include <QColor>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// The reader is one loop over the bytes with an explicit stack of group
// states, so nesting depth costs heap, never machine stack. Text is gathered
// into runs and handed to the cursor a whole run at a time, each run with a
// character format taken from a cache keyed by the run's properties.
//
// Paragraph properties are those in force at \par, as in every RTF reader:
// a paragraph's block is created when its first text (or its \par) arrives,
// and its alignment is checked again at its \par. A \par at the very end
// therefore adds no empty paragraph after it.
//
// Bytes of text (\'hh, or 8-bit bytes written as they are) are read in the
// code page of the run's font: its \cpg, else its \fcharset, else the
// document's \ansicpg (or \mac, \pc, \pca). In the East Asian double-byte
// pages a lead byte and the byte after it are one character; the trail byte
// may be another \'hh, an escaped \\, \{ or \}, or a plain character.
// Fonts in the symbol charset keep their own characters, mapped to Unicode
// for the fonts the reader knows (Symbol, Wingdings).

namespace {

constexpr int kMaxDepth = 1 << 18;  // deeper groups share the deepest state
constexpr std::size_t kMaxWordLength = 32;
constexpr int kMaxFonts = 4096;
constexpr std::size_t kMaxColors = 4096;
constexpr int kMaxFontNameLength = 256;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kMacRoman = 10000;

// Upr: an old-style {\upr{ANSI text}{\*\ud{Unicode text}}} pair, of which
// only the Unicode text is shown.
enum class Dest : std::uint8_t { Text, FontTable, ColorTable, Skip, Upr };
enum class Align : std::uint8_t { Left, Center, Right, Justify };

enum CharFlag : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, Strike = 8 };

struct CharProps {
  int font = -1;   // -1: the \deff font
  int color = -1;  // colour table index; -1: automatic
  int halfPoints = kDefaultHalfPoints;
  std::uint8_t flags = 0;
  bool operator==(const CharProps&) const = default;
};

size_t qHash(const CharProps& p, size_t seed = 0) {
  return qHashMulti(seed, p.font, p.color, p.halfPoints, p.flags);
}

struct GroupState {
  CharProps chars;
  int uc = 1;
  Align align = Align::Left;
  Dest dest = Dest::Text;
  bool hidden = false;  // \v text is not shown
};

// What the bytes of a font in the symbol charset stand for. Private: a
// symbol font the reader does not know, whose bytes above 0x7F keep their
// values in the private use area at U+F000, as Windows has them.
enum class Symbols : std::uint8_t { None, Private, Symbol, Wingdings };

struct FontEntry {
  QString name;
  const CodePage* page = nullptr;  // nullptr: the document's code page
  int charset = -1;                // -1: no \fcharset
  Symbols symbols = Symbols::None;
};

enum class Kw : std::uint8_t {
  FontTable, ColorTable, SkipDest, GroupDest, Upr, Ud, NestTableProps,
  Deff, AnsiCpg, Ansi, Mac, Pc, Pca,
  F, FCharset, Cpg,
  Red, Green, Blue,
  Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Hidden,
  Pard, Ql, Qc, Qr, Qj,
  Par, Char,
  U, Uc, Bin,
};

struct KwInfo {
  Kw kw;
  char16_t ch = 0;  // for Kw::Char
};

const std::unordered_map<std::string_view, KwInfo>& keywords() {
  static const std::unordered_map<std::string_view, KwInfo> table = [] {
    std::unordered_map<std::string_view, KwInfo> t;
    t["fonttbl"] = {Kw::FontTable};
    t["colortbl"] = {Kw::ColorTable};
    // Destinations whose text is not document text.
    for (const char* d :
         {"stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
          "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
          "object", "fldinst", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xe", "tc",
          "bkmkstart", "bkmkend", "themedata", "colorschememapping", "latentstyles",
          "datastore", "xmlnstbl", "pn", "pgdsctbl", "filetbl", "private", "nonshppict",
          "shppict", "generator", "userprops", "docvar", "template", "buptim",
          "operator", "title", "subject", "author", "keywords", "comment", "doccomm",
          "company", "creatim", "revtim", "printim", "mmathPr", "fchars", "lchars",
          "wgrffmtfilter", "nonesttables"})
      t[d] = {Kw::SkipDest};
    // Old-style paragraph numbering. \pn holds a paragraph's numbering, and
    // \pnseclvlN the numbering of a level for the whole section; \pntxtb and
    // \pntxta are the text before and after the number. Some writers leave
    // out the \* of these groups, or write \pnlvlN and its kin as groups of
    // their own; when such a word opens its group, the group is skipped.
    // The number itself, as formatted for readers that do not number
    // paragraphs, is the text of {\pntext ...} (and of {\listtext ...} for
    // the newer lists): it is shown, as the only trace of the numbering.
    for (const char* d : {"pnseclvl", "pnlvl", "pnlvlblt", "pnlvlbody", "pnlvlcont", "pntxta", "pntxtb"})
      t[d] = {Kw::GroupDest};
    t["upr"] = {Kw::Upr};
    t["ud"] = {Kw::Ud};
    t["deff"] = {Kw::Deff};
    t["ansicpg"] = {Kw::AnsiCpg};
    t["ansi"] = {Kw::Ansi};
    t["mac"] = {Kw::Mac};
    t["pc"] = {Kw::Pc};
    t["pca"] = {Kw::Pca};
    t["f"] = {Kw::F};
    t["fcharset"] = {Kw::FCharset};
    t["cpg"] = {Kw::Cpg};
    t["red"] = {Kw::Red};
    t["green"] = {Kw::Green};
    t["blue"] = {Kw::Blue};
    t["plain"] = {Kw::Plain};
    t["b"] = {Kw::B};
    t["i"] = {Kw::I};
    for (const char* u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                          "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                          "ulthldash", "ululdbwave", "ulw", "ulwave"})
      t[u] = {Kw::Ul};
    t["ulnone"] = {Kw::UlNone};
    t["strike"] = {Kw::Strike};
    t["striked"] = {Kw::Strike};
    t["fs"] = {Kw::Fs};
    t["cf"] = {Kw::Cf};
    t["v"] = {Kw::Hidden};
    t["pard"] = {Kw::Pard};
    t["ql"] = {Kw::Ql};
    t["qc"] = {Kw::Qc};
    t["qr"] = {Kw::Qr};
    t["qj"] = {Kw::Qj};
    t["qd"] = {Kw::Qj};
    // Table rows become paragraphs and their cells end in tabs, nested
    // tables' ones as well. {\*\nesttableprops ...} holds a nested row's
    // properties and ends in its \nestrow; {\nonesttables ...} repeats the
    // nested cells' text for readers without nested tables.
    for (const char* p : {"par", "sect", "page", "row", "nestrow"})
      t[p] = {Kw::Par};
    t["line"] = {Kw::Char, 0x2028};
    t["tab"] = {Kw::Char, u'\t'};
    t["cell"] = {Kw::Char, u'\t'};
    t["nestcell"] = {Kw::Char, u'\t'};
    t["nesttableprops"] = {Kw::NestTableProps};
    t["emdash"] = {Kw::Char, 0x2014};
    t["endash"] = {Kw::Char, 0x2013};
    t["emspace"] = {Kw::Char, 0x2003};
    t["enspace"] = {Kw::Char, 0x2002};
    t["qmspace"] = {Kw::Char, 0x2005};
    t["bullet"] = {Kw::Char, 0x2022};
    t["lquote"] = {Kw::Char, 0x2018};
    t["rquote"] = {Kw::Char, 0x2019};
    t["ldblquote"] = {Kw::Char, 0x201C};
    t["rdblquote"] = {Kw::Char, 0x201D};
    t["zwj"] = {Kw::Char, 0x200D};
    t["zwnj"] = {Kw::Char, 0x200C};
    t["zwbo"] = {Kw::Char, 0x200B};
    t["ltrmark"] = {Kw::Char, 0x200E};
    t["rtlmark"] = {Kw::Char, 0x200F};
    t["u"] = {Kw::U};
    t["uc"] = {Kw::Uc};
    t["bin"] = {Kw::Bin};
    return t;
  }();
  return table;
}

bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// A code page for text by its Windows number: a single-byte page (the
// Macintosh ones included) or an East Asian double-byte one; nullptr if the
// number is none of these.
const CodePage* textPage(int windowsNumber) {
  if (const CodePage* page = CodePage::doubleByte(windowsNumber))
    return page;
  const CodePage* page = CodePage::byWindowsNumber(windowsNumber);
  return page && page->isSingleByte() ? page : nullptr;
}

// The code page of a font's \fcharset; nullptr for the document's own. The
// ANSI charset of a Macintosh document (\mac or \ansicpg10000) is its Roman
// page, the one its writer's Western text is in.
const CodePage* charsetPage(int charset, const CodePage* documentPage) {
  switch (charset) {
    case 0: {
      const CodePage* macRoman = textPage(kMacRoman);
      return documentPage && documentPage == macRoman ? macRoman : textPage(1252);
    }
    case 77: return textPage(kMacRoman);
    case 88: return textPage(10029);
    case 89: return textPage(10007);
    case 128: return textPage(932);
    case 129: return textPage(949);
    case 130: return textPage(1361);
    case 134: return textPage(936);
    case 136: return textPage(950);
    case 161: return textPage(1253);
    case 162: return textPage(1254);
    case 163: return textPage(1258);
    case 177: return textPage(1255);
    case 178: return textPage(1256);
    case 186: return textPage(1257);
    case 204: return textPage(1251);
    case 222: return textPage(874);
    case 238: return textPage(1250);
    case 254:
    case 255: return textPage(437);
    default: return nullptr;
  }
}

// The Symbol font's characters for the bytes 0x20..0xFF; 0 where it has
// none. The pieces of large brackets, braces and integrals are the Unicode
// ones made for them; the bar at 0x60 that extends a radical sign is shown
// as an overline.
constexpr char16_t kSymbolFont[224] = {
    // 0x20
    u' ', u'!', 0x2200, u'#', 0x2203, u'%', u'&', 0x220B,
    u'(', u')', 0x2217, u'+', u',', 0x2212, u'.', u'/',
    // 0x30
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
    u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40: ≅ and the Greek capitals
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, u'[', 0x2234, u']', 0x22A5, u'_',
    // 0x60: the Greek small letters
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, u'{', u'|', u'}', 0x223C, 0,
    // 0x80..0x9F: none
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0: €, ϒ, ′, ≤, ⁄, ∞, ƒ, card suits and arrows
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0: °, ±, ″, ≥, ×, ∝, ∂, the bullet, ÷, ≠, ≡, ≈, …, arrow pieces, ↵
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0: ℵ, ℑ, ℜ, ℘ and set operators
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0: ∠, ∇, serif ®©™, ∏, √, ⋅, ¬, ∧, ∨ and double arrows
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0: ◊, ⟨, sans-serif ®©™, ∑ and bracket pieces
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0: ⟩, ∫, integral and bracket pieces
    0, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};

// The Wingdings characters that documents use most: list bullets, check
// marks and faces. 0 for the others.
char16_t wingdingsChar(unsigned char b) {
  switch (b) {
    case 0x4A: return 0x263A;  // ☺
    case 0x4C: return 0x2639;  // ☹
    case 0x6C: return 0x25CF;  // ●
    case 0x6E: return 0x25A0;  // ■
    case 0x6F: return 0x25A1;  // □
    case 0x71: return 0x2751;  // ❑
    case 0x75: return 0x25C6;  // ◆
    case 0x76: return 0x2756;  // ❖
    case 0xA7: return 0x25AA;  // ▪
    case 0xD8: return 0x27A2;  // ➢
    case 0xFB: return 0x2717;  // ✗
    case 0xFC: return 0x2713;  // ✓
    case 0xFD: return 0x2612;  // ☒
    case 0xFE: return 0x2611;  // ☑
    default: return 0;
  }
}

// The Unicode character of a byte in a known symbol font; 0 if the reader
// does not know it.
char16_t knownSymbol(Symbols symbols, unsigned char b) {
  switch (symbols) {
    case Symbols::Symbol: return b >= 0x20 ? kSymbolFont[b - 0x20] : 0;
    case Symbols::Wingdings: return wingdingsChar(b);
    default: return 0;
  }
}

// The character of a byte in a symbol font: a known one, else the byte as
// Windows keeps it.
char16_t symbolChar(Symbols symbols, unsigned char b) {
  if (const char16_t c = knownSymbol(symbols, b))
    return c;
  return b < 0x80 ? char16_t(b) : char16_t(0xF000 | b);
}

// Symbol and Wingdings are known by name, in the symbol charset or, as some
// writers put them, with no charset or the ANSI one. Any other font of the
// symbol charset keeps its bytes; a font that names a real charset is read
// in it, whatever its name.
Symbols symbolsOf(const FontEntry& f) {
  if (f.charset == 2 || f.charset == -1 || f.charset == 0) {
    if (f.name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
      return Symbols::Symbol;
    if (f.name.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
      return Symbols::Wingdings;
  }
  return f.charset == 2 ? Symbols::Private : Symbols::None;
}

class RtfReader {
 public:
  RtfReader(const QByteArray& bytes, QTextDocument& document)
      : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_cursor(&document) {
    m_docPage = textPage(1252);
    m_stack.reserve(64);
    m_stack.push_back(GroupState{});
    m_pending.reserve(1024);
  }

  void run();

 private:
  GroupState& state() { return m_stack.back(); }
  int depth() const { return static_cast<int>(m_stack.size()) - 1 + m_overflow; }

  void openGroup();
  bool closeGroup();  // false once the outermost group has closed
  void controlSequence();
  void controlWord(std::string_view name, bool hasParam, int param);
  void controlSymbol(unsigned char c);
  void textByte(unsigned char c);
  void asciiRun();

  bool skipFallback();
  void codeByte(unsigned char b);
  void releaseLead();
  Symbols runSymbols();
  void character(char16_t c);
  void unicode(int value);
  void append(char16_t c);
  void appendPair(char16_t high, char16_t low);
  void releaseHighSurrogate();
  void prepareText();
  void paragraph();
  void materialiseBlock();
  void finishBlock();
  void flushText();
  void finish();

  const FontEntry* font(int index) const;
  const FontEntry* currentFont() const;
  const QTextCharFormat& charFormat(const CharProps& props);
  static QTextBlockFormat blockFormat(Align align);

  void beginFont(int number);
  void commitFont();
  void commitColor();
  void tablesChanged();

  const char* m_p;
  const char* m_end;
  QTextCursor m_cursor;

  std::vector<GroupState> m_stack;
  int m_overflow = 0;
  bool m_done = false;
  int m_skip = 0;  // fallback characters still to skip after \uN
  bool m_groupStart = false;  // nothing but \* read since the last {

  // A double-byte character's lead byte, waiting for its trail byte.
  unsigned char m_lead = 0;
  const CodePage* m_leadPage = nullptr;

  // Document tables.
  const CodePage* m_docPage = nullptr;
  int m_deff = 0;
  QHash<int, FontEntry> m_fonts;
  std::vector<QColor> m_colors;

  // The font table entry being read.
  bool m_fontOpen = false;
  int m_fontNumber = 0;
  FontEntry m_font;
  int m_nextFontNumber = 0;

  // The colour table entry being read.
  int m_red = 0, m_green = 0, m_blue = 0;
  bool m_colorHasComponent = false;

  // Text not yet handed to the cursor, all in one set of properties.
  QString m_pending;
  CharProps m_pendingProps;
  char16_t m_highSurrogate = 0;

  bool m_needBlock = false;  // a \par was read; the next paragraph has no block yet
  bool m_blockHasText = false;
  Align m_blockAlign = Align::Left;

  QHash<CharProps, QTextCharFormat> m_formats;
  CharProps m_lastProps;
  QTextCharFormat m_lastFormat;
  bool m_haveLast = false;

  // Whether the font table has a font whose plain text is symbols (Symbol,
  // Wingdings), and the symbols of the font last asked for (INT_MIN: none).
  bool m_haveSymbolText = false;
  int m_symbolsFont = INT_MIN;
  Symbols m_symbolsOfFont = Symbols::None;
};

void RtfReader::run() {
  while (m_p < m_end && !m_done) {
    const unsigned char c = static_cast<unsigned char>(*m_p);
    switch (c) {
      case '{':
        ++m_p;
        openGroup();
        break;
      case '}':
        ++m_p;
        if (!closeGroup())
          return;
        break;
      case '\\':
        ++m_p;
        controlSequence();
        break;
      case '\r':
      case '\n':
        ++m_p;
        break;
      default:
        if (c >= 0x20 && c < 0x80 && m_skip == 0 && m_lead == 0 && state().dest == Dest::Text &&
            !state().hidden) {
          asciiRun();
        } else {
          ++m_p;
          textByte(c);
        }
        break;
    }
  }
  finish();
}

// A control symbol, or a control word with its optional numeric parameter
// (saturated into 32 bits) and the one blank that may end it.
void RtfReader::controlSequence() {
  if (m_p == m_end)
    return;
  const unsigned char first = static_cast<unsigned char>(*m_p);
  if (!isAlpha(first)) {
    ++m_p;
    controlSymbol(first);
    return;
  }
  const char* word = m_p;
  while (m_p < m_end && isAlpha(static_cast<unsigned char>(*m_p)))
    ++m_p;
  const std::size_t length = static_cast<std::size_t>(m_p - word);
  bool hasParam = false;
  bool negative = false;
  long long value = 0;
  if (m_p + 1 < m_end && *m_p == '-' && isDigit(static_cast<unsigned char>(m_p[1]))) {
    negative = true;
    ++m_p;
  }
  while (m_p < m_end && isDigit(static_cast<unsigned char>(*m_p))) {
    hasParam = true;
    if (value <= INT_MAX)
      value = value * 10 + (*m_p - '0');
    ++m_p;
  }
  if (negative)
    value = -value;
  const int param = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
  if (m_p < m_end && *m_p == ' ')
    ++m_p;
  if (length <= kMaxWordLength)
    controlWord(std::string_view(word, length), hasParam, param);
  else
    skipFallback();  // an over-long word is unknown, but still one fallback character
}

void RtfReader::openGroup() {
  releaseLead();
  m_skip = 0;
  m_groupStart = true;
  if (static_cast<int>(m_stack.size()) >= kMaxDepth) {
    ++m_overflow;
    return;
  }
  m_stack.push_back(m_stack.back());
}

bool RtfReader::closeGroup() {
  releaseLead();
  m_skip = 0;
  m_groupStart = false;
  if (depth() <= 1) {
    // The outermost group ends the document; what follows it is ignored.
    finish();
    return false;
  }
  if (m_overflow > 0) {
    --m_overflow;
    return true;
  }
  const Dest closed = m_stack.back().dest;
  m_stack.pop_back();
  if (closed == Dest::FontTable) {
    commitFont();
    if (state().dest != Dest::FontTable)
      tablesChanged();
  } else if (closed == Dest::ColorTable && state().dest != Dest::ColorTable) {
    if (m_colorHasComponent)
      commitColor();
    tablesChanged();
  }
  return true;
}

// After \uN the next N characters are its fallback for readers that do not
// know Unicode. Every text byte, \'hh, control word or symbol counts as one.
bool RtfReader::skipFallback() {
  if (m_skip == 0)
    return false;
  --m_skip;
  return true;
}

void RtfReader::controlSymbol(unsigned char c) {
  if (c != '*')
    m_groupStart = false;
  if (c == '\'') {
    int value = 0;
    int digits = 0;
    while (digits < 2 && m_p < m_end) {
      const int h = hexValue(static_cast<unsigned char>(*m_p));
      if (h < 0)
        break;
      value = value * 16 + h;
      ++digits;
      ++m_p;
    }
    if (skipFallback())
      return;
    if (digits == 0)
      releaseLead();
    else
      codeByte(static_cast<unsigned char>(value));
    return;
  }
  if (skipFallback())
    return;
  // The escaped bytes are text bytes like any other: the trail byte of a
  // double-byte character may be one of them.
  if (c == '\\' || c == '{' || c == '}') {
    codeByte(c);
    return;
  }
  releaseLead();
  switch (c) {
    case '~':
      character(0x00A0);
      break;
    case '-':
      character(0x00AD);
      break;
    case '_':
      character(0x2011);
      break;
    case '*':
      state().dest = Dest::Skip;
      break;
    case '\r':
    case '\n':
      paragraph();
      break;
    default:
      break;
  }
}

void RtfReader::controlWord(std::string_view name, bool hasParam, int param) {
  const bool opensGroup = m_groupStart;
  m_groupStart = false;
  releaseLead();
  const auto& table = keywords();
  const auto found = table.find(name);
  if (skipFallback()) {
    if (found != table.end() && found->second.kw == Kw::Bin && hasParam && param > 0)
      m_p += std::min<std::ptrdiff_t>(param, m_end - m_p);
    return;
  }
  if (found == table.end())
    return;
  GroupState& s = state();
  const bool on = !hasParam || param != 0;
  auto setFlag = [&](std::uint8_t flag, bool value) {
    if (value)
      s.chars.flags |= flag;
    else
      s.chars.flags &= static_cast<std::uint8_t>(~flag);
  };
  switch (found->second.kw) {
    case Kw::FontTable:
      s.dest = Dest::FontTable;
      m_fontOpen = false;
      break;
    case Kw::ColorTable:
      s.dest = Dest::ColorTable;
      m_colors.clear();
      m_colorHasComponent = false;
      m_red = m_green = m_blue = 0;
      break;
    case Kw::SkipDest:
      s.dest = Dest::Skip;
      break;
    case Kw::GroupDest:
      if (opensGroup)
        s.dest = Dest::Skip;
      break;
    case Kw::NestTableProps:
      // Known, so not skipped for its \*: its \nestrow ends the nested row,
      // and text that some writers put here is the nested cells' own.
      if (m_overflow == 0 && m_stack.size() >= 2 && m_stack[m_stack.size() - 2].dest == Dest::Text)
        s.dest = Dest::Text;
      break;
    case Kw::Upr:
      s.dest = Dest::Upr;
      break;
    case Kw::Ud:
      if (m_stack.size() >= 2 && m_stack[m_stack.size() - 2].dest == Dest::Upr && m_overflow == 0)
        s.dest = Dest::Text;
      break;
    case Kw::Deff:
      if (hasParam) {
        m_deff = param;
        tablesChanged();
      }
      break;
    case Kw::AnsiCpg:
      if (const CodePage* page = hasParam ? textPage(param) : nullptr)
        m_docPage = page;
      break;
    case Kw::Ansi:
      m_docPage = textPage(1252);
      break;
    case Kw::Mac:
      m_docPage = textPage(kMacRoman);
      break;
    case Kw::Pc:
      m_docPage = textPage(437);
      break;
    case Kw::Pca:
      m_docPage = textPage(850);
      break;
    case Kw::F:
      if (s.dest == Dest::FontTable)
        beginFont(hasParam ? param : m_nextFontNumber);
      else if (s.dest == Dest::Text)
        s.chars.font = hasParam ? param : m_deff;
      break;
    case Kw::FCharset:
      if (s.dest == Dest::FontTable) {
        if (!m_fontOpen)
          beginFont(m_nextFontNumber);
        m_font.charset = hasParam ? param : 0;
        m_font.symbols = m_font.charset == 2 ? Symbols::Private : Symbols::None;
        m_font.page = charsetPage(m_font.charset, m_docPage);
      }
      break;
    case Kw::Cpg:
      if (s.dest == Dest::FontTable && hasParam) {
        if (!m_fontOpen)
          beginFont(m_nextFontNumber);
        if (const CodePage* page = textPage(param))
          m_font.page = page;
      }
      break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
      if (s.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        (found->second.kw == Kw::Red ? m_red : found->second.kw == Kw::Green ? m_green : m_blue) = v;
        m_colorHasComponent = true;
      }
      break;
    case Kw::Plain:
      s.chars = CharProps{};
      s.hidden = false;
      break;
    case Kw::Hidden:
      s.hidden = on;
      break;
    case Kw::B:
      setFlag(Bold, on);
      break;
    case Kw::I:
      setFlag(Italic, on);
      break;
    case Kw::Ul:
      setFlag(Underline, on);
      break;
    case Kw::UlNone:
      setFlag(Underline, false);
      break;
    case Kw::Strike:
      setFlag(Strike, on);
      break;
    case Kw::Fs:
      s.chars.halfPoints =
          hasParam ? std::clamp(param, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
      break;
    case Kw::Cf:
      s.chars.color = hasParam && param >= 0 ? param : -1;
      break;
    case Kw::Pard:
      s.align = Align::Left;
      break;
    case Kw::Ql:
      s.align = Align::Left;
      break;
    case Kw::Qc:
      s.align = Align::Center;
      break;
    case Kw::Qr:
      s.align = Align::Right;
      break;
    case Kw::Qj:
      s.align = Align::Justify;
      break;
    case Kw::Par:
      paragraph();
      break;
    case Kw::Char:
      character(found->second.ch);
      break;
    case Kw::U:
      if (hasParam) {
        unicode(param);
        m_skip = s.uc;
      }
      break;
    case Kw::Uc:
      s.uc = hasParam ? std::max(param, 0) : 1;
      break;
    case Kw::Bin:
      // The data is skipped where it lies, however large the count claims.
      if (hasParam && param > 0)
        m_p += std::min<std::ptrdiff_t>(param, m_end - m_p);
      break;
  }
}

void RtfReader::textByte(unsigned char c) {
  m_groupStart = false;
  if (skipFallback())
    return;
  switch (state().dest) {
    case Dest::Skip:
    case Dest::Upr:
      return;
    case Dest::ColorTable:
      if (c == ';')
        commitColor();
      return;
    case Dest::FontTable:
      if (c == ';') {
        releaseLead();
        commitFont();
        return;
      }
      break;
    case Dest::Text:
      break;
  }
  if (c >= 0x20) {
    codeByte(c);
    return;
  }
  releaseLead();
  if (c == '\t')
    character(u'\t');
  // Other control bytes are not text.
}

// The common case, plain ASCII text, goes to the run in one piece.
void RtfReader::asciiRun() {
  const char* start = m_p;
  while (m_p < m_end) {
    const unsigned char c = static_cast<unsigned char>(*m_p);
    if (c < 0x20 || c >= 0x80 || c == '\\' || c == '{' || c == '}')
      break;
    ++m_p;
  }
  m_groupStart = false;
  releaseHighSurrogate();
  prepareText();
  const Symbols symbols = m_haveSymbolText ? runSymbols() : Symbols::None;
  if (symbols == Symbols::Symbol || symbols == Symbols::Wingdings) {
    for (const char* p = start; p < m_p; ++p)
      m_pending += QChar(symbolChar(symbols, static_cast<unsigned char>(*p)));
  } else {
    m_pending.append(QLatin1StringView(start, m_p - start));
  }
}

// The symbols of the run's font. Plain text asks for them at every run, so
// the answer for the last font is kept until the font table changes.
Symbols RtfReader::runSymbols() {
  const int index = state().chars.font;
  if (index != m_symbolsFont) {
    const FontEntry* f = font(index);
    m_symbolsOfFont = f ? f->symbols : Symbols::None;
    m_symbolsFont = index;
  }
  return m_symbolsOfFont;
}

// A byte of text: a character of the code page in force, a symbol font's
// character, or either half of a double-byte character.
void RtfReader::codeByte(unsigned char b) {
  const Dest dest = state().dest;
  if (dest != Dest::Text && dest != Dest::FontTable)
    return;
  if (m_lead) {
    const unsigned char lead = m_lead;
    m_lead = 0;
    const char16_t c = m_leadPage->decodePair(lead, b);
    if (c != u'\uFFFD') {
      character(c);
      return;
    }
    // The two bytes are not one character: the lead byte stands for a
    // character that is missing, and this byte is read on its own.
    character(u'\uFFFD');
  }
  const FontEntry* f = currentFont();
  if (f && f->symbols != Symbols::None) {
    character(symbolChar(f->symbols, b));
    return;
  }
  if (b < 0x80) {
    character(b);
    return;
  }
  const CodePage* page = f && f->page ? f->page : m_docPage;
  if (!page) {
    character(b);
  } else if (page->isLeadByte(b)) {
    m_lead = b;
    m_leadPage = page;
  } else {
    character(page->decodeByte(b));
  }
}

// A lead byte that no trail byte follows (the text ends, or a control word
// or group comes next) stands for a character that is missing; it never
// takes what follows it.
void RtfReader::releaseLead() {
  if (m_lead) {
    m_lead = 0;
    character(u'\uFFFD');
  }
}

void RtfReader::unicode(int value) {
  char16_t c = value < -32768 || value > 65535 ? char16_t(0xFFFD) : char16_t(value < 0 ? value + 65536 : value);
  const Dest dest = state().dest;
  if (dest != Dest::Text && dest != Dest::FontTable)
    return;
  // A known symbol font's characters written as Windows keeps them.
  if (c >= 0xF020 && c <= 0xF0FF) {
    const FontEntry* f = currentFont();
    if (const char16_t known = f ? knownSymbol(f->symbols, static_cast<unsigned char>(c)) : 0)
      c = known;
  }
  if (QChar::isHighSurrogate(c)) {
    releaseHighSurrogate();
    m_highSurrogate = c;
  } else if (QChar::isLowSurrogate(c)) {
    if (m_highSurrogate) {
      const char16_t high = m_highSurrogate;
      m_highSurrogate = 0;
      appendPair(high, c);
    } else {
      character(0xFFFD);
    }
  } else {
    character(c);
  }
}

// A high surrogate that no low one follows is not a character.
void RtfReader::releaseHighSurrogate() {
  if (m_highSurrogate) {
    m_highSurrogate = 0;
    append(0xFFFD);
  }
}

void RtfReader::character(char16_t c) {
  const Dest dest = state().dest;
  if (dest != Dest::Text && dest != Dest::FontTable)
    return;
  releaseHighSurrogate();
  if (c == 0x2029) {
    paragraph();
    return;
  }
  if (c < 0x20 && c != u'\t')
    return;
  if (c == 0xFDD0 || c == 0xFDD1)  // frame markers inside a QTextDocument
    c = 0xFFFD;
  append(c);
}

void RtfReader::append(char16_t c) {
  if (state().hidden)
    return;
  if (state().dest == Dest::FontTable) {
    if (!m_fontOpen)
      beginFont(m_nextFontNumber);
    if (m_font.name.size() < kMaxFontNameLength)
      m_font.name += QChar(c);
    return;
  }
  prepareText();
  m_pending += QChar(c);
}

void RtfReader::appendPair(char16_t high, char16_t low) {
  if (state().hidden)
    return;
  if (state().dest == Dest::FontTable) {
    if (!m_fontOpen)
      beginFont(m_nextFontNumber);
    if (m_font.name.size() + 2 <= kMaxFontNameLength)
      m_font.name.append(QChar(high)).append(QChar(low));
    return;
  }
  prepareText();
  m_pending += QChar(high);
  m_pending += QChar(low);
}

void RtfReader::prepareText() {
  if (m_needBlock) {
    flushText();
    materialiseBlock();
  }
  if (!(m_pendingProps == state().chars)) {
    flushText();
    m_pendingProps = state().chars;
  }
  m_blockHasText = true;
}

void RtfReader::paragraph() {
  if (state().dest != Dest::Text)
    return;
  releaseHighSurrogate();
  flushText();
  if (m_needBlock)
    materialiseBlock();  // an empty paragraph
  finishBlock();
  m_needBlock = true;
}

void RtfReader::materialiseBlock() {
  m_cursor.insertBlock(blockFormat(state().align), charFormat(state().chars));
  m_blockAlign = state().align;
  m_blockHasText = false;
  m_needBlock = false;
}

void RtfReader::finishBlock() {
  if (m_blockAlign != state().align) {
    m_cursor.setBlockFormat(blockFormat(state().align));
    m_blockAlign = state().align;
  }
  // An empty paragraph keeps the formatting of its paragraph mark, so that
  // what is typed there later looks as it was meant to.
  if (!m_blockHasText)
    m_cursor.setBlockCharFormat(charFormat(state().chars));
}

void RtfReader::flushText() {
  if (m_pending.isEmpty())
    return;
  m_cursor.insertText(m_pending, charFormat(m_pendingProps));
  m_pending.resize(0);
}

void RtfReader::finish() {
  if (m_done)
    return;
  m_done = true;
  releaseLead();
  // A file cut off inside a table or a skipped group ends in the text
  // around it.
  commitFont();
  while (m_stack.size() > 1 && state().dest != Dest::Text)
    m_stack.pop_back();
  if (state().dest != Dest::Text)
    state().dest = Dest::Text;
  releaseHighSurrogate();
  flushText();
  if (!m_needBlock)
    finishBlock();
}

const FontEntry* RtfReader::font(int index) const {
  auto found = m_fonts.constFind(index < 0 ? m_deff : index);
  return found == m_fonts.cend() ? nullptr : &*found;
}

// The run's font, or in the font table the entry being read.
const FontEntry* RtfReader::currentFont() const {
  return m_stack.back().dest == Dest::FontTable ? &m_font : font(m_stack.back().chars.font);
}

const QTextCharFormat& RtfReader::charFormat(const CharProps& props) {
  if (m_haveLast && props == m_lastProps)
    return m_lastFormat;
  auto found = m_formats.constFind(props);
  if (found == m_formats.cend()) {
    QTextCharFormat f;
    const FontEntry* entry = font(props.font);
    if (!entry)
      entry = font(m_deff);
    if (entry && !entry->name.isEmpty())
      f.setFontFamilies({entry->name});
    f.setFontPointSize(props.halfPoints / 2.0);
    if (props.flags & Bold)
      f.setFontWeight(QFont::Bold);
    if (props.flags & Italic)
      f.setFontItalic(true);
    if (props.flags & Underline)
      f.setFontUnderline(true);
    if (props.flags & Strike)
      f.setFontStrikeOut(true);
    if (props.color >= 0 && static_cast<std::size_t>(props.color) < m_colors.size() &&
        m_colors[props.color].isValid())
      f.setForeground(m_colors[props.color]);
    found = m_formats.insert(props, f);
  }
  m_lastProps = props;
  m_lastFormat = *found;
  m_haveLast = true;
  return m_lastFormat;
}

QTextBlockFormat RtfReader::blockFormat(Align align) {
  QTextBlockFormat f;
  switch (align) {
    case Align::Left: break;
    case Align::Center: f.setAlignment(Qt::AlignHCenter); break;
    case Align::Right: f.setAlignment(Qt::AlignRight); break;
    case Align::Justify: f.setAlignment(Qt::AlignJustify); break;
  }
  return f;
}

void RtfReader::beginFont(int number) {
  commitFont();
  m_fontOpen = true;
  m_fontNumber = number;
  m_font = FontEntry{};
}

void RtfReader::commitFont() {
  if (!m_fontOpen)
    return;
  m_fontOpen = false;
  if (m_fonts.size() < kMaxFonts || m_fonts.contains(m_fontNumber)) {
    m_font.name = m_font.name.trimmed();
    m_font.symbols = symbolsOf(m_font);
    if (m_font.symbols == Symbols::Symbol || m_font.symbols == Symbols::Wingdings)
      m_haveSymbolText = true;
    m_fonts.insert(m_fontNumber, m_font);
  }
  m_nextFontNumber = m_fontNumber < INT_MAX ? m_fontNumber + 1 : m_fontNumber;
  m_font = FontEntry{};
  tablesChanged();
}

// An entry without any component is the automatic colour.
void RtfReader::commitColor() {
  if (m_colors.size() < kMaxColors)
    m_colors.push_back(m_colorHasComponent ? QColor(m_red, m_green, m_blue) : QColor());
  m_red = m_green = m_blue = 0;
  m_colorHasComponent = false;
}

void RtfReader::tablesChanged() {
  // Text already gathered keeps the formats it was gathered under.
  flushText();
  m_formats.clear();
  m_haveLast = false;
  m_symbolsFont = INT_MIN;
}

}  // namespace

void readRtf(const QByteArray& bytes, QTextDocument& document) {
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  document.clear();
  {
    RtfReader reader(bytes, document);
    QTextCursor batch(&document);
    batch.beginEditBlock();
    reader.run();
    batch.endEditBlock();
  }
  document.setUndoRedoEnabled(undo);
}
