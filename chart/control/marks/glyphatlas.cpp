/*
 * Renders one small image per number character, and turns a value into the sequence of glyph
 * indices that picks those images. The constructor fills the images together with their widths,
 * pixel pointers and strides; spelling needs none of that state, so it is static and works on
 * thousandths in integer arithmetic.
 */
#include "glyphatlas.h"

#include "chartpainter.h"

#include <QPainter>

#include <cmath>

GlyphAtlas::GlyphAtlas(const QFont& font, const QFontMetrics& fm, const QLocale& locale, const MarkSizer& sizer,
                       double ratio) {
  const QString chars[kCount] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                 QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("-"),
                                 locale.groupSeparator(), locale.decimalPoint()};
  for (int c = 0; c < kCount; ++c) {
    const int w = c < 10 ? sizer.digitWidth() : c == kMinus ? sizer.minusWidth() : c == kGroup ? sizer.groupWidth() : sizer.decimalWidth();
    // A width of at least one keeps the image from being null; rounding up makes 7 pixels at ratio
    // 1.5 give 11.
    QImage image(static_cast<int>(std::ceil(std::max(1, w) * ratio)), static_cast<int>(std::ceil(fm.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(kChartMarkGround));
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, w, fm.height()), Qt::AlignCenter, chars[c]);
    m_glyphs[c] = image;
    m_widths[c] = std::max(1, w);
    // Taken from the stored image, since the local one dies with this pass; constBits() does not
    // detach.
    m_pixels[c] = reinterpret_cast<const QRgb*>(m_glyphs[c].constBits());
    m_strides[c] = m_glyphs[c].bytesPerLine() / int(sizeof(QRgb));
  }
}

bool GlyphAtlas::spell(double value, std::array<quint8, 40>& out, int& n) {
  long long t = 0;
  if (!thousandthsOf(value, t)) return false;
  long long whole = t / 1000;
  const int fraction = static_cast<int>(t % 1000);
  n = 0;
  // A negative value whose thousandths come to zero gets no minus.
  if (value < 0 && t != 0) out[n++] = kMinus;
  // The whole part's digits come out lowest first; they are written highest
  // first, with a group separator before every third from the right.
  char digits[20];
  int d = 0;
  do {
    digits[d++] = static_cast<char>(whole % 10);
    whole /= 10;
  } while (whole);
  // For 1234567, separators follow i = 6 and i = 3, giving 1, 234, 567.
  for (int i = d - 1; i >= 0; --i) {
    out[n++] = static_cast<quint8>(digits[i]);
    if (i > 0 && i % 3 == 0) out[n++] = kGroup;
  }
  if (const int decimals = kDecimals[fraction]) {
    static constexpr int kPlace[] = {100, 10, 1};
    out[n++] = kDecimal;
    // With two decimals, 250 gives 2, then 5.
    for (int i = 0; i < decimals; ++i) out[n++] = static_cast<quint8>(fraction / kPlace[i] % 10);
  }
  return true;
}
