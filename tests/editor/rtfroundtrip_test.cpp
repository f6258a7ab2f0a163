/*
 * Builds small documents from plain structs, saves each with writeRtf, loads the bytes into a
 * second QTextDocument with readRtf and compares the two through describe(). A Run is a stretch of
 * equally formatted text and a Paragraph an alignment with its runs; build() turns a list of them
 * into a document through a cursor. The cases are written out by hand or drawn by randomDocument()
 * from a seed. A case carries a function that makes its paragraphs, so they are made only when the
 * test body runs.
 */
#include "documentdescription.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

// Everything the editor can express must come back from write -> read
// unchanged, and a second write must give the same bytes.

namespace {

struct Run {
  QString text;
  QString family = QStringLiteral("Arial");
  qreal points = 12;
  bool bold = false, italic = false, underline = false, strike = false;
  QColor color;  // invalid: automatic
};

QTextCharFormat formatOf(const Run& r) {
  QTextCharFormat f;
  f.setFontFamilies({r.family});
  f.setFontPointSize(r.points);
  if (r.bold)
    f.setFontWeight(QFont::Bold);
  f.setFontItalic(r.italic);
  f.setFontUnderline(r.underline);
  f.setFontStrikeOut(r.strike);
  // An invalid colour leaves the foreground property unset, which keeps automatic text distinct
  // from text that is explicitly black.
  if (r.color.isValid())
    f.setForeground(r.color);
  return f;
}

struct Paragraph {
  Qt::Alignment alignment = Qt::AlignLeft;
  std::vector<Run> runs;
};

void build(QTextDocument& document, const std::vector<Paragraph>& paragraphs) {
  QTextCursor cursor(&document);
  bool first = true;
  for (const Paragraph& p : paragraphs) {
    QTextBlockFormat block;
    block.setAlignment(p.alignment);
    // A new QTextDocument already holds one block, so the first paragraph formats that one;
    // inserting here would leave an extra empty paragraph in front.
    if (first)
      cursor.setBlockFormat(block);
    else
      cursor.insertBlock(block, p.runs.empty() ? QTextCharFormat() : formatOf(p.runs.front()));
    // An empty paragraph has only the block's own character format to carry its font and weight,
    // so the first block gets it here as later ones do from insertBlock.
    if (first && !p.runs.empty())
      cursor.setBlockCharFormat(formatOf(p.runs.front()));
    first = false;
    for (const Run& r : p.runs)
      if (!r.text.isEmpty())
        cursor.insertText(r.text, formatOf(r));
  }
}

struct RoundTripCase {
  std::string name;
  std::function<std::vector<Paragraph>()> make;
};

Run text(const char16_t* s) {
  Run r;
  r.text = QString::fromUtf16(s);
  return r;
}
Run with(Run r, const std::function<void(Run&)>& change) {
  change(r);
  return r;
}

// The same seed gives the same document, so a failing random_7 can be run again alone. The draws
// come from one generator in order: an added draw or a longer array changes the documents of the
// existing seeds.
std::vector<Paragraph> randomDocument(quint32 seed) {
  QRandomGenerator random(seed);
  // The last name holds braces and a semicolon, which are delimiters in an RTF font table, so it
  // comes back whole only if they are escaped.
  const QString families[] = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                              QStringLiteral("Courier New"), QStringLiteral("Шрифт {x}; y")};
  // The \fs control word counts half-points: 10.5 points is \fs21 and 1638 points is \fs3276.
  const qreal sizes[] = {1, 8, 10.5, 12, 14, 72, 1638};
  const QColor colors[] = {QColor(), QColor(Qt::black), QColor(255, 0, 0), QColor(1, 2, 3), QColor(Qt::white)};
  const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
  const char32_t alphabet[] = {U'a', U'Z', U'0', U' ', U'{', U'}', U'\\', U';', U'\t', U'\u2028',
                               U'ж', U'Ё', U'é', U'€', U'中', U'\u00A0', U'\u00AD', U'\uFFFD',
                               U'\uE000', U'\U0001F600', U'\U00010348', U'\u7FFF', U'\u8000'};
  // The upper bound of bounded() is excluded: 1 to 7 paragraphs, then 0 to 4 runs in each and 1 to
  // 11 characters in a run.
  std::vector<Paragraph> doc(random.bounded(1, 8));
  for (Paragraph& p : doc) {
    p.alignment = alignments[random.bounded(4)];
    const int runs = random.bounded(0, 5);
    for (int i = 0; i < runs; ++i) {
      Run r;
      const int length = random.bounded(1, 12);
      for (int k = 0; k < length; ++k)
        r.text += QString::fromUcs4(&alphabet[random.bounded(int(std::size(alphabet)))], 1);
      r.family = families[random.bounded(int(std::size(families)))];
      r.points = sizes[random.bounded(int(std::size(sizes)))];
      r.bold = random.bounded(2);
      r.italic = random.bounded(2);
      r.underline = random.bounded(2);
      r.strike = random.bounded(2);
      r.color = colors[random.bounded(int(std::size(colors)))];
      p.runs.push_back(r);
    }
  }
  return doc;
}

std::vector<RoundTripCase> cases() {
  std::vector<RoundTripCase> c = {
      {"empty_document", [] { return std::vector<Paragraph>{{}}; }},
      {"plain_ascii", [] { return std::vector<Paragraph>{{Qt::AlignLeft, {text(u"Hello, world")}}}; }},
      {"each_style_alone",
       [] {
         return std::vector<Paragraph>{
             {Qt::AlignLeft,
              {with(text(u"b"), [](Run& r) { r.bold = true; }), with(text(u"i"), [](Run& r) { r.italic = true; }),
               with(text(u"u"), [](Run& r) { r.underline = true; }),
               with(text(u"s"), [](Run& r) { r.strike = true; }), text(u"plain")}}};
       }},
      {"fonts_and_sizes",
       [] {
         return std::vector<Paragraph>{
             {Qt::AlignLeft,
              {with(text(u"a"), [](Run& r) { r.family = QStringLiteral("Courier New"); r.points = 10.5; }),
               with(text(u"b"), [](Run& r) { r.family = QStringLiteral("Times New Roman"); r.points = 72; }),
               with(text(u"c"), [](Run& r) { r.family = QStringLiteral("Arial Cyr"); r.points = 1; })}}};
       }},
      {"colours_black_apart_from_automatic",
       [] {
         return std::vector<Paragraph>{
             {Qt::AlignLeft,
              {text(u"auto"), with(text(u"black"), [](Run& r) { r.color = Qt::black; }),
               with(text(u"red"), [](Run& r) { r.color = QColor(255, 0, 0); }),
               with(text(u"auto"), [](Run&) {})}}};
       }},
      {"alignments",
       [] {
         return std::vector<Paragraph>{{Qt::AlignLeft, {text(u"l")}},
                                       {Qt::AlignHCenter, {text(u"c")}},
                                       {Qt::AlignRight, {text(u"r")}},
                                       {Qt::AlignJustify, {text(u"j")}}};
       }},
      {"empty_paragraphs_keep_their_format",
       [] {
         // The run of the third paragraph has no text, so build() inserts nothing for it and bold
         // at 20 points lives only in the block's character format.
         return std::vector<Paragraph>{{Qt::AlignHCenter, {}},
                                       {Qt::AlignLeft, {text(u"x")}},
                                       {Qt::AlignRight, {with(text(u""), [](Run& r) { r.bold = true; r.points = 20; })}},
                                       {Qt::AlignLeft, {}}};
       }},
      {"tabs_and_line_breaks", [] { return std::vector<Paragraph>{{Qt::AlignLeft, {text(u"\ta\u2028b\t\t\u2028")}}}; }},
      {"rtf_syntax_in_text", [] { return std::vector<Paragraph>{{Qt::AlignLeft, {text(u"{\\rtf1 \\b x} \\'e0 \\u1055?")}}}; }},
      {"unicode_text",
       [] {
         return std::vector<Paragraph>{
             {Qt::AlignLeft, {text(u"Съешь же ещё этих мягких французских булок — €5 ½ ÿ")}},
             {Qt::AlignLeft, {text(u"中文 ελληνικά עברית \u00A0\u00AD\u2011\uFEFF\uFFFC")}},
             {Qt::AlignLeft, {text(u"\U0001F600\U0001D11E\U00010348 \u7FFF\u8000\uFFFD\uFFFF")}}};
       }},
  };
  // The seed is captured by value because the lambda runs after the loop has ended.
  for (quint32 seed = 1; seed <= 40; ++seed) {
    c.push_back({"random_" + std::to_string(seed), [seed] { return randomDocument(seed); }});
  }
  return c;
}

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, WriteThenReadKeepsTheDocument) {
  QTextDocument original;
  build(original, GetParam().make());
  const QByteArray rtf = writeRtf(original);

  QTextDocument back;
  readRtf(rtf, back);
  EXPECT_EQ(describe(back), describe(original)) << rtf.constData();
  EXPECT_EQ(writeRtf(back), rtf);
}

// gtest wants unique names made of letters, digits and underscores, so a new case has to be named
// that way.
INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
