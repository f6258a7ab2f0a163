/*
 * Converts between bytes and UTF-16 through tables that iconv fills once for each page; UTF-8
 * pages have no tables and go through Qt. The lookups byName() and doubleByte() build a page under
 * a mutex on first request and keep it in a static cache, so callers share constant objects that
 * are never freed. loadTable() reads the one-byte characters, and for double-byte pages
 * loadPairs() must follow it, since it corrects those tables and adds the pairs. After that,
 * decode(), encode() and isValid() only read the tables.
 */
#include "codepage.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>

#include <map>

namespace {

// Gives the spellings of a name one cache key: "utf8" and "UTF-8" both become "UTF-8", the exact
// form byName() compares with to choose the table-free UTF-8 page.
QByteArray normalised(QByteArray name) {
  name = name.toUpper();
  if (name == "UTF8")
    return "UTF-8";
  return name;
}

// The bytes that start a two-byte character, as Windows has them in each of
// its double-byte code pages.
bool windowsLeadByte(int page, unsigned char b) {
  switch (page) {
    case 932:
      // The gap from 0xA0 to 0xDF stays out of the lead bytes because this page has its one-byte
      // katakana there.
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    case 1361:
      return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default:
      return false;
  }
}

// The one UTF-16 unit that iconv makes of two bytes, or 0 if they are not
// exactly one character of the Basic Multilingual Plane.
char16_t convertPair(iconv_t cd, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char out[8];
  char* inp = in;
  char* outp = out;
  size_t inLeft = sizeof in, outLeft = sizeof out;
  // Null buffers put the converter back in its initial state, so that a pair refused earlier
  // cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  // Exactly two output bytes means one UTF-16 unit. Four would be a surrogate pair, or two
  // separate characters when the lead byte converts alone, and neither fits a table entry.
  if (r == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2)
    return 0;
  // The target is UTF-16LE, so the low byte comes first: 0x42 0x30 becomes U+3042.
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               (static_cast<unsigned char>(out[1]) << 8));
}

}  // namespace

CodePage::CodePage(QByteArray name, bool utf8) : m_name(std::move(name)), m_utf8(utf8) {}

// Converts each of the 256 byte values by itself. The tables are filled even when the result is
// false for a multi-byte set, and doubleByte() relies on that; only a failed iconv_open() leaves
// them untouched.
bool CodePage::loadTable() {
  iconv_t cd = iconv_open("UTF-16LE", m_name.constData());
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  int defined = 0;
  bool leadBytes = false;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8];
    char* inp = &in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    if (r != static_cast<size_t>(-1) && inLeft == 0 && sizeof out - outLeft == 2) {
      m_toUnicode[b] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                             (static_cast<unsigned char>(out[1]) << 8));
      m_defined[b] = true;
      ++defined;
    } else {
      // A byte that only starts a character (EINVAL: incomplete input)
      // marks a multi-byte set.
      if (r == static_cast<size_t>(-1) && errno == EINVAL)
        leadBytes = true;
      m_toUnicode[b] = u'\uFFFD';
      m_defined[b] = false;
    }
  }
  iconv_close(cd);
  // Runs downwards because insert() replaces an earlier entry: if 0x41 and 0xC1 gave the same
  // character, 0xC1 would go in first and 0x41 would then take its place, so the lowest byte is
  // the one written.
  for (int b = 255; b >= 0; --b)
    if (m_defined[b])
      m_fromUnicode.insert(m_toUnicode[b], static_cast<unsigned char>(b));
  // Multi-byte sets (Shift-JIS, EUC, GBK ...) are not single-byte pages.
  return !leadBytes && defined >= 128;
}

// Fills the pair table of a double-byte page whose one-byte characters
// loadTable() has read. A lead byte is never a character by itself.
bool CodePage::loadPairs(const std::array<bool, 256>& lead) {
  iconv_t cd = iconv_open("UTF-16LE", m_name.constData());
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  // One entry for each possible byte pair, 65536 in all, so decodePair() can index with any two
  // bytes without a range check.
  m_pairs.assign(1 << 16, u'\uFFFD');
  int defined = 0;
  bool singlesChanged = false;
  for (int l = 0; l < 256; ++l) {
    if (!lead[l])
      continue;
    // iconv may convert a byte alone that Windows treats as a lead byte. Its one-byte meaning is
    // withdrawn here, which also makes decode() give U+FFFD for a lead byte without a valid trail
    // byte.
    if (m_defined[l]) {
      m_defined[l] = false;
      m_toUnicode[l] = u'\uFFFD';
      singlesChanged = true;
    }
    // No page has trail bytes below 0x30.
    for (int t = 0x30; t < 256; ++t) {
      const char16_t c = convertPair(cd, static_cast<unsigned char>(l), static_cast<unsigned char>(t));
      if (c == 0 || c == u'\uFFFD')
        continue;
      m_pairs[l << 8 | t] = c;
      ++defined;
      // Where several pairs give one character, the first one writes it.
      if (!m_pairFromUnicode.contains(c))
        m_pairFromUnicode.insert(c, static_cast<quint16>(l << 8 | t));
    }
  }
  iconv_close(cd);
  // The reverse table still holds the withdrawn bytes, and one of them may have displaced another
  // byte with the same character, so it is rebuilt rather than having entries removed.
  if (singlesChanged) {
    m_fromUnicode.clear();
    for (int b = 255; b >= 0; --b)
      if (m_defined[b])
        m_fromUnicode.insert(m_toUnicode[b], static_cast<unsigned char>(b));
  }
  m_lead = lead;
  m_doubleByte = true;
  return defined > 0;
}

// An unusable name is cached as a null pointer, so iconv is asked about it only once. The lock is
// held while the table loads, which keeps two threads from building the same page; entries are
// never erased, so returned pointers stay valid.
const CodePage* CodePage::byName(const QByteArray& rawName) {
  static QMutex mutex;
  static std::map<QByteArray, std::unique_ptr<CodePage>> cache;
  const QByteArray name = normalised(rawName);
  QMutexLocker lock(&mutex);
  auto it = cache.find(name);
  if (it != cache.end())
    return it->second.get();
  std::unique_ptr<CodePage> page(new CodePage(name, name == "UTF-8"));
  if (!page->m_utf8 && !page->loadTable())
    page.reset();
  return cache.emplace(name, std::move(page)).first->second.get();
}

const CodePage* CodePage::byWindowsNumber(int number) {
  switch (number) {
    case 65001: return byName("UTF-8");
    case 20127: return byName("ASCII");
    case 10000: return byName("MACINTOSH");
    case 10007: return byName("MAC-CYRILLIC");
    case 10029: return byName("MAC-CENTRALEUROPE");
    default: return byName("CP" + QByteArray::number(number));
  }
}

const CodePage* CodePage::doubleByte(int number) {
  if (number != 932 && number != 936 && number != 949 && number != 950 && number != 1361)
    return nullptr;
  static QMutex mutex;
  static std::map<int, std::unique_ptr<CodePage>> cache;
  QMutexLocker lock(&mutex);
  auto it = cache.find(number);
  if (it != cache.end())
    return it->second.get();
  std::unique_ptr<CodePage> page(new CodePage("CP" + QByteArray::number(number), false));
  std::array<bool, 256> lead{};
  for (int b = 0; b < 256; ++b)
    lead[b] = windowsLeadByte(number, static_cast<unsigned char>(b));
  // loadTable() refuses the page for its lead bytes, but its one-byte
  // characters are read all the same.
  page->loadTable();
  if (!page->loadPairs(lead))
    page.reset();
  return cache.emplace(number, std::move(page)).first->second.get();
}

const CodePage& CodePage::system() {
  static const CodePage* page = [] {
    // The programs never call setlocale() for LC_CTYPE themselves; ask for the
    // user's setting explicitly, then put the C locale back.
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    // A copy is needed because the next setlocale() call may overwrite the string that the pointer
    // refers to.
    const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
    std::setlocale(LC_CTYPE, "");
    // Has to be read and copied before the old locale is restored, since the answer depends on the
    // LC_CTYPE setting in force.
    const QByteArray codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.constData());
    const CodePage* p = byName(codeset);
    // byName() gives null for a multi-byte locale such as EUC-JP; the UTF-8 page needs no table
    // and so cannot fail to load.
    return p ? p : byName("UTF-8");
  }();
  return *page;
}

// A UTF-8 page has an empty reverse table, so the result there is -1 for every character. The
// range check comes first because the cast would otherwise cut U+1F600 down to 0xF600.
int CodePage::encodeChar(char32_t c) const {
  if (c > 0xFFFF)
    return -1;
  auto found = m_fromUnicode.find(static_cast<char16_t>(c));
  return found == m_fromUnicode.end() ? -1 : *found;
}

QString CodePage::decode(const QByteArray& bytes) const {
  if (m_utf8)
    return QString::fromUtf8(bytes);
  if (m_doubleByte) {
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      // A lead byte at the very end, or one whose pair is undefined, falls through to the one-byte
      // table and consumes only itself; the byte after it is then decoded afresh. In page 932,
      // 0x82 0xA0 is a valid pair and consumes both.
      if (m_lead[b] && i + 1 < bytes.size()) {
        const char16_t c = decodePair(b, static_cast<unsigned char>(bytes[i + 1]));
        if (c != u'\uFFFD') {
          out += QChar(c);
          ++i;
          continue;
        }
      }
      out += QChar(m_toUnicode[b]);
    }
    return out;
  }
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    d[i] = QChar(m_toUnicode[static_cast<unsigned char>(bytes[i])]);
  return out;
}

QByteArray CodePage::encode(const QString& text) const {
  if (m_utf8) {
    // Lone surrogates cannot be written in UTF-8 either.
    QString clean = text;
    for (qsizetype i = 0; i < clean.size(); ++i) {
      const QChar c = clean[i];
      // Steps over a proper surrogate pair whole, so that its second half is not taken for a lone
      // surrogate and replaced.
      if (c.isHighSurrogate() && i + 1 < clean.size() && clean[i + 1].isLowSurrogate()) {
        ++i;
      } else if (c.isSurrogate()) {
        clean[i] = u'?';
      }
    }
    return clean.toUtf8();
  }
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // Joining the two halves makes a character outside the Basic Multilingual Plane one "?" in the
    // output instead of two.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const int b = encodeChar(c);
    // One-byte characters take precedence; the pair table is searched only when there is none.
    // cend() stands for "not found", also for characters above 0xFFFF, which must not reach the
    // narrowing cast.
    const auto pair = b < 0 && c <= 0xFFFF ? m_pairFromUnicode.constFind(static_cast<char16_t>(c))
                                           : m_pairFromUnicode.cend();
    if (b >= 0) {
      out += static_cast<char>(b);
    } else if (pair != m_pairFromUnicode.cend()) {
      // The lead byte is in the upper half: 0x82A0 is written as 0x82, then 0xA0.
      out += static_cast<char>(*pair >> 8);
      out += static_cast<char>(*pair & 0xFF);
    } else {
      out += '?';
    }
  }
  return out;
}

bool CodePage::isValid(const QByteArray& bytes) const {
  if (m_utf8) {
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);  // the result is lazy until taken
    Q_UNUSED(decoded);
    return !decoder.hasError();
  }
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    // In a single-byte page m_lead is false throughout, so only m_defined decides. In a
    // double-byte page the end test comes before the read of the trail byte, which would otherwise
    // lie past the data.
    if (m_lead[b]) {
      if (i + 1 == bytes.size() || decodePair(b, static_cast<unsigned char>(bytes[i + 1])) == u'\uFFFD')
        return false;
      ++i;
    } else if (!m_defined[b]) {
      return false;
    }
  }
  return true;
}
