/*
 * Checks how raw bytes become a document: looksLikeRtf tells RTF from plain text, decodePlainText
 * turns bytes into text, and loadDocument chooses the kind and fills a QTextDocument. The first
 * two run over tables of cases, one gtest test per row. loadDocument gets RTF, damaged RTF and
 * plain text in turn into the same document, so each load also has to replace what the one before
 * left. The system code page is passed in by name, which keeps the decoding results independent of
 * the machine's locale.
 */
#include "codepage.h"
#include "documentdescription.h"
#include "documentformat.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct DetectCase {
  const char* name;
  QByteArray bytes;
  bool rtf;
};

class RtfDetection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(RtfDetection, LooksAtTheFirstBytesOnly) {
  EXPECT_EQ(looksLikeRtf(GetParam().bytes), GetParam().rtf);
}

// The signature counts only at offset 0 and in lower case. "{\rtf" with nothing after it is
// enough, while a blank or a byte order mark ahead of it makes the bytes plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfDetection,
    ::testing::Values(DetectCase{"rtf", "{\\rtf1\\ansi x}", true},
                      DetectCase{"unicode_rtf", "{\\urtf1 x}", true},
                      DetectCase{"signature_alone", "{\\rtf", true},
                      DetectCase{"damaged_after_signature", "{\\rtf\x01\x02", true},
                      DetectCase{"upper_case", "{\\RTF1 x}", false},
                      DetectCase{"leading_blank", " {\\rtf1 x}", false},
                      DetectCase{"byte_order_mark_first", "\xEF\xBB\xBF{\\rtf1 x}", false},
                      DetectCase{"signature_later", "text {\\rtf1 x}", false},
                      DetectCase{"cut_signature", "{\\rt", false},
                      DetectCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlainCase {
  const char* name;
  QByteArray bytes;
  const char* systemPage;  // iconv name of the injected system code page
  const char* text;        // UTF-8
};

class PlainTextDecoding : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextDecoding, Decodes) {
  const PlainCase& c = GetParam();
  const CodePage* page = CodePage::byName(c.systemPage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(decodePlainText(c.bytes, *page), QString::fromUtf8(c.text));
}

// A byte order mark wins over the system page, and 1251 is the fallback when the bytes are not
// valid in that page: 81 has no character in CP1252, so 81 E6 is read as 1251 and gives "Ѓж". The
// UTF-16 cases pass a length because a zero byte would otherwise end the literal early.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTextDecoding,
    ::testing::Values(
        PlainCase{"utf8_bom", "\xEF\xBB\xBF\xD0\x81\xD0\xB6", "CP1251", "Ёж"},
        PlainCase{"utf16le_bom", QByteArray("\xFF\xFE\x01\x04\x36\x04", 6), "UTF-8", "Ёж"},
        PlainCase{"utf16be_bom", QByteArray("\xFE\xFF\x04\x01\x04\x36", 6), "UTF-8", "Ёж"},
        PlainCase{"utf16le_crlf", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), "UTF-8", "a\nb"},
        PlainCase{"valid_in_system_utf8", "\xD0\x81\xD0\xB6", "UTF-8", "Ёж"},
        PlainCase{"invalid_in_system_falls_back_to_1251", "\xA8\xE6", "UTF-8", "Ёж"},
        PlainCase{"system_1251", "\xA8\xE6", "CP1251", "Ёж"},
        PlainCase{"system_1252_when_valid", "\xE9", "CP1252", "é"},
        PlainCase{"system_1252_gap_falls_back_to_1251", "\x81\xE6", "CP1252", "Ѓж"},
        PlainCase{"crlf_lf_cr", "a\r\nb\nc\rd\r\n", "UTF-8", "a\nb\nc\nd\n"},
        PlainCase{"cr_then_crlf", "a\r\r\nb", "UTF-8", "a\n\nb"},
        PlainCase{"lf_cr_is_two_ends", "a\n\rb", "UTF-8", "a\n\nb"},
        PlainCase{"empty", "", "UTF-8", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadDocument, ChoosesByContent) {
  QTextDocument document;
  loadDocument("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\b bold}", document);
  EXPECT_EQ(describe(document), QStringLiteral("[Arial/12/b/]bold"));

  // Damaged RTF still loads as RTF, never as its control words.
  loadDocument("{\\rtf1\\ansi Hello {\\b bold", document);
  EXPECT_EQ(blockText(document), QStringLiteral("Hello bold"));

  // Text that merely contains RTF later is plain text, in the document's own font.
  loadDocument("line {\\rtf1 \\b x}\r\nnext", document);
  EXPECT_EQ(blockText(document), QStringLiteral("line {\\rtf1 \\b x}\nnext"));
  // The same document held bold Arial two loads earlier. The properties must be absent, not merely
  // equal to some default, so that the text follows the document's own font.
  const QTextCharFormat format = document.begin().begin().fragment().charFormat();
  EXPECT_FALSE(format.hasProperty(QTextFormat::FontFamilies));
  EXPECT_FALSE(format.hasProperty(QTextFormat::FontWeight));
}

TEST(LoadDocument, PlainTextKeepsFrameMarkersAsText) {
  QTextDocument document;
  loadDocument(QStringLiteral("a\uFDD0b").toUtf8(), document);
  // Qt marks the start of a frame inside a document with U+FDD0; taken as structure it would add
  // blocks.
  EXPECT_EQ(document.blockCount(), 1);
}

}  // namespace
