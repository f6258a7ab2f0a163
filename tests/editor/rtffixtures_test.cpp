#include "documentdescription.h"
#include "documentformat.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

// Documents in the styles that common word processors write, made by hand:
// style sheets, generator and info groups, theme data, \*\panose and
// \*\falt in font names, \'hh Cyrillic, \uN with "?" or 1251 fallbacks,
// fields, symbol fonts and many words this reader ignores; East Asian and
// Macintosh code pages, nested tables, old-style numbering and list bullets
// in symbol fonts.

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
     "[Symbol/12//]◊\n"
     "<r>[Liberation Serif/10/us/#000080]link"},
    {"rtf_in_a_txt_file", "rtf_named.txt", "[Arial/10/b/]Жирный"},
    // East Asian text in double-byte code pages: Word's \uc2 fallbacks of two
    // bytes and trail bytes 0x5C (表, ソ); WordPad's GBK without \uN; Word 97's
    // Hangul; font names in their own charsets.
    {"word_japanese", "word_japanese.rtf",
     "<c>[ＭＳ 明朝/14/b/]報告書\n"
     "<j>[ＭＳ 明朝/10.5//]この表はソフトの設定を示します。[Century/10.5//] Word 2010 "
     "[ＭＳ 明朝/10.5//#ff0000]①②[ＭＳ 明朝/10.5//]【₩】"},
    {"wordpad_chinese", "wordpad_chinese.rtf",
     "<c>[宋体/16/b/]会议纪要\n"
     "[宋体/11//]时间：[Calibri/11//]2023-05-12[宋体/11//]，地点：第一会议室。\n"
     "[宋体/11//]讨论了[Calibri/11//#0000ff]Qt 6[宋体/11//]的“编码”问题。"},
    {"word97_korean", "word_korean.rtf",
     "<c>[바탕/14/b/]보고서\n"
     "<j>[바탕/10//]한국어 문서입니다. [굴림/10//#0000ff]굴림체 파란 글자[Times New Roman/10//] (Word 97)"},
    {"textedit_mac_roman", "textedit_mac.rtf",
     "<c>[Helvetica-Bold/14/b/]Café – “menu”\n"
     "[Helvetica/12//]It’s “quoted”… [Helvetica/12//#bf0000]• 5 €, 20° ± 1 ≠ ∞"},
    // A table with a table nested in its second cell, the nested rows ended
    // by \nestrow and followed by {\nonesttables\par}: each cell's
    // paragraphs are blocks, and an empty block stands before the nested
    // table (the document's own) and after it (the outer cell's last
    // paragraph, in its format).
    {"word_nested_table", "word_nested_table.rtf",
     "<c>[Times New Roman/12/b/]РЕШЕНИЕ\n"
     "[Times New Roman/12//]Стороны:\n"
     "[Sans Serif/9//]\n"
     "[Times New Roman/12//]Истец\n"
     "[Times New Roman/12//]Иванов Иван Иванович\n"
     "[Times New Roman/12//]Ответчик\n"
     "[Times New Roman/12//]ООО «Ромашка»\n"
     "[Times New Roman/12//]\n"
     "<j>[Times New Roman/11//]Суд решил: иск удовлетворить."},
    // Numbered and bulleted paragraphs are list items; the numbers written
    // for readers without lists ({\pntext ...}, {\listtext ...}) are not
    // text. Old-style numbering with or without the \* of its groups.
    {"word97_numbering", "word97_numbering.rtf",
     "[Times New Roman/14/b/]План работ\n"
     "[Times New Roman/12//]Собрать данные\n"
     "[Times New Roman/12//]Написать отчёт\n"
     "[Times New Roman/12//]Проверить"},
    {"converter_numbering", "converter_numbering.rtf",
     "[Times New Roman/12//]Steps:\n"
     "[Times New Roman/12//]Open the file.\n"
     "[Times New Roman/12//]Save it.\n"
     "[Times New Roman/12//]Done."},
    // List bullets in Symbol and Wingdings, and symbols as bytes and as \uN.
    {"word2016_bullets", "word2016_bullets.rtf",
     "[Calibri/11//]Shopping list:\n"
     "[Calibri/11//]Milk\n"
     "[Calibri/11//]Tiles 2 [Symbol/11//]×[Calibri/11//] 3 m, angle "
     "[Symbol/11//]α[Calibri/11//] = 45°\n"
     "[Calibri/11//]Pay the bill \n"
     "[Calibri/11//]Call home [Wingdings/11//#0000ff]✓"},
    {"googledocs", "googledocs.rtf",
     "<c>[Arial/16/b/#000000]日本語Notes\n"
     "[Arial/11//#000000]First point\n"
     "[Arial/11//#000000]第二point"},
};

INSTANTIATE_TEST_SUITE_P(Files, RtfFixtures, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// The list items of the numbered fixtures: each item's number or bullet as
// its list shows it, "-" for a paragraph outside lists.
struct ListCase {
  const char* file;
  const char* items;  // UTF-8, one per paragraph, joined by "|"
};

class RtfFixtureLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(RtfFixtureLists, NumberTheirItems) {
  const ListCase& c = GetParam();
  QTextDocument document;
  loadDocument(fixture(c.file), document);
  QStringList items;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextList* list = block.textList();
    if (!list) {
      items << QStringLiteral("-");
      continue;
    }
    switch (list->format().style()) {
      case QTextListFormat::ListDisc: items << QStringLiteral("disc"); break;
      case QTextListFormat::ListCircle: items << QStringLiteral("circle"); break;
      case QTextListFormat::ListSquare: items << QStringLiteral("square"); break;
      default: items << list->itemText(block); break;
    }
  }
  EXPECT_EQ(items.join(u'|'), QString::fromUtf8(c.items));
}

INSTANTIATE_TEST_SUITE_P(Files, RtfFixtureLists,
                         ::testing::Values(ListCase{"word97_numbering.rtf", "-|1.|2.|disc"},
                                           ListCase{"converter_numbering.rtf", "-|1.|2.|disc"},
                                           ListCase{"word2016_bullets.rtf", "-|disc|disc|square|square"},
                                           ListCase{"googledocs.rtf", "-|disc|disc"}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST(RtfFixtures, PlainTextInAnRtfFileStaysPlainText) {
  QTextDocument document;
  loadDocument(fixture("plain_named.rtf"), document);
  EXPECT_EQ(blockText(document), QStringLiteral("Строка 1\n{\\b не RTF}\n"));
}

}  // namespace
