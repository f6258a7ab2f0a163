#include "documentdescription.h"
#include "documentformat.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

// Documents in the styles that common word processors write, made by hand:
// style sheets, generator and info groups, theme data, \*\panose and
// \*\falt in font names, \'hh Cyrillic, \uN with "?" or 1251 fallbacks,
// fields, symbol fonts and many words this reader ignores.

namespace {

QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(EDITOR_FIXTURES_DIR "/") + QLatin1String(name));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

struct FixtureCase {
  const char* name;
  const char* file;
  const char* description;  // UTF-8, as in documentdescription.h
};

class RtfFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RtfFixtures, OpensWithTextAndFormatting) {
  const FixtureCase& c = GetParam();
  const QByteArray bytes = fixture(c.file);
  ASSERT_FALSE(bytes.isEmpty()) << c.file;
  QTextDocument document;
  loadDocument(bytes, document);
  EXPECT_EQ(describe(document), QString::fromUtf8(c.description));
}

const FixtureCase kFixtures[] = {
    {"wordpad", "wordpad.rtf",
     "[Calibri/11//]Привет, [Calibri/11/b/]мир[Calibri/11//]!\n"
     "<c>[Calibri/16/i/#ff0000]Centred red italic\n"
     "<r>[Arial/11/u/]Right underlined Arial\n"
     "[Arial/11/s/#0000ff]Blue struck"},
    {"word", "word.rtf",
     "<c>[Calibri/14/b/]Заголовок\n"
     "<j>[Times New Roman/11//]Текст [Times New Roman/11/i/#ff0000]курсив"
     "[Times New Roman/11//]\t«€»"},
    {"libreoffice", "libreoffice.rtf",
     "<c>[Liberation Sans/14//]Заголовок\n"
     "<j>[Liberation Serif/12//]Plain [Liberation Serif/12/b/]bold[Liberation Serif/12//] "
     "[Liberation Serif/12/i/]italic[Liberation Serif/12//] "
     "[Liberation Serif/12/u/#c9211e]red underlined[Liberation Serif/12//] and a symbol "
     "[Symbol/12//]\uF0E0\n"
     "<r>[Liberation Serif/10/us/#000080]link"},
    {"rtf_in_a_txt_file", "rtf_named.txt", "[Arial/10/b/]Жирный"},
};

INSTANTIATE_TEST_SUITE_P(Files, RtfFixtures, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfFixtures, PlainTextInAnRtfFileStaysPlainText) {
  QTextDocument document;
  loadDocument(fixture("plain_named.rtf"), document);
  EXPECT_EQ(blockText(document), QStringLiteral("Строка 1\n{\\b не RTF}\n"));
}

}  // namespace
