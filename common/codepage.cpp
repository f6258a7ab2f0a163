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

QByteArray normalised(QByteArray name) {
  name = name.toUpper();
  if (name == "UTF8")
    return "UTF-8";
  return name;
}

}  // namespace

CodePage::CodePage(QByteArray name, bool utf8) : m_name(std::move(name)), m_utf8(utf8) {}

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
  for (int b = 255; b >= 0; --b)
    if (m_defined[b])
      m_fromUnicode.insert(m_toUnicode[b], static_cast<unsigned char>(b));
  // Multi-byte sets (Shift-JIS, EUC, GBK ...) are not single-byte pages.
  return !leadBytes && defined >= 128;
}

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
  if (number == 65001)
    return byName("UTF-8");
  if (number == 20127)
    return byName("ASCII");
  return byName("CP" + QByteArray::number(number));
}

const CodePage& CodePage::system() {
  static const CodePage* page = [] {
    // The programs never call setlocale() for LC_CTYPE themselves; ask for the
    // user's setting explicitly, then put the C locale back.
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
    std::setlocale(LC_CTYPE, "");
    const QByteArray codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.constData());
    const CodePage* p = byName(codeset);
    return p ? p : byName("UTF-8");
  }();
  return *page;
}

int CodePage::encodeChar(char32_t c) const {
  if (c > 0xFFFF)
    return -1;
  auto found = m_fromUnicode.find(static_cast<char16_t>(c));
  return found == m_fromUnicode.end() ? -1 : *found;
}

QString CodePage::decode(const QByteArray& bytes) const {
  if (m_utf8)
    return QString::fromUtf8(bytes);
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
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const int b = encodeChar(c);
    out += b < 0 ? '?' : static_cast<char>(b);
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
  for (char b : bytes)
    if (!m_defined[static_cast<unsigned char>(b)])
      return false;
  return true;
}
