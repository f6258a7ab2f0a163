/*
 * Feeds small RTF texts to readRtf and compares what the document then holds. Three tables drive
 * most of it: one compares plain text through textOfRtf, one the character formats and alignment
 * through describeRtf, one the formats of paragraph marks through describeMarks. The single tests
 * after them build input that a table row cannot hold well: very deep nesting, oversized font and
 * colour tables, wide table rows, and documents cut off after each byte. Results are compared as
 * strings, so a change in how the describing helpers write a document shows up here as well.
 */
#include "documentdescription.h"
#include "rtfreader.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Expected texts are UTF-8; blocks joined by "\n".
struct TextCase {
  // Becomes the last part of the gtest name, so it has to be unique in its table and use only
  // letters, digits and underscores.
  const char* name;
  // A QByteArray and not a C string, because raw_control_bytes_dropped holds a zero byte that a
  // plain pointer would take for the end.
  QByteArray rtf;
  // A "\n" stands between blocks, so one at the end means a last empty block. \par ends a
  // paragraph and does not start one: "one\par" is the single block "one", while "one\par\par
  // two\par\par" has four blocks and reads "one\n\ntwo\n". \line gives U+2028 inside a block
  // instead.
  const char* text;
};

class RtfReaderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, ShowsText) {
  const TextCase& c = GetParam();
  // Each case is read into a fresh document, so rows don't influence one another and can run in
  // any order or alone.
  EXPECT_EQ(textOfRtf(c.rtf), QString::fromUtf8(c.text));
}

// Measures up to the first zero byte. A case with a zero inside calls QByteArray with its length
// instead: in raw_control_bytes_dropped that is 12, and its literal is split before "b" because
// \x00b would be read as one hexadecimal escape.
QByteArray bytes(const char* s) { return QByteArray(s); }

const TextCase kTextCases[] = {
    {"truncated_inside_group", bytes("{\\rtf1\\ansi Hello {\\b bold"), "Hello bold"},
    {"truncated_inside_control_word", bytes("{\\rtf1 Hello\\pa"), "Hello"},
    {"truncated_after_backslash", bytes("{\\rtf1 Hello\\"), "Hello"},
    {"truncated_inside_hex", bytes("{\\rtf1\\ansicpg1251 a\\'e"), "a"},
    {"truncated_inside_font_table", bytes("{\\rtf1{\\fonttbl{\\f0 Ari"), ""},
    {"truncated_inside_skipped_group", bytes("{\\rtf1 a{\\*\\generator x"), "a"},
    {"stray_closing_brace_ends", bytes("{\\rtf1 a}}b"), "a"},
    {"text_after_outer_group_ignored", bytes("{\\rtf1 a}b{c}"), "a"},
    {"unknown_words_ignored", bytes("{\\rtf1 a\\foo b\\bar-12 c\\zz99999999999999999999 d}"), "abcd"},
    {"unknown_words_keep_group_text", bytes("{\\rtf1 {\\qwerty a}b}"), "ab"},
    {"starred_destination_skipped", bytes("{\\rtf1 a{\\*\\generator Writer 1.0;}b}"), "ab"},
    {"starred_skips_nested_groups", bytes("{\\rtf1 a{\\*\\x {b}{{c}}\\par}d}"), "ad"},
    {"known_destinations_skipped",
     bytes("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\header h}{\\footer f}"
           "{\\*\\generator g}a}"),
     "a"},
    {"upr_shows_only_unicode_text",
     bytes("{\\rtf1 a{\\upr{\\'cf\\'f0}{\\*\\ud{\\u1055?\\u1088?}}}b{\\*\\ud c}}"), "aПрb"},
    {"hidden_text_not_shown", bytes("{\\rtf1 a{\\v hidden\\u1055?\\tab}b\\v c\\v0 d\\v e\\plain f}"), "abdf"},
    {"field_shows_its_result",
     bytes("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}"), "link"},
    {"control_symbols", bytes("{\\rtf1 \\{\\}\\\\\\~\\-\\_}"), "{}\\\xc2\xa0\xc2\xad\xe2\x80\x91"},
    {"paragraph_line_and_tab", bytes("{\\rtf1 one\\par two\\line three\\tab four}"),
     "one\ntwo\xe2\x80\xa8three\tfour"},
    {"trailing_par_adds_no_paragraph", bytes("{\\rtf1 one\\par}"), "one"},
    {"empty_paragraphs_kept", bytes("{\\rtf1 one\\par\\par two\\par\\par}"), "one\n\ntwo\n"},
    {"backslash_newline_is_par", bytes("{\\rtf1 a\\\nb}"), "a\nb"},
    {"raw_line_ends_ignored", bytes("{\\rtf1 on\r\ne\rtw\no}"), "onetwo"},
    {"raw_tab_is_tab", bytes("{\\rtf1 a\tb}"), "a\tb"},
    {"raw_control_bytes_dropped", QByteArray("{\\rtf1 a\x01\x00" "b}", 12), "ab"},
    // Cells and rows outside any table read as a reader without tables
    // shows them.
    {"cells_outside_tables_are_tabs", bytes("{\\rtf1 a\\cell b\\cell\\row c}"), "a\tb\t\nc"},
    {"cr_and_lf_bytes_end_paragraphs", bytes("{\\rtf1 a\\'0d\\'0ab\\'0dc\\'0a\\'0ad}"), "a\nb\nc\n\nd"},
    {"damaged_hex_fallback_leaves_no_question_mark", bytes("{\\rtf1 a\\u1055\\'?b\\u1088\\'z c}"), "aПbрz c"},
    {"page_fields_without_result_show_1",
     bytes("{\\rtf1 p{\\field{\\*\\fldinst PAGE}{\\fldrslt}}/{\\field{\\*\\fldinst { NUMPAGES }}}"
           "\\chpgn{\\field{\\*\\fldinst DATE}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}"),
     "p1/117"},
    {"special_characters", bytes("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}"),
     "\xe2\x80\x94\xe2\x80\x93\xe2\x80\xa2\xe2\x80\x98\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d"},
    {"urtf_signature", bytes("{\\urtf1 text}"), "text"},
    // Code pages.
    {"ansicpg_1251", bytes("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}"), "При"},
    {"no_code_page_is_1252", bytes("{\\rtf1 \\'e9}"), "é"},
    {"unknown_ansicpg_keeps_1252", bytes("{\\rtf1\\ansicpg99999 \\'e9}"), "é"},
    {"raw_8bit_bytes_use_code_page", bytes("{\\rtf1\\ansicpg1251 \xcf\xf0\xe8}"), "При"},
    {"font_charset_over_ansicpg",
     bytes("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
           "\\f0\\'e0\\f1\\'e0}"),
     "àа"},
    {"charset_0_is_1252", bytes("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}}\\f0\\'e0}"), "à"},
    {"charset_238_is_1250", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset238 A;}}\\f0\\'b9}"), "ą"},
    {"charset_161_is_1253", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset161 A;}}\\f0\\'e1}"), "α"},
    {"charset_1_is_document_page", bytes("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 A;}}\\f0\\'e0}"), "а"},
    {"unknown_symbol_font_in_private_use", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Marlett;}}\\f0 a\\'b7}"),
     "a\xef\x82\xb7"},
    {"deff_font_decides_without_f",
     bytes("{\\rtf1\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\'e0}"), "а"},
    {"charset_scoped_to_group",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0{\\f1\\'e0}\\'e0}"), "аà"},
    {"ansicpg_10000_mac_roman", bytes("{\\rtf1\\ansi\\ansicpg10000 \\'d2Hi\\'d3 \\'d5}"), "“Hi” ’"},
    {"mac_is_mac_roman", bytes("{\\rtf1\\mac \\'d5\\'a5\\'c9}"), "’•…"},
    {"mac_ansi_charset_is_mac_roman",
     bytes("{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset0 Times;}}\\f0\\'d5}"), "’"},
    {"charset_77_is_mac_roman",
     bytes("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Helvetica;}}\\f0\\'d5}"), "’"},
    {"charset_89_is_mac_cyrillic",
     bytes("{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset89 Cyr;}}\\f0\\'8f\\'f0\\'e8}"), "При"},
    {"pc_is_437", bytes("{\\rtf1\\pc \\'82\\'b3\\'d0}"), "é│╨"},
    {"pca_is_850", bytes("{\\rtf1\\pca \\'82\\'d0}"), "éð"},
    // Double-byte code pages: a lead byte and its trail byte are one character.
    {"ansicpg_932_pairs", bytes("{\\rtf1\\ansi\\ansicpg932 \\'82\\'b1\\'82\\'ea\\'82\\'cd}"), "これは"},
    {"trail_byte_as_plain_text", bytes("{\\rtf1\\ansicpg932 \\'83@x}"), "ァx"},
    {"trail_bytes_escaped", bytes("{\\rtf1\\ansicpg932 \\'83\\\\\\'83\\'5c\\'83\\{\\'83\\}}"), "ソソボマ"},
    {"pair_across_line_break", bytes("{\\rtf1\\ansicpg932 \\'82\r\n\\'a0}"), "あ"},
    {"raw_pairs", bytes("{\\rtf1\\ansicpg932 \x82\xa0\x83\x5c\x5c\x8a\xbf\x8e\x9a}"), "あソ漢字"},
    {"single_byte_kana", bytes("{\\rtf1\\ansicpg932 \\'b1\\'b2a}"), "ｱｲa"},
    {"lone_lead_before_group_end", bytes("{\\rtf1\\ansicpg932 {\\'82}b}"), "\xef\xbf\xbd" "b"},
    {"lone_lead_before_group_start", bytes("{\\rtf1\\ansicpg932 \\'82{b}}"), "\xef\xbf\xbd" "b"},
    {"lone_lead_before_control_word", bytes("{\\rtf1\\ansicpg932 \\'82\\par x}"), "\xef\xbf\xbd\nx"},
    {"lone_lead_before_unicode", bytes("{\\rtf1\\ansicpg932 \\'82\\u12354?x}"), "\xef\xbf\xbdあx"},
    {"lone_lead_before_bad_trail", bytes("{\\rtf1\\ansicpg932 \\'82 x\\'82\\'0d\\'82\\tab}"),
     "\xef\xbf\xbd x\xef\xbf\xbd\xef\xbf\xbd\t"},
    // 0x85 leads no character of 932; the byte after it starts the next one.
    {"unassigned_pair_reads_trail_again", bytes("{\\rtf1\\ansicpg932 \\'85\\'82\\'a0}"), "\xef\xbf\xbdあ"},
    {"lone_lead_at_end", bytes("{\\rtf1\\ansicpg932 a\\'82"), "a\xef\xbf\xbd"},
    {"lone_lead_in_hidden_text", bytes("{\\rtf1\\ansicpg932 {\\v\\'82}x}"), "x"},
    {"charset_128_over_ansicpg",
     bytes("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}}"
           "\\f0\\'82\\f1\\'82\\'a0}"),
     "‚あ"},
    {"ansi_charset_over_ansicpg_932",
     bytes("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Mincho;}}"
           "\\f0\\'e9\\f1\\'82\\'a0}"),
     "éあ"},
    {"ansicpg_936_gbk", bytes("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4\\'80}"), "中文€"},
    {"charset_134_gbk", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\'d6\\'d0}"), "中"},
    {"charset_136_big5",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0\\'a4\\'a4\\'a4\\'e5}"), "中文"},
    {"charset_129_hangul",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset129 Gulim;}}\\f0\\'c7\\'d1\\'b1\\'b9}"), "한국"},
    {"charset_130_johab",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset130 Johab;}}\\f0\\'88\\'61\\'d0\\'65}"), "가한"},
    {"cpg_over_charset", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg936 SimSun;}}\\f0\\'d6\\'d0}"), "中"},
    {"uc2_skips_both_bytes", bytes("{\\rtf1\\ansicpg932\\uc2 \\u12354\\'82\\'a0\\u12356\\'82\\'a2x}"), "あいx"},
    // Each \'hh of a fallback counts as one, so \uc1 leaves a trail byte
    // to be read on its own (0xA0 is no character of 932).
    {"uc1_skips_one_byte", bytes("{\\rtf1\\ansicpg932\\uc1 \\u12354\\'82\\'a0x}"), "あ\xef\xbf\xbdx"},
    // Symbol fonts.
    {"symbol_font_bullet", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\'b7}"), "•"},
    {"symbol_font_greek_and_mathematics",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 abgW 1\\'a3\\'b9\\'ce\\'f2\\\\\\'a5}"),
     "αβγΩ 1≤≠∈∫∴∞"},
    {"symbol_font_without_a_character", bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\'80\\'f0}"),
     "\xef\x82\x80\xef\x83\xb0"},
    {"symbol_font_in_unicode",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\u61623\\'b7\\u-3999?}"), "•α"},
    {"symbol_font_known_by_name",
     bytes("{\\rtf1{\\fonttbl{\\f0\\froman Symbol;}{\\f1\\fcharset0 symbol;}}\\f0\\'b7\\f1 p}"),
     "•π"},
    {"symbol_name_in_a_real_charset",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Symbol;}}\\f0 a\\'e0\\u61623?}"),
     "aа\xef\x82\xb7"},
    {"wingdings_bullets",
     bytes("{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset2 Wingdings;}}\\f0 l\\'a7\\'d8\\'fcJv\\u61550?z\\'80}"),
     "●▪➢✓☺❖■z\xef\x82\x80"},
    {"symbol_list_text",
     bytes("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}"
           "\\f0{\\listtext\\pard\\plain\\f3 \\'b7\\tab}Item}"),
     "•\tItem"},
    // Nested tables: each cell's paragraphs are blocks of their own, after
    // the empty block the document keeps before every table.
    {"nested_table",
     bytes("{\\rtf1\\pard\\intbl Outer\\cell\\pard\\intbl\\itap2 N1\\nestcell N2\\nestcell"
           "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
           "\\pard\\intbl\\itap1\\cell\\row\\pard After}"),
     "\nOuter\n\nN1\nN2\n\nAfter"},
    {"text_in_nested_table_properties",
     bytes("{\\rtf1 {\\*\\nesttableprops\\trowd\\cellx1000 Name\\nestcell\\nestrow}After}"),
     "Name\t\nAfter"},
    {"nested_table_properties_in_skipped_group",
     bytes("{\\rtf1 a{\\*\\x{\\*\\nesttableprops b\\nestrow}}c}"), "ac"},
    // A cell ended after \pard has dropped the paragraph's table level is a
    // cell of the table still open; text after it is outside the table.
    {"cell_after_pard_in_an_open_table",
     bytes("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\row\\pard\\cell b\\cell\\row\\pard c}"),
     "\na\n\nb\t\nc"},
    // A cell's last paragraph is empty only if it was begun (\pard): the
    // \par that pandoc writes before each \cell adds none.
    {"empty_last_paragraph_of_a_cell",
     bytes("{\\rtf1\\trowd\\cellx1000\\pard\\intbl a\\par\\pard\\intbl\\cell\\row}"), "\na\n\n"},
    {"pandoc_cell_par_adds_no_paragraph",
     bytes("{\\rtf1\\trowd\\cellx1000{\\intbl{\\pard a\\par}\n\\cell}\\intbl\\row}"), "\na\n"},
    {"no_nested_tables_text_skipped", bytes("{\\rtf1 a{\\nonesttables b\\par}{\\*\\nonesttables c}d}"), "ad"},
    // Old-style numbering makes list items: the number formatted for readers
    // without lists, in {\pntext ...}, is shown only where the paragraph has
    // no numbering the reader knows.
    {"pntext_not_shown_in_numbered_paragraphs",
     bytes("{\\rtf1 {\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}First\\par"
           "{\\pntext 2.\\tab}{\\pn\\pnlvlbody\\pndec{\\pntxtb (}{\\pntxta )}}Second}"),
     "First\nSecond"},
    {"list_text_shown_without_a_known_list",
     bytes("{\\rtf1 {\\pntext 1.\\tab}First\\par {\\listtext 2.\\tab}\\ls9 Second}"), "1.\tFirst\n2.\tSecond"},
    {"numbering_groups_without_star",
     bytes("{\\rtf1 {\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
           "{\\pnseclvl9 \\pnlcrm{\\pntxtb (}{\\pntxta )}}{\\pntxtb *}{\\pntxta .}{\\pnlvl3 a}{\\pnlvlblt b}"
           "{\\pnlvlbody c}{\\pnlvlcont d}{\\*\\pnseclvl2 e}x}"),
     "x"},
    {"numbering_words_inside_text_are_no_groups", bytes("{\\rtf1 {\\b a\\pnlvlbody b}c\\pntxta d}"), "abcd"},
    {"filter_setting_skipped", bytes("{\\rtf1 {\\wgrffmtfilter 2450}x}"), "x"},
    // \uN and its fallback.
    {"unicode_with_fallback", bytes("{\\rtf1\\uc1 \\u1055?\\u1088?}"), "Пр"},
    {"uc_default_is_one", bytes("{\\rtf1 \\u1055?x}"), "Пx"},
    {"uc2_hex_counts_one_each", bytes("{\\rtf1\\uc2 \\u1055\\'cf\\'cfx}"), "Пx"},
    {"uc0_skips_nothing", bytes("{\\rtf1\\uc0 \\u1055 x}"), "Пx"},
    {"uc_scoped_to_group", bytes("{\\rtf1 {\\uc2 \\u1055??}\\u1088?x}"), "Прx"},
    {"skipping_stops_at_brace", bytes("{\\rtf1\\uc3 \\u1055{x}y}"), "Пxy"},
    {"skipping_stops_at_closing_brace", bytes("{\\rtf1 {\\uc3 \\u1055}xyz}"), "Пxyz"},
    {"control_word_is_one_fallback", bytes("{\\rtf1 \\u8212\\emdash x}"), "—x"},
    {"fallback_bin_counts_one", bytes("{\\rtf1 \\u1055\\bin2 xyz}"), "Пz"},
    {"negative_unicode", bytes("{\\rtf1 \\u-28224?}"), "\xe9\x87\x80"},
    {"surrogate_pair_joined", bytes("{\\rtf1 \\u-10179?\\u-8704?}"), "😀"},
    {"lone_high_surrogate", bytes("{\\rtf1 \\u-10179?x}"), "\xef\xbf\xbdx"},
    {"high_surrogate_at_end", bytes("{\\rtf1 x\\u-10179?}"), "x\xef\xbf\xbd"},
    {"two_high_surrogates", bytes("{\\rtf1 \\u55357?\\u55357?\\u56832?}"), "\xef\xbf\xbd😀"},
    {"lone_low_surrogate", bytes("{\\rtf1 \\u-8704?x}"), "\xef\xbf\xbdx"},
    {"unicode_out_of_range", bytes("{\\rtf1 \\u70000?\\u-40000?}"), "\xef\xbf\xbd\xef\xbf\xbd"},
    {"unicode_paragraph_separator", bytes("{\\rtf1 a\\u8233?b}"), "a\nb"},
    {"unicode_frame_markers_not_structure", bytes("{\\rtf1 a\\u-560?\\u-559?b}"),
     "a\xef\xbf\xbd\xef\xbf\xbd" "b"},
    {"unicode_control_characters_dropped", bytes("{\\rtf1 a\\u1?\\u13?\\u10?b\\u9?c}"), "ab\tc"},
    // \bin.
    {"bin_data_skipped", bytes("{\\rtf1 a\\bin3 {}\\b}"), "ab"},
    {"bin_longer_than_data", bytes("{\\rtf1 a\\bin999999 xyz"), "a"},
    {"bin_saturated_count", bytes("{\\rtf1 a\\bin99999999999999999999 xyz}"), "a"},
    {"bin_negative_count", bytes("{\\rtf1 a\\bin-5 x}"), "ax"},
    // Limits.
    {"overlong_control_word_ignored",
     QByteArray("{\\rtf1 a\\") + QByteArray(100, 'x') + QByteArray(" b}"), "ab"},
    {"overlong_word_is_one_fallback",
     QByteArray("{\\rtf1 \\u1055\\") + QByteArray(100, 'x') + QByteArray(" b}"), "Пb"},
    {"hex_with_one_digit", bytes("{\\rtf1\\ansicpg1251 \\'4"), ""},
    {"hex_without_digits", bytes("{\\rtf1 \\'zz}"), "zz"},
};

// Puts the case's name in the test's name, such as Cases/RtfReaderText.ShowsText/pc_is_437, so
// that a single row can be run with --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Formats, described as in documentdescription.h.
struct FormatCase {
  const char* name;
  // A C string, so a case here cannot contain a zero byte.
  const char* rtf;
  const char* description;
};

class RtfReaderFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RtfReaderFormat, KeepsFormatting) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(describeRtf(QByteArray(c.rtf)), QString::fromUtf8(c.description));
}

// Opens the document's outer group and leaves it open, so each case that starts with this has to
// end with its own "}". It names no \deff, and text without \f is expected in font 0, Arial. There
// is no colour table either; cases that need one add it straight after.
#define FONTS "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"

// \fs counts half points: 21 is 10.5 pt, and 0 or a negative size becomes 1 pt. Colour parts are
// clamped to 0..255, so \red999\green-4 gives #ff0000. \cfN counts entries from 0, where an empty
// first entry is the automatic colour; without it \cf0 is the first real colour. An index beyond
// the table falls back to automatic. A paragraph takes the alignment in force at its \par: \qr
// just before it still moves the text to the right, while \qc in a group that closes before \par
// has no effect.
const FormatCase kFormatCases[] = {
    {"styles_toggle_and_scope", FONTS "\\fs20 a\\b b\\b0 c{\\i d}e}",
     "[Arial/10//]a[Arial/10/b/]b[Arial/10//]c[Arial/10/i/]d[Arial/10//]e"},
    {"plain_resets_to_deff_12pt", "{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f0\\fs40\\b\\i\\ul x\\plain y}",
     "[A/20/biu/]x[B/12//]y"},
    {"underline_kinds", FONTS "\\ulw a\\ulnone b\\uld c\\ul0 d\\uldb e\\ulwave f}",
     "[Arial/12/u/]a[Arial/12//]b[Arial/12/u/]c[Arial/12//]d[Arial/12/u/]ef"},
    {"underline_colour_is_not_underline", FONTS "\\ulc1 a}", "[Arial/12//]a"},
    {"strike_forms", FONTS "\\strike a\\strike0 b\\striked1 c}", "[Arial/12/s/]a[Arial/12//]b[Arial/12/s/]c"},
    {"size_half_points", FONTS "\\fs21 a\\fs72 b}", "[Arial/10.5//]a[Arial/36//]b"},
    {"size_clamped", FONTS "\\fs0 a\\fs-8 b\\fs99999999999 c}", "[Arial/1//]ab[Arial/1638//]c"},
    {"font_switch", FONTS "\\f1 a\\f0 b}", "[Courier New/12//]a[Arial/12//]b"},
    {"unknown_font_is_deff", FONTS "\\f7 a}", "[Arial/12//]a"},
    {"font_table_without_groups",
     "{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier New;}\\f1 x}", "[Courier New/12//]x"},
    {"font_name_without_falt_and_panose",
     "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0{\\*\\panose 02020603050405020304}Times New Roman"
     "{\\*\\falt Times};}}\\f0 x}",
     "[Times New Roman/12//]x"},
    {"font_name_without_semicolon", "{\\rtf1{\\fonttbl{\\f0 Arial}}\\f0 x}", "[Arial/12//]x"},
    {"font_name_in_double_byte_charset",
     "{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\\f0 x}",
     "[ＭＳ 明朝/12//]x"},
    {"symbol_font_keeps_its_family", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1\\'b7\\f0 x}",
     "[Symbol/12//]•[Arial/12//]x"},
    {"font_name_in_its_charset", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}\\f0 x}",
     "[Ариал/12//]x"},
    {"colours", FONTS "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"
     "\\cf1 r\\cf2 k\\cf0 a\\cf9 o}",
     "[Arial/12//#ff0000]r[Arial/12//#000000]k[Arial/12//]ao"},
    {"colour_table_without_automatic_entry", FONTS "{\\colortbl\\red0\\green128\\blue0;}\\cf0 g}",
     "[Arial/12//#008000]g"},
    {"colour_component_clamped", FONTS "{\\colortbl;\\red999\\green-4\\blue0;}\\cf1 g}",
     "[Arial/12//#ff0000]g"},
    {"alignment", FONTS "\\qc a\\par\\pard b\\par\\qr c\\par\\qj d}",
     "<c>[Arial/12//]a\n[Arial/12//]b\n<r>[Arial/12//]c\n<j>[Arial/12//]d"},
    {"alignment_at_paragraph_end", FONTS "a\\qr\\par\\pard{\\qc b}\\par}", "<r>[Arial/12//]a\n[Arial/12//]b"},
    {"pard_keeps_character_format", FONTS "\\b\\qc a\\par\\pard b}", "<c>[Arial/12/b/]a\n[Arial/12/b/]b"},
    {"empty_paragraph_keeps_mark_format", FONTS "\\f1\\fs40\\b\\par\\plain x}", "[Courier New/20/b/]\n[Arial/12//]x"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A paragraph's mark takes the character format in force where the
// paragraph's first text begins, which need not be that text's: the number
// of a list item whose list is not known shows in the number's own format.
struct MarkCase {
  const char* name;
  const char* rtf;
  // One line for each block, including the empty block that stands before a table and the blocks
  // inside its cells.
  const char* marks;
};

class RtfReaderMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(RtfReaderMarks, EachParagraphKeepsItsMarkFormat) {
  const MarkCase& c = GetParam();
  QTextDocument document;
  // What a mark without a format of its own shows (the empty block before a
  // table): the same on every machine.
  document.setDefaultFont(QFont(QStringLiteral("Tahoma"), 9));
  // The default font set above has to survive the load: the first line of after_a_table expects it
  // as Tahoma/9.
  readRtf(QByteArray(c.rtf), document);
  EXPECT_EQ(describeMarks(document), QString::fromUtf8(c.marks));
}

// In first_text_in_a_group the second mark is bold although the paragraph ends with a plain "c",
// and the third has \i from outside its group and \f1 from inside. \pard resets the paragraph but
// not the characters, so one \fs40 makes the marks of b, c and d all 20 pt. In the case with
// unknown lists the numbers are bold or 20 pt Courier New, yet the marks stay Arial 12.
const MarkCase kMarkCases[] = {
    {"first_text_in_a_group", FONTS "a\\par{\\b b}c\\par\\i{\\f1 d}}",
     "[Arial/12//]\n[Arial/12/b/]\n[Courier New/12/i/]"},
    {"unknown_list_numbers_in_their_own_format",
     FONTS "a\\par\\pard{\\listtext\\b 1.\\tab}x\\par\\pard{\\listtext\\f1\\fs40 2.\\tab}y\\par}",
     "[Arial/12//]\n[Arial/12//]\n[Arial/12//]"},
    {"size_and_alignment_change", FONTS "\\qc a\\par\\pard\\fs40 b\\par\\qr c\\par\\pard d}",
     "[Arial/12//]\n[Arial/20//]\n[Arial/20//]\n[Arial/20//]"},
    {"around_empty_paragraphs", FONTS "a\\par\\b\\par\\par\\plain b}",
     "[Arial/12//]\n[Arial/12/b/]\n[Arial/12/b/]\n[Arial/12//]"},
    {"after_a_table", FONTS "\\trowd\\cellx1000\\intbl t\\cell\\row\\pard\\b a\\par\\f1 b}",
     "[Tahoma/9//]\n[Arial/12//]\n[Arial/12/b/]\n[Courier New/12/b/]"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderMarks, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that called itself for each group would run out of stack at these depths. The "z" also
// checks the counting: if levels beyond some limit were not counted, the surplus closing braces
// would end the outer group early and the "z" after them would be ignored.
TEST(RtfReader, DeepNestingReadsWithoutRecursion) {
  for (int depth : {100000, 1000000}) {
    SCOPED_TRACE(depth);
    const QByteArray rtf = "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + "z}";
    QTextDocument document;
    readRtf(rtf, document);
    EXPECT_EQ(blockText(document), QStringLiteral("adeepz"));
  }
}

// None of the 300000 groups is closed, so the end of the data has to finish the document and keep
// the text of the innermost group.
TEST(RtfReader, DeepNestingCutOffLoadsItsText) {
  const QByteArray rtf = "{\\rtf1 a" + QByteArray(300000, '{') + "b";
  EXPECT_EQ(textOfRtf(rtf), QStringLiteral("ab"));
}

// 5000 entries are more than the reader keeps in either table. Entry 100 has to work and entry
// 4999 has to act like one that was never defined.
TEST(RtfReader, TablesStopGrowingAtTheirLimits) {
  QByteArray rtf = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 5000; ++i)
    rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
  rtf += "}{\\colortbl";
  // No empty entry comes first, so entry i is the i-th colour counted from 0. Entry 100 has red
  // 100, which is 64 in hexadecimal, hence #640102 below. The remainder keeps red within a byte;
  // entry 4999 would be red 135 if it were kept.
  for (int i = 0; i < 5000; ++i)
    rtf += "\\red" + QByteArray::number(i % 256) + "\\green1\\blue2;";
  rtf += "}\\f100\\cf100 a\\f4999\\cf4999 b}";
  // Font 4999 falls back to the default font F0, and colour 4999 to the automatic colour, which is
  // written as nothing.
  EXPECT_EQ(describeRtf(rtf), QStringLiteral("[F100/12//#640102]a[F0/12//]b"));

  const QByteArray longName = "{\\rtf1{\\fonttbl{\\f0 " + QByteArray(1000, 'n') + ";}}\\f0 x}";
  QTextDocument document;
  readRtf(longName, document);
  // The name of 1000 characters is cut to 256. value(0) returns an empty string when no family is
  // set, so that case fails the comparison instead of reading past the list.
  EXPECT_EQ(document.begin().begin().fragment().charFormat().fontFamilies().toStringList().value(0).size(), 256);
}

TEST(RtfReader, ReplacesContentAndLeavesNoUndoStep) {
  QTextDocument document;
  document.setPlainText(QStringLiteral("old"));
  // setPlainText clears the undo history, so an edit through a cursor is needed to have a step
  // that can be undone.
  QTextCursor(&document).insertText(QStringLiteral("typed"));
  // Without a step to lose, the check after the load would pass whatever readRtf did.
  ASSERT_TRUE(document.isUndoAvailable());
  readRtf("{\\rtf1 new}", document);
  EXPECT_EQ(blockText(document), QStringLiteral("new"));
  EXPECT_FALSE(document.isUndoAvailable());
  // Turning undo off is one way to empty the history in Qt. It has to be on again after the load,
  // or later typing could not be undone.
  EXPECT_TRUE(document.isUndoRedoEnabled());
}

TEST(RtfReader, CodePagesSymbolsAndTablesAtEveryCutOff) {
  // Cut off anywhere, between a lead byte and its trail byte too, the
  // document loads what came before.
  const QByteArray rtf(
      "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c;}{\\f1\\fcharset2 Symbol;}"
      "{\\f2\\fcharset134 S;}}\\uc2\\f0 \\u12354\\'82\\'a0\\'83\\\\\\'83@\xe0\x40\\'82{\\'82}"
      "\\f1 a\\'b7\\u61623??{\\pntext 1.}{\\pnseclvl1{\\pntxta .}}\\f2\\'d6\\'d0 x\\nestcell"
      "{\\*\\nesttableprops\\nestrow}{\\nonesttables y}\\'82}");
  // n runs from the empty input up to and including the whole document, hence <=.
  for (qsizetype n = 0; n <= rtf.size(); ++n) {
    QTextDocument document;
    EXPECT_NO_THROW(readRtf(rtf.left(n), document));
  }
  EXPECT_EQ(textOfRtf(rtf), QStringLiteral("あソァ漾\uFFFD\uFFFDα••1.中 x\t\n\uFFFD"));
  EXPECT_EQ(textOfRtf(rtf.left(rtf.indexOf("\\'a0"))), QStringLiteral("あ"));
  // Adding 4 keeps \'83 and drops the "@", so a real lead byte is the last thing in the data and
  // shows as U+FFFD.
  EXPECT_EQ(textOfRtf(rtf.left(rtf.indexOf("\\'83@") + 4)), QStringLiteral("あソ\uFFFD"));
}

TEST(RtfReader, EveryByteAfterALeadByte) {
  // Whatever follows a lead byte, nothing is lost but the pair's own bytes.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // \'hh takes two digits, so 10 has to be written "0a" and not "a".
    const QByteArray hex = QByteArray::number(b, 16).rightJustified(2, '0');
    // Each value is tried both escaped and raw, since the reader meets them by different paths:
    // one through a control symbol, the other as plain data.
    for (const QByteArray& trail : {"\\'" + hex, QByteArray(1, char(b))}) {
      // Written as they are, a backslash, a closing brace and line ends are
      // syntax, not bytes.
      if (trail.size() == 1 && (b == '\\' || b == '}' || b == '\r' || b == '\n'))
        continue;
      // What the pair itself shows depends on b, so only the end is compared. If the reader lost
      // its place and took D6 as a trail byte, D0 would pair with "z" and both expected characters
      // would vanish. A raw "{" can stay in the loop: it opens a group that is not closed, and the
      // text in it still shows.
      const QString text = textOfRtf("{\\rtf1\\ansicpg936 \\'81" + trail + "\\'d6\\'d0z}");
      EXPECT_TRUE(text.endsWith(QStringLiteral("中z"))) << trail.toHex().toStdString();
    }
  }
}

TEST(RtfReader, ArbitraryBytesNeverThrow) {
  // Every prefix of a document with all the features exercises each cut-off
  // point of the state machine.
  const QByteArray rtf(
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204{\\*\\panose 00}Arial;}}"
      "{\\colortbl;\\red1\\green2\\blue3;}\\uc2\\pard\\qc{\\b\\cf1 \\u1055\\'cf\\'cf}\\bin2 xy"
      "\\u-10179??\\u-8704??\\par{\\*\\x{y}}\\'e0\xe0}");
  // Includes the whole document as the last step, and n = 0 as input without even a signature.
  for (qsizetype n = 0; n <= rtf.size(); ++n) {
    QTextDocument document;
    EXPECT_NO_THROW(readRtf(rtf.left(n), document));
  }
  // The \bin2 bytes "xy" and the starred group leave nothing behind. The two surrogate halves join
  // although each is followed by its two fallback characters, and the escaped and the raw E0 are
  // the same letter in 1251.
  EXPECT_EQ(textOfRtf(rtf), QStringLiteral("П😀\nаа"));
}

// Rows whose boundaries are mostly the same: the grid is made of every
// boundary of every row (the fuzzer found boundaries past the first 63
// left out, and cells placed beyond the table's last column).
TEST(RtfReader, TableGridHoldsEveryRowsBoundaries) {
  QByteArray rtf("{\\rtf1 ");
  for (int row = 0; row < 2; ++row) {
    rtf += "\\trowd";
    // Row 0 has boundaries at 100, 200 and so on to 4000. Row 1 shares the first 30 and has its
    // last ten at 4100 to 5000, so the rows have 80 boundaries together but only 50 different
    // ones. Counted with the repeats, 4100 is the 71st, which is why a list that stops at 63
    // entries would miss the end of row 1.
    for (int cell = 0; cell < 40; ++cell)
      rtf += "\\cellx" + QByteArray::number(100 * (cell + 1) + (row == 1 && cell >= 30 ? 1000 : 0));
    // One \cell for each \cellx of the row, with a text that names its row and column so that a
    // misplaced or lost cell can be told from the output.
    for (int cell = 0; cell < 40; ++cell)
      rtf += "\\pard\\intbl r" + QByteArray::number(row) + "c" + QByteArray::number(cell) + "\\cell";
    rtf += "\\row";
  }
  rtf += "\\pard after}";
  const QString text = textOfRtf(rtf);
  // The last cell of row 1 ends at the highest boundary, so it is the first to go if the grid is
  // too narrow.
  EXPECT_TRUE(text.contains(QStringLiteral("r1c39"))) << text.toStdString();
  // The paragraph after \pard has to follow the table, not be drawn into its last cell.
  EXPECT_TRUE(text.endsWith(QStringLiteral("after")));
}

// A list level's text may hold a tab after the number: it is text, not the
// place of a number.
TEST(RtfReader, ListLevelTextKeepsATabAfterTheNumber) {
  QTextDocument document;
  // The paragraph finds its level by \ls1, which names the override that points to list 1. The
  // level text starts with its length, 4: the place of the number for level 0 (\'00), ")", "." and
  // the tab. A tab is character 9, just above the values 0 to 8 that stand for level numbers, so
  // it has to be kept as it is.
  readRtf("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00).\\tab ;}}\\listid1}}"
          "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 item\\par}",
          document);
  const QTextList* list = document.begin().textList();
  // textList() is null for a paragraph outside lists, so the test stops here rather than use it
  // below.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemText(document.begin()), QStringLiteral("1).\t"));
}

}  // namespace
