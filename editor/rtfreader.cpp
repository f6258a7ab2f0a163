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

namespace {

constexpr int kMaxDepth = 1 << 18;  // deeper groups share the deepest state
constexpr std::size_t kMaxWordLength = 32;
constexpr int kMaxFonts = 4096;
constexpr std::size_t kMaxColors = 4096;
constexpr int kMaxFontNameLength = 256;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;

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

struct FontEntry {
  QString name;
  const CodePage* page = nullptr;  // nullptr: the document's code page
  bool symbol = false;
};

enum class Kw : std::uint8_t {
  FontTable, ColorTable, SkipDest, Upr, Ud,
  Deff, AnsiCpg, Ansi, Pc, Pca,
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
          "company", "creatim", "revtim", "printim", "mmathPr", "fchars", "lchars"})
      t[d] = {Kw::SkipDest};
    t["upr"] = {Kw::Upr};
    t["ud"] = {Kw::Ud};
    t["deff"] = {Kw::Deff};
    t["ansicpg"] = {Kw::AnsiCpg};
    t["ansi"] = {Kw::Ansi};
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
    for (const char* p : {"par", "sect", "page", "row"})
      t[p] = {Kw::Par};
    t["line"] = {Kw::Char, 0x2028};
    t["tab"] = {Kw::Char, u'\t'};
    t["cell"] = {Kw::Char, u'\t'};
    t["nestcell"] = {Kw::Char, u'\t'};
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

const CodePage* singleBytePage(int windowsNumber) {
  const CodePage* page = CodePage::byWindowsNumber(windowsNumber);
  return page && page->isSingleByte() ? page : nullptr;
}

// The code page of a font's \fcharset; nullptr for the document's own.
const CodePage* charsetPage(int charset) {
  switch (charset) {
    case 0: return singleBytePage(1252);
    case 161: return singleBytePage(1253);
    case 162: return singleBytePage(1254);
    case 163: return singleBytePage(1258);
    case 177: return singleBytePage(1255);
    case 178: return singleBytePage(1256);
    case 186: return singleBytePage(1257);
    case 204: return singleBytePage(1251);
    case 222: return singleBytePage(874);
    case 238: return singleBytePage(1250);
    case 255: return singleBytePage(437);
    default: return nullptr;
  }
}

class RtfReader {
 public:
  RtfReader(const QByteArray& bytes, QTextDocument& document)
      : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_cursor(&document) {
    m_docPage = singleBytePage(1252);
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
  char16_t decodeByte(unsigned char b);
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
        if (c >= 0x20 && c < 0x80 && m_skip == 0 && state().dest == Dest::Text && !state().hidden) {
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
  m_skip = 0;
  if (static_cast<int>(m_stack.size()) >= kMaxDepth) {
    ++m_overflow;
    return;
  }
  m_stack.push_back(m_stack.back());
}

bool RtfReader::closeGroup() {
  m_skip = 0;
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
    if (skipFallback() || digits == 0)
      return;
    character(decodeByte(static_cast<unsigned char>(value)));
    return;
  }
  if (skipFallback())
    return;
  switch (c) {
    case '\\':
    case '{':
    case '}':
      character(c);
      break;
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
      if (const CodePage* page = hasParam ? singleBytePage(param) : nullptr)
        m_docPage = page;
      break;
    case Kw::Ansi:
      m_docPage = singleBytePage(1252);
      break;
    case Kw::Pc:
      m_docPage = singleBytePage(437);
      break;
    case Kw::Pca:
      m_docPage = singleBytePage(850);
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
        m_font.symbol = param == 2;
        m_font.page = charsetPage(param);
      }
      break;
    case Kw::Cpg:
      if (s.dest == Dest::FontTable && hasParam) {
        if (!m_fontOpen)
          beginFont(m_nextFontNumber);
        if (const CodePage* page = singleBytePage(param))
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
        commitFont();
        return;
      }
      break;
    case Dest::Text:
      break;
  }
  if (c == '\t')
    character(u'\t');
  else if (c >= 0x20)
    character(c < 0x80 ? char16_t(c) : decodeByte(c));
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
  releaseHighSurrogate();
  prepareText();
  m_pending.append(QLatin1StringView(start, m_p - start));
}

char16_t RtfReader::decodeByte(unsigned char b) {
  if (b < 0x80)
    return b;
  const FontEntry* f = state().dest == Dest::FontTable ? &m_font : font(state().chars.font);
  // Symbol fonts keep their byte values in the private use area at U+F000,
  // as Windows does for its symbol code page.
  if (f && f->symbol)
    return static_cast<char16_t>(0xF000 | b);
  const CodePage* page = f && f->page ? f->page : m_docPage;
  return page ? page->decodeByte(b) : static_cast<char16_t>(b);
}

void RtfReader::unicode(int value) {
  char16_t c = value < -32768 || value > 65535 ? char16_t(0xFFFD) : char16_t(value < 0 ? value + 65536 : value);
  const Dest dest = state().dest;
  if (dest != Dest::Text && dest != Dest::FontTable)
    return;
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
