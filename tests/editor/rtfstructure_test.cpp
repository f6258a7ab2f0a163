/*
 * Feeds RTF to readRtf and compares what the resulting QTextDocument holds with expected text,
 * with a saved and reopened copy, or with fixed limits. The helpers at the top reduce a document
 * to comparable values: structureOf() to text, tableGeometry() to widths and padding, pictures()
 * to names, kinds, native sizes and bytes. Table-driven cases go through the RtfStructure fixture,
 * which runs each one against its expected structure and again through a save. The tests after it
 * build documents with a cursor or declare extreme sizes. The tests share nothing but the constant
 * picture data.
 */
#include "documentdescription.h"
#include "rtfpictures.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Structure as the reader builds it (tables, lists, pictures, links, super-
// and subscript, text boxes, fields) from documents in the styles real
// writers use and from small pieces of RTF, and as it survives the writer:
// open -> save -> open keeps the structure and the picture bytes, and a
// second save gives the same bytes. Hostile sizes stay bounded.

namespace {

// Tiny pictures: a 4x3 PNG, an 8x4 JPEG, a memory WMF (window 600x300, one
// rectangle) as \wmetafile8 stores it and an EMF with one rectangle.
const std::string kPng =
    "89504e470d0a1a0a0000000d49484452000000040000000308020000003b9639910000001c4944415408d74dc6a1010000080320e6ff"
    "3fcfa824422b40eaccbb05604303031fb712610000000049454e44ae426082";
// Like the other picture constants this is hex text and serves twice: pasted as it is into a \pict
// group, and turned into bytes with fromHex where a test compares what was stored.
const std::string kJpeg =
    "ffd8ffe000104a46494600010100000100010000ffdb004300281c1e231e19282321232d2b28303c64413c37373c7b585d4964918099"
    "968f808c8aa0b4e6c3a0aadaad8a8cc8ffcbdaeef5ffffff9bc1fffffffaffe6fdfff8ffdb0043012b2d2d3c353c76414176f8a58ca5"
    "f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8ffc00011"
    "080004000803012200021101031101ffc4001500010100000000000000000000000000000004ffc40017100100030000000000000000"
    "000000000000041552ffc4001501010100000000000000000000000000000204ffc4001a110002020300000000000000000000000000"
    "010311135291ffda000c03010002110311003f00aabe3e0047964d9f4548ffd9";
const std::string kWmf =
    "0100090000031d0000000000070000000000050000000b0200000000050000000c022c015802070000001b0422014e020a000a000300"
    "00000000";
const std::string kEmf =
    "01000000580000000000000000000000c7000000630000000000000000000000ab140000550a000020454d4600000100840000000300"
    "0000010000000000000000000000000000008007000038040000fc0100001e0100002b000000180000000a0000000a000000be000000"
    "5a0000000e00000014000000000000001000000014000000";
// A PNG whose header claims 2147483647 x 2147483647 pixels, cut short.
const std::string kDamagedPng = "89504e470d0a1a0a0000000d494844527fffffff7fffffff0802000000deadbeef0000";

// A file that cannot be opened gives an empty array, which the tests using fixtures reject first;
// otherwise a missing file would be read as an empty document. EDITOR_FIXTURES_DIR has to be a
// string literal, since the compiler joins it to the slash.
QByteArray fixture(const std::string& name) {
  QFile file(QStringLiteral(EDITOR_FIXTURES_DIR "/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

std::string structureOf(const QTextDocument& document) { return describeStructure(document).toStdString(); }

// A copy of what a document holds about one picture, so that the lists of two documents can be
// compared with ==. The displayed size is not among the fields; describeStructure shows that one.
struct Picture {
  QString name;
  QString kind;
  int nativeWidth = 0, nativeHeight = 0;
  QByteArray bytes;
  bool operator==(const Picture&) const = default;
};

// gtest calls this when a comparison fails. It gives the byte count in place of the data, so two
// pictures that differ only inside bytes of equal length can print alike.
void PrintTo(const Picture& p, std::ostream* out) {
  *out << p.name.toStdString() << ' ' << p.kind.toStdString() << ' ' << p.nativeWidth << 'x' << p.nativeHeight
       << ' ' << p.bytes.size() << " bytes";
}

// Every picture character in document order, tables included.
std::vector<Picture> pictures(const QTextDocument& document) {
  std::vector<Picture> out;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat())
        continue;
      const QTextImageFormat image = format.toImageFormat();
      // Equal neighbouring image characters share one fragment, so its length is the number of
      // pictures: two copies side by side give a fragment of length 2 and two entries.
      for (int i = 0; i < it.fragment().length(); ++i)
        out.push_back({image.name(), image.property(rtfpictures::KindProperty).toString(),
                       image.intProperty(rtfpictures::NativeWidthProperty),
                       image.intProperty(rtfpictures::NativeHeightProperty),
                       rtfpictures::storedBytes(document, image.name())});
    }
  }
  return out;
}

// One entry per fragment, so equal pictures standing side by side count once here, unlike in
// pictures().
std::vector<QTextImageFormat> imageFormats(const QTextDocument& document) {
  std::vector<QTextImageFormat> out;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        out.push_back(it.fragment().charFormat().toImageFormat());
  return out;
}

// Walks the frame tree and lists a table before the tables inside it. Only a table adds to the
// depth; a plain frame passes its own depth on. With the root at 0, a body table gets 1 and a
// table in one of its cells 2. The pointers belong to the document and are valid only while it
// lives.
void collectTables(QTextFrame* frame, int depth, std::vector<std::pair<QTextTable*, int>>& out) {
  for (QTextFrame* child : frame->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(child);
    if (table)
      out.emplace_back(table, depth + 1);
    collectTables(child, table ? depth + 1 : depth, out);
  }
}

// Every table of the document with how deeply it is nested (1: in the body).
std::vector<std::pair<QTextTable*, int>> tables(const QTextDocument& document) {
  std::vector<std::pair<QTextTable*, int>> out;
  collectTables(document.rootFrame(), 0, out);
  return out;
}

// What describeStructure leaves out of a table: its column widths, padding
// and spacing.
std::string tableGeometry(const QTextDocument& document) {
  std::string out;
  for (const auto& [table, depth] : tables(document)) {
    const QTextTableFormat format = table->format();
    out += "depth " + std::to_string(depth) + " padding " + std::to_string(format.cellPadding()) + " widths";
    // A width is written as its type number and raw value, so a fixed width of 100 comes out as
    // 1:100.000000. A change from fixed to percentage thus shows even if the number stays the
    // same.
    for (const QTextLength& width : format.columnWidthConstraints())
      out += ' ' + std::to_string(int(width.type())) + ':' + std::to_string(width.rawValue());
    out += '\n';
  }
  return out;
}

// Lays the document out, as showing it would.
void layOut(QTextDocument& document) {
  // The width gives the layout something to wrap to. Asking for the size then forces the layout to
  // finish, which Qt may otherwise put off; the size itself is not used.
  document.setTextWidth(800);
  (void)document.documentLayout()->documentSize();
}

// One input and the structure expected from it. Either file or rtf is filled in; bytes() takes the
// file if both are.
struct StructureCase {
  std::string name;
  std::string file;  // a fixture, or empty for `rtf`
  std::string rtf;
  std::string structure;  // UTF-8, as describeStructure shows it

  QByteArray bytes() const { return file.empty() ? QByteArray::fromStdString(rtf) : fixture(file); }
};

void PrintTo(const StructureCase& c, std::ostream* out) { *out << c.name; }

// The expected text has a line per block. A list item shows the running number of its list, the
// style, the level and the marker, as in list2 lower-alpha L2 "a)". A table cell shows
// [row,column] and its span; positions covered by a merged cell get no line, so [0,1 span 1x2] in
// a table of three columns is followed by [1,0]. A cell with several blocks has them indented
// below its heading. A string ending in a newline expects an empty last block.
std::vector<StructureCase> structureCases() {
  // Picture sizes follow from twips: 1440 to the inch at 96 pixels to the inch makes 15 twips a
  // pixel, so \picwgoal1500 is 100 pixels and \pichgoal1125 is 75. With \picscalex50 and
  // \picscaley200 the same picture is 50 by 150. The inline cases are raw strings, so a doubled
  // backslash in a field instruction reaches the reader as two characters, RTF's escape for one
  // backslash.
  return {
      // Documents as the writers save them.
      {"word2016", "word2016_structure.rtf", "",
       "Quarterly plan\n"
       "list1 decimal L1 \"1.\" Collect the data\n"
       "list1 decimal L1 \"2.\" Check it\n"
       "list2 lower-alpha L2 \"a)\" Totals\n"
       "list2 lower-alpha L2 \"b)\" Dates\n"
       "list1 decimal L1 \"3.\" Send the report\n"
       "list3 disc L1 Paper\n"
       "list3 disc L1 Toner\n"
       "Budget:\n"
       "table 3x3 border\n"
       "  [0,0] Item\n"
       "  [0,1 span 1x2] Details\n"
       "  [1,0 span 2x1] Travel\n"
       "  [1,1] Train\n"
       "  [1,2] 120\n"
       "  [2,1] Hotel\n"
       "  [2,2] 340\n"
       "E = mc^{2}, H_{2}O. See <a href=\"https://example.org/\">example.org</a> or the "
       "<a href=\"#_Toc1\">summary</a>.\n"
       "[img pngblip 80x60]\n"
       "Box line one\n"
       "Box line two\n"
       "Page 1"},
      {"word2003", "word2003_structure.rtf", "",
       "Minutes\n"
       "Attendance and notes:\n"
       "table 2x3 border\n"
       "  [0,0 span 1x2] Weekly meeting\n"
       "  [0,2] Room 4\n"
       "  [1,0] Ann, Bob\n"
       "  [1,1] Budget\n"
       "  [1,2]\n"
       "    Figures:\n"
       "    table 2x2 border\n"
       "      [0,0] 2005\n"
       "      [0,1] 41\n"
       "      [1,0] 2006\n"
       "      [1,1] 47\n"
       "\n"
       "Agenda:\n"
       "list1 upper-alpha L1 \"A.\" Scope\n"
       "list2 lower-roman L2 \"(i)\" In\n"
       "list2 lower-roman L2 \"(ii)\" Out\n"
       "list1 upper-alpha L1 \"B.\" Risks\n"
       "Growth: x^{2} + CO_{2}; details in <a href=\"https://example.org/docs#intro\">the docs</a>.\n"
       "[img jpegblip 40x20]"},
      {"word97_wordpad", "word97_structure.rtf", "",
       "Note to file\n"
       "list1 decimal L1 \"1.\" Call the printer\n"
       "list1 decimal L1 \"2.\" Order paper\n"
       "list2 disc L1 Ink\n"
       "list2 disc L1 Staples\n"
       "Old box text\n"
       "Printed on page 1, see the plan:\n"
       "[img wmetafile8 40x20]\n"
       "<a href=\"http://www.example.org/\">www.example.org</a>"},
      {"libreoffice", "libreoffice_structure.rtf", "",
       "Project outline\n"
       "list1 upper-roman L1 \"I.\" Goals\n"
       "list2 decimal L2 \"(1)\" Speed\n"
       "list2 decimal L2 \"(2)\" Size\n"
       "list1 upper-roman L1 \"II.\" Limits\n"
       "list3 disc L1 Alpha\n"
       "list3 disc L1 Beta\n"
       "Costs:\n"
       "table 2x4 border centred\n"
       "  [0,0 span 1x2] Hardware\n"
       "  [0,2 span 1x2] Software\n"
       "  [1,0] 400\n"
       "  [1,1 span 1x2] 250\n"
       "  [1,3] 75\n"
       "Area in m^{2}, water is H_{2}O; see <a href=\"https://example.org/\">the project page</a>.\n"
       "[img emfblip 200x100]\n"
       "Frame text\n"
       "Signed off."},
      {"textedit", "textedit_structure.rtf", "",
       "Shopping\n"
       "list1 decimal L1 \"1.\" Fruit\n"
       "list1 decimal L1 \"2.\" Bread\n"
       "list2 lower-alpha L2 \"a.\" Rye\n"
       "list3 disc L1 Soap\n"
       "list3 disc L1 Salt\n"
       "Area: 12 m^{2}, see <a href=\"https://example.org/shop\">the shop</a>.\n"
       "\n"
       "table 2x2 border\n"
       "  [0,0] Apples\n"
       "  [0,1] 3\n"
       "  [1,0] Pears\n"
       "  [1,1] 5\n"
       "Done."},
      // Pandoc writes list markers as text, and each paragraph of a cell as a
      // group ended by \par before the \cell, which ends no further one.
      {"pandoc", "pandoc_structure.rtf", "",
       "Inventory\n"
       "Water is H_{2}O and the area is m^{2}.\n"
       "See <a href=\"https://example.org/\">the site</a> for prices.\n"
       "•<tab>Pens\n"
       "•<tab>Ink\n"
       "1.<tab>Open the box\n"
       "2.<tab>Count\n"
       "table 3x2 border\n"
       "  [0,0] Item\n"
       "  [0,1] Count\n"
       "  [1,0]\n"
       "    Pens\n"
       "    (blue and red)\n"
       "  [1,1] 12\n"
       "  [2,0] Ink\n"
       "  [2,1] 3\n"
       "The label:\n"
       "[img pngblip 4x3]\n"
       "[img jpegblip 8x4]"},
      {"report", "report_structure.rtf", "",
       "Sales by region\n"
       "Generated 2024-04-02 09:30\n"
       "Source: ledger\n"
       "Filter: none\n"
       "table 6x6\n"
       "  [0,0] Region\n  [0,1] Q1\n  [0,2] Q2\n  [0,3] Q3\n  [0,4] Q4\n  [0,5] Total\n"
       "  [1,0] North\n  [1,1] 1,200.00\n  [1,2] 1,310.50\n  [1,3] 980.00\n  [1,4] 1,045.25\n  [1,5] 4,535.75\n"
       "  [2,0] South\n  [2,1] 800.00\n  [2,2] 845.00\n  [2,3] 910.75\n  [2,4] 1,002.00\n  [2,5] 3,557.75\n"
       "  [3,0] East\n  [3,1] 310.00\n  [3,2] 402.00\n  [3,3] 0.00\n  [3,4] 1,071.00\n  [3,5] 1,783.00\n"
       "  [4,0] West\n  [4,1] -\n  [4,2] -\n  [4,3] -\n  [4,4] -\n  [4,5] 0.00\n"
       "  [5,0 span 1x5] Grand total\n"
       "  [5,5] 9,876.50\n"
       "Page 1 of 1\n"
       "table 1x2\n"
       "  [0,0] Checked by\n"
       "  [0,1]\n"},

      // Tables.
      {"table_between_paragraphs", "",
       R"(Before\par\trowd\clbrdrt\brdrs\brdrw10\cellx1500\clbrdrt\brdrs\brdrw10\cellx3000)"
       R"(\pard\intbl a\cell b\cell\row\trowd\cellx1500\cellx3000\pard\intbl c\cell d\cell\row\pard After\par)",
       "Before\ntable 2x2 border\n  [0,0] a\n  [0,1] b\n  [1,0] c\n  [1,1] d\nAfter"},
      {"table_at_the_end_leaves_an_empty_block", "", R"(Before\par\trowd\cellx1500\pard\intbl x\cell\row)",
       "Before\ntable 1x1\n  [0,0] x\n"},
      {"horizontal_merge", "",
       R"(T\par\trowd\clmgf\cellx1000\clmrg\cellx2000\cellx3000\pard\intbl wide\cell\cell c\cell\row)"
       R"(\trowd\cellx1000\cellx2000\cellx3000\pard\intbl 1\cell 2\cell 3\cell\row\pard E\par)",
       "T\ntable 2x3\n  [0,0 span 1x2] wide\n  [0,2] c\n  [1,0] 1\n  [1,1] 2\n  [1,2] 3\nE"},
      {"vertical_merge", "",
       R"(T\par\trowd\clvmgf\cellx1000\cellx2000\pard\intbl tall\cell a\cell\row)"
       R"(\trowd\clvmrg\cellx1000\cellx2000\pard\intbl\cell b\cell\row)"
       R"(\trowd\clvmrg\cellx1000\cellx2000\pard\intbl\cell c\cell\row\pard E\par)",
       "T\ntable 3x2\n  [0,0 span 3x1] tall\n  [0,1] a\n  [1,1] b\n  [2,1] c\nE"},
      // The grid is the union of the rows' cell boundaries: 2000, 3000, 4000, 6000.
      {"rows_of_different_cell_counts", "",
       R"(T\par\trowd\cellx3000\cellx6000\pard\intbl wide left\cell wide right\cell\row)"
       R"(\trowd\cellx2000\cellx4000\cellx6000\pard\intbl 1\cell 2\cell 3\cell\row\pard E\par)",
       "T\ntable 2x4\n  [0,0 span 1x2] wide left\n  [0,2 span 1x2] wide right\n  [1,0] 1\n  [1,1 span 1x2] 2\n"
       "  [1,3] 3\nE"},
      {"nested_table", "",
       R"(Outer\par\trowd\cellx3000\cellx6000\pard\intbl left\cell)"
       R"(\pard\intbl inner above\par)"
       R"(\pard\intbl\itap2 n1\nestcell n2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
       R"({\nonesttables\par})"
       R"(\pard\intbl\itap1 below\cell\trowd\cellx3000\cellx6000\row\pard After\par)",
       "Outer\ntable 1x2\n  [0,0] left\n  [0,1]\n    inner above\n    table 1x2\n      [0,0] n1\n      [0,1] n2\n"
       "    below\nAfter"},
      {"table_alignment", "",
       R"(T\par\trowd\trqc\cellx1000\pard\intbl c\cell\row\pard between\par)"
       R"(\trowd\trqr\cellx1000\pard\intbl r\cell\row\pard E\par)",
       "T\ntable 1x1 centred\n  [0,0] c\nbetween\ntable 1x1 right\n  [0,0] r\nE"},

      // Lists.
      {"list_levels_restart_after_a_shallower_item", "",
       R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;})"
       R"({\levelnumbers\'01;}}{\listlevel\levelnfc4\levelstartat1{\leveltext\'02\'01);}{\levelnumbers\'01;}})"
       R"(\listid7}}{\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}})"
       R"({\listtext 1.\tab}\pard\ls1 one\par{\listtext a)\tab}\pard\ls1\ilvl1 x\par)"
       R"({\listtext 2.\tab}\pard\ls1 two\par{\listtext a)\tab}\pard\ls1\ilvl1 y\par\pard plain\par)",
       "list1 decimal L1 \"1.\" one\nlist2 lower-alpha L2 \"a)\" x\nlist1 decimal L1 \"2.\" two\n"
       "list3 lower-alpha L2 \"a)\" y\nplain"},
      {"list_prefix_and_suffix", "",
       R"({\*\listtable{\list\listtemplateid2{\listlevel\levelnfc2\levelstartat1{\leveltext\'03(\'00);})"
       R"({\levelnumbers\'02;}}\listid9}{\list\listtemplateid3{\listlevel\levelnfc3\levelstartat1)"
       R"({\leveltext\'02\'00:;}{\levelnumbers\'01;}}\listid10}}{\*\listoverridetable)"
       R"({\listoverride\listid9\listoverridecount0\ls1}{\listoverride\listid10\listoverridecount0\ls2}})"
       R"(\pard\ls1{\listtext (i)\tab}a\par{\listtext (ii)\tab}b\par\pard\ls2{\listtext A:\tab}c\par)",
       "list1 lower-roman L1 \"(i)\" a\nlist1 lower-roman L1 \"(ii)\" b\nlist2 upper-alpha L1 \"A:\" c"},
      {"list_text_kept_for_an_unknown_list", "", R"({\listtext 1.\tab}\pard\ls5 Orphan\par)",
       "1.<tab>Orphan"},
      {"old_numbering", "",
       R"({\pntext 1.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}one\par)"
       R"({\pntext 2.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}two\par)"
       R"(\pard{\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}dot\par)"
       R"(\pard{\pntext I.\tab}{\*\pn\pnlvl1\pnucrm\pnstart1{\pntxta .}}head\par)"
       R"(\pard{\pntext A.\tab}{\*\pn\pnlvl2\pnucltr\pnstart1{\pntxta .}}sub\par)"
       R"(\pard{\pntext (a)\tab}{\*\pn\pnlvlbody\pnlcltr\pnstart1{\pntxtb (}{\pntxta )}}letter\par\pard end\par)",
       "list1 decimal L1 \"1.\" one\nlist1 decimal L1 \"2.\" two\nlist2 disc L1 dot\n"
       "list3 upper-roman L1 \"I.\" head\nlist4 upper-alpha L2 \"A.\" sub\nlist5 lower-alpha L1 \"(a)\" letter\nend"},

      // Runs.
      {"super_and_subscript", "", R"(a{\super 1}b{\sub 2}c{\up6 3}d{\dn6 4}e\super 5\nosupersub f{\up0 g}\par)",
       "a^{1}b_{2}c^{3}d_{4}e^{5}fg"},
      {"links", "",
       R"({\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt plain}} )"
       R"({\field{\*\fldinst {HYPERLINK "https://example.org/p" \\l "part"}}{\fldrslt {\b bold}}} )"
       R"({\field{\*\fldinst HYPERLINK \\l "top"}{\fldrslt top}} )"
       R"({\field{\*\fldinst HYPERLINK "https://example.org/t" \\o "A tip"}{\fldrslt tip}}\par)",
       "<a href=\"https://example.org/\">plain</a> <a href=\"https://example.org/p#part\">bold</a> "
       "<a href=\"#top\">top</a> <a href=\"https://example.org/t\">tip</a>"},
      {"fields_without_a_result", "",
       R"(p{\field{\*\fldinst PAGE}{\fldrslt}} of {\field{\*\fldinst NUMPAGES }{\fldrslt }} )"
       R"(s{\field{\*\fldinst { SECTIONPAGES }}} c\chpgn\par{\field{\*\fldinst DATE}{\fldrslt 2024-04-02}}\par)",
       "p1 of 1 s1 c1\n2024-04-02"},
      {"text_boxes", "",
       R"(Before\par{\shp{\*\shpinst\shpleft0\shptop0\shpright2000\shpbottom1000{\sp{\sn shapeType}{\sv 202}})"
       R"({\shptxt \pard one\par two\par}}{\shprslt{\*\do\dobxcolumn\dobypara\dptxbx{\dptxbxtext\pard one\par)"
       R"( two\par}}}}after\par{\*\do\dobxcolumn\dobypara\dodhgt8192\dptxbx{\dptxbxtext\pard old\par})"
       R"(\dpx0\dpy0\dpxsize1000\dpysize500}tail\par)",
       "Before\none\ntwo\nafter\nold\ntail"},
      {"cr_and_lf_bytes_break_paragraphs", "", R"(a\'0db\'0ac\par)", "a\nb\nc"},

      // Pictures: the shown size is \picwgoal scaled by \picscalex, in pixels.
      {"png", "", R"({\pict\pngblip\picw4\pich3\picwgoal1500\pichgoal1125 )" + kPng + R"(}\par)",
       "[img pngblip 100x75]"},
      {"png_scaled", "",
       R"({\pict\pngblip\picscalex50\picscaley200\picw4\pich3\picwgoal1500\pichgoal1125 )" + kPng + R"(}\par)",
       "[img pngblip 50x150]"},
      {"jpeg", "", R"({\pict\jpegblip\picw8\pich4\picwgoal120\pichgoal60 )" + kJpeg + R"(}\par)",
       "[img jpegblip 8x4]"},
      {"wmf", "", R"({\pict\wmetafile8\picw1058\pich529\picwgoal600\pichgoal300 )" + kWmf + R"(}\par)",
       "[img wmetafile8 40x20]"},
      {"emf", "", R"({\pict\emfblip\picw5291\pich2645\picwgoal3000\pichgoal1500 )" + kEmf + R"(}\par)",
       "[img emfblip 200x100]"},
      {"shppict_without_its_twin", "",
       R"(x{\*\shppict{\pict\pngblip\picw4\pich3\picwgoal60\pichgoal45 )" + kPng +
           R"(}}{\nonshppict{\pict\wmetafile8\picw106\pich79\picwgoal60\pichgoal45 )" + kWmf + R"(}}y\par)",
       "x[img pngblip 4x3]y"},
  };
}

// Inline cases hold only the body of a document; this puts a header with one font at \fs20, 10
// points, in front and closes the group. The space after \fs20 ends the control word, so a body
// starting with a digit is not taken for more of the number. Fixture cases are whole documents and
// pass through unchanged.
std::vector<StructureCase> withRtfHeaders(std::vector<StructureCase> cases) {
  for (StructureCase& c : cases)
    if (c.file.empty())
      c.rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + c.rtf + "}";
  return cases;
}

class RtfStructure : public ::testing::TestWithParam<StructureCase> {};

TEST_P(RtfStructure, ReadsStructure) {
  const QByteArray bytes = GetParam().bytes();
  ASSERT_FALSE(bytes.isEmpty());
  QTextDocument document;
  readRtf(bytes, document);
  EXPECT_EQ(structureOf(document), GetParam().structure);
}

// The yardstick is the first reading, not the expected text, so this test is about the writer and
// the second reading; ReadsStructure is the one that ties a case to a known result.
TEST_P(RtfStructure, SurvivesSaveAndOpen) {
  const QByteArray bytes = GetParam().bytes();
  ASSERT_FALSE(bytes.isEmpty());
  QTextDocument original;
  readRtf(bytes, original);
  const QByteArray saved = writeRtf(original);
  QTextDocument reopened;
  readRtf(saved, reopened);
  EXPECT_EQ(structureOf(reopened), structureOf(original));
  EXPECT_EQ(describe(reopened), describe(original));
  EXPECT_EQ(tableGeometry(reopened), tableGeometry(original));
  EXPECT_EQ(pictures(reopened), pictures(original));
  // The whole output is compared, so nothing in it may drift from one save to the next. As
  // std::string, a mismatch is printed as text.
  EXPECT_EQ(writeRtf(reopened).toStdString(), saved.toStdString()) << "a second save differs";
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfStructure, ::testing::ValuesIn(withRtfHeaders(structureCases())),
                         [](const auto& info) { return info.param.name; });

// The pictures keep the bytes the file held; PNG and JPEG are decoded, the
// rest shows the placeholder.
TEST(RtfStructurePictures, KeepTheirBytesAndDecodeWhatTheToolkitCan) {
  struct Case {
    const char* kind;
    const std::string& hex;
    QSize decoded;  // invalid: a placeholder
  };
  // The four kinds get the same declared size, \picw10 and \picwgoal150 (150 / 15 = 10 pixels),
  // which matches neither the PNG nor the JPEG. A shown image of 4x3 or 8x4 can therefore only
  // come from decoding the data.
  const Case cases[] = {{"pngblip", kPng, QSize(4, 3)},
                        {"jpegblip", kJpeg, QSize(8, 4)},
                        {"wmetafile8", kWmf, QSize()},
                        {"emfblip", kEmf, QSize()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string rtf = std::string("{\\rtf1 {\\pict\\") + c.kind + "\\picw10\\pich10\\picwgoal150\\pichgoal150 " +
                            c.hex + "}\\par}";
    QTextDocument document;
    readRtf(QByteArray::fromStdString(rtf), document);
    const std::vector<Picture> found = pictures(document);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, QByteArray::fromHex(QByteArray::fromStdString(c.hex)));
    EXPECT_EQ(found[0].name, rtfpictures::pictureName(found[0].bytes));
    EXPECT_EQ(found[0].kind, QLatin1String(c.kind));
    // This is the 10 declared by \picw, not the width in pixels of the data.
    EXPECT_EQ(found[0].nativeWidth, 10);
    // An image has to exist for the two metafiles as well; only its size is left open for them.
    const QImage shown = rtfpictures::shownImage(document, found[0].name);
    ASSERT_FALSE(shown.isNull());
    if (c.decoded.isValid()) {
      EXPECT_EQ(shown.size(), c.decoded);
    }
  }
}

// A picture made some other way (pasted, inserted) has no stored bytes: it is
// saved as PNG from the image the document shows.
// A picture whose shown image is all the document has of it (its stored
// bytes are gone) is saved as PNG; an image under any other name is never
// looked up, since the document's loader could read it from a file.
TEST(RtfStructurePictures, ImageWithoutStoredBytesIsSavedAsPng) {
  QTextDocument document;
  QImage image(5, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  // This gives a name of the form that pictures read from a file have, while only an image
  // resource is registered under it and no stored bytes.
  const QString name = rtfpictures::pictureName("lost bytes");
  document.addResource(QTextDocument::ImageResource, QUrl(name), image);
  // This image is registered too, so its absence from the saved file comes from its name and not
  // from a missing resource.
  document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo")), image);
  QTextCursor cursor(&document);
  cursor.insertText(QStringLiteral("Logo: "));
  QTextImageFormat format;
  // The format asks for 50x40 while the image has 5x4 pixels. The two sizes must come back
  // separately, one in the structure and the other from shownImage.
  format.setName(name);
  format.setWidth(50);
  format.setHeight(40);
  cursor.insertImage(format);
  format.setName(QStringLiteral("logo"));
  cursor.insertImage(format);

  QTextDocument reopened;
  readRtf(writeRtf(document), reopened);
  EXPECT_EQ(structureOf(reopened), "Logo: [img pngblip 50x40]");
  const std::vector<Picture> found = pictures(reopened);
  ASSERT_EQ(found.size(), 1u);
  // A PNG file begins with byte 0x89 and the letters PNG, so the stored data is an encoded file
  // and not raw pixels. The hex escape ends before the P, which is no hex digit.
  EXPECT_TRUE(found[0].bytes.startsWith("\x89PNG"));
  EXPECT_EQ(rtfpictures::shownImage(reopened, found[0].name).size(), QSize(5, 4));
}

// Structure made in the editor rather than read: the writer alone must
// carry it to the next reading.
TEST(RtfStructureBuilt, SurvivesSaveAndOpen) {
  // A plain function pointer, so the lambdas below cannot capture anything; they reach the
  // document through the cursor.
  struct Case {
    const char* name;
    void (*build)(QTextCursor&);
  };
  const Case cases[] = {
      {"merged_and_nested_tables",
       [](QTextCursor& c) {
         c.insertText(QStringLiteral("Before"));
         QTextTableFormat format;
         format.setBorder(1);
         // One width per column: the merged cell over columns 0 and 1 spans 100 + 200, and the 40
         // + 60 of the nested table add up to the width of column 0.
         format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                           QTextLength(QTextLength::FixedLength, 200),
                                           QTextLength(QTextLength::FixedLength, 50)});
         QTextTable* table = c.insertTable(3, 3, format);
         // The arguments are row, column, number of rows, number of columns. This joins (0,0) with
         // (0,1) and the next call joins (1,2) with (2,2), so the table has one merge in each
         // direction and they do not overlap.
         table->mergeCells(0, 0, 1, 2);
         table->mergeCells(1, 2, 2, 1);
         table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
         // The text goes in first and the nested table after it at the same cursor, so the cell
         // holds a paragraph followed by a table.
         QTextCursor inner = table->cellAt(1, 0).firstCursorPosition();
         inner.insertText(QStringLiteral("above"));
         QTextTableFormat nestedFormat;
         nestedFormat.setColumnWidthConstraints(
             {QTextLength(QTextLength::FixedLength, 40), QTextLength(QTextLength::FixedLength, 60)});
         QTextTable* nested = inner.insertTable(1, 2, nestedFormat);
         nested->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("deep"));
         table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("tall"));
         // Qt keeps a block after a table, and here it is the last of the document, so End leaves
         // the table and the text lands below it.
         c.movePosition(QTextCursor::End);
         c.insertText(QStringLiteral("After"));
       }},
      {"lists",
       [](QTextCursor& c) {
         QTextListFormat roman;
         roman.setStyle(QTextListFormat::ListUpperRoman);
         roman.setNumberPrefix(QStringLiteral("("));
         roman.setNumberSuffix(QStringLiteral(")"));
         c.insertText(QStringLiteral("one"));
         // createList puts the cursor's block into the list, and insertBlock copies the block
         // format with its list membership. That is how the next paragraph becomes the second item
         // without another call.
         QTextList* list = c.createList(roman);
         c.insertBlock();
         c.insertText(QStringLiteral("two"));
         c.insertBlock();
         c.insertText(QStringLiteral("inner"));
         // The third block has inherited membership of the numbered list, so it is taken out
         // before createList gives it a bullet list of its own.
         list->remove(c.block());
         QTextListFormat bullets;
         bullets.setStyle(QTextListFormat::ListSquare);
         bullets.setIndent(2);
         c.createList(bullets);
         // An empty block format carries no list, so the last paragraph is plain; insertBlock
         // without an argument would add another bullet.
         c.insertBlock(QTextBlockFormat());
         c.insertText(QStringLiteral("plain"));
       }},
      {"runs",
       [](QTextCursor& c) {
         QTextCharFormat link;
         link.setAnchor(true);
         // The space, the ampersand and the Cyrillic letter have to pass through the field
         // argument and back. If they were encoded once more on every save, the second output
         // would differ from the first.
         link.setAnchorHref(QStringLiteral("https://example.org/a b?c=1&d=ж"));
         c.insertText(QStringLiteral("see "));
         c.insertText(QStringLiteral("here"), link);
         QTextCharFormat up;
         up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
         QTextCharFormat down;
         down.setVerticalAlignment(QTextCharFormat::AlignSubScript);
         // Passing an empty format ends the link: insertText without one would go on with the
         // format before the cursor. The same holds for the y after the superscript.
         c.insertText(QStringLiteral(" x"), QTextCharFormat());
         c.insertText(QStringLiteral("2"), up);
         c.insertText(QStringLiteral("y"), QTextCharFormat());
         c.insertText(QStringLiteral("i"), down);
       }},
  };
  // There is no input file here, so the document made by the cursor is what the reopened one is
  // measured against.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument document;
    QTextCursor cursor(&document);
    c.build(cursor);
    const QByteArray saved = writeRtf(document);
    QTextDocument reopened;
    readRtf(saved, reopened);
    EXPECT_EQ(structureOf(reopened), structureOf(document));
    EXPECT_EQ(tableGeometry(reopened), tableGeometry(document));
    EXPECT_EQ(writeRtf(reopened).toStdString(), saved.toStdString());
  }
}

// A link target is written inside a quoted field argument; whatever it holds
// must stay one link with the same text.
TEST(RtfStructureBuilt, LinkTargetCannotBreakOutOfItsField) {
  // Written as it stands, the quote would end the field's argument and the braces its groups, and
  // the rest would be read as a result and a second field.
  const QString target =
      QStringLiteral("https://example.org/\"}}{\\fldrslt evil}}{\\field{\\*\\fldinst HYPERLINK \"https://evil.example/");
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextCharFormat link;
  link.setAnchor(true);
  link.setAnchorHref(target);
  cursor.insertText(QStringLiteral("safe"), link);
  const QByteArray saved = writeRtf(document);
  // The quote (0x22) and the backslash (0x5C) are expected in percent form, which has no meaning
  // in RTF syntax.
  EXPECT_TRUE(saved.contains("%22")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("%5C")) << saved.toStdString();
  QTextDocument reopened;
  readRtf(saved, reopened);
  EXPECT_EQ(blockText(reopened), QStringLiteral("safe"));
  const std::string structure = structureOf(reopened);
  // rfind with position 0 looks only at the start, so this is a starts-with check. The target
  // keeps its percent form after reading and is not decoded back to a quote.
  EXPECT_EQ(structure.rfind("<a href=\"https://example.org/%22", 0), 0u) << structure;
  // The two quotes are the pair around the href; a third would mean a decoded quote in the target
  // or a second link.
  EXPECT_EQ(std::count(structure.begin(), structure.end(), '"'), 2) << structure;
}

// Sizes a file declares are not to be trusted: what is shown stays within
// kMaxShownSide and the placeholder within its own limit, and the bytes are
// kept to be saved as they came.
TEST(RtfStructureSafety, PictureSizesAreBounded) {
  struct Case {
    const char* name;
    std::string pict;
    QSize shown;  // invalid: only bounded
  };
  const int max = rtfpictures::kMaxShownSide;
  // 2000000000 still fits a 32-bit int, but not after multiplying by 100 percent before dividing.
  // absurd_scale starts from an ordinary 1500 twips, 100 pixels, and reaches 100000 pixels through
  // a scale of 100000 percent. damaged_png has an absurd size inside the PNG but a sensible goal,
  // and the goal decides: 1500 / 15 by 750 / 15 is 100x50.
  const Case cases[] = {
      {"absurd_goal", R"(\pngblip\picw99999999\pich99999999\picwgoal2000000000\pichgoal2000000000 )" + kPng,
       QSize(max, max)},
      {"absurd_width_only", R"(\pngblip\picw4\pich3\picwgoal2000000000\pichgoal150 )" + kPng, QSize()},
      {"absurd_scale", R"(\pngblip\picscalex100000\picscaley100000\picw4\pich3\picwgoal1500\pichgoal1500 )" + kPng,
       QSize(max, max)},
      {"negative_goal", R"(\pngblip\picw4\pich3\picwgoal-1500\pichgoal0 )" + kPng, QSize()},
      {"damaged_png", R"(\pngblip\picw4\pich3\picwgoal1500\pichgoal750 )" + kDamagedPng, QSize(100, 50)},
      {"damaged_png_absurd_goal", R"(\pngblip\picw99999999\pich3\picwgoal2000000000\pichgoal2000000000 )" +
                                      kDamagedPng,
       QSize(max, max)},
      {"metafile_absurd_goal", R"(\wmetafile8\picw99999999\pich99999999\picwgoal2000000000\pichgoal900 )" + kWmf,
       QSize()},
      {"odd_hex", R"(\pngblip\picwgoal150\pichgoal150 89504e47zz0)", QSize()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument document;
    // The picture stands between two letters, so data leaking into the text or a group closed in
    // the wrong place would change the "ab" checked below.
    readRtf(QByteArray::fromStdString("{\\rtf1 a{\\pict" + c.pict + "}b\\par}"), document);
    layOut(document);
    EXPECT_EQ(blockText(document).remove(QChar::ObjectReplacementCharacter), QStringLiteral("ab"));
    const std::vector<QTextImageFormat> images = imageFormats(document);
    // No picture at all passes too, and the loop then has nothing to check; only the damaged cases
    // further down insist on one.
    ASSERT_LE(images.size(), 1u);
    for (const QTextImageFormat& image : images) {
      // A goal of zero or less, as in negative_goal, must still give a side of at least one pixel.
      EXPECT_GE(image.width(), 1);
      EXPECT_GE(image.height(), 1);
      EXPECT_LE(image.width(), max);
      EXPECT_LE(image.height(), max);
      if (c.shown.isValid()) {
        EXPECT_EQ(QSize(qRound(image.width()), qRound(image.height())), c.shown);
      }
      // The size in the format and the pixels of the image are separate: a large image costs
      // memory whatever size it is shown at, so both are bounded.
      const QImage shown = rtfpictures::shownImage(document, image.name());
      ASSERT_FALSE(shown.isNull());
      EXPECT_LE(shown.width(), max);
      EXPECT_LE(shown.height(), max);
    }
    // These cases are picked by the prefix of their name, so a new one on damaged data has to
    // start with it to be checked here. The placeholder stays within 512 pixels in width even
    // where the format asks for kMaxShownSide.
    if (std::string(c.name).starts_with("damaged")) {
      ASSERT_EQ(images.size(), 1u);
      EXPECT_EQ(rtfpictures::storedBytes(document, images[0].name()),
                QByteArray::fromHex(QByteArray::fromStdString(kDamagedPng)));
      EXPECT_LE(rtfpictures::shownImage(document, images[0].name()).width(), 512);
    }
    // A picture without \picw and \pich gets them on saving, so only
    // what the file gave is compared.
    QTextDocument reopened;
    readRtf(writeRtf(document), reopened);
    EXPECT_EQ(structureOf(reopened), structureOf(document));
    const std::vector<Picture> before = pictures(document), after = pictures(reopened);
    // Ends the test on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].name, before[i].name);
      EXPECT_EQ(after[i].kind, before[i].kind);
      EXPECT_EQ(after[i].bytes, before[i].bytes);
    }
  }
}

// Tables whose declared shape is out of all proportion to their content:
// reading keeps the text and leaves a document of bounded shape that lays
// out.
TEST(RtfStructureSafety, TableShapesAreBounded) {
  // No real table is this wide (Word stops at 63 columns). Qt lays a nested
  // table out again for every level above it, so the time to show a document
  // doubles with each level of nesting: 16 levels take seconds, and a few
  // hundred paragraphs at that depth minutes.
  constexpr int kSaneColumns = 4096;
  constexpr int kSaneDepth = 8;
  struct Case {
    std::string name;
    std::string body;
    QStringList texts;  // must all be found
  };
  // Both declare 100000 cell boundaries for a row in which three cells get text. The first set
  // rises by 10 twips up to 1000000, as many distinct columns; the second lies at 1000 throughout,
  // so the cells after the first have no width.
  std::string increasing, repeated;
  for (int i = 1; i <= 100000; ++i) {
    increasing += "\\cellx" + std::to_string(i * 10);
    repeated += "\\cellx1000";
  }
  // Many rows of ordinary shape, two columns each. The texts of the first and the last row are
  // looked for, so the number of rows is no reason to drop content.
  std::string manyRows;
  for (int i = 0; i < 5000; ++i)
    manyRows += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r" + std::to_string(i) + "\\cell v\\cell\\row\n";
  // Levels 2 to 400 each add one paragraph at a deeper \itap, with no \nestcell or \nestrow to
  // close it. A reader that limits the depth still has to put the text of the deepest level
  // somewhere, since L400 is looked for.
  std::string nestedOpen;
  for (int level = 2; level <= 400; ++level)
    nestedOpen += "\\pard\\intbl\\itap" + std::to_string(level) + " L" + std::to_string(level) + "\\par";
  // itap100000 jumps to its level without opening the ones between. nestrow_without_a_table ends
  // nested cells and rows where no \trowd has begun a table, and only the c after them is asked
  // for.
  const Case cases[] = {
      {"100000_increasing_cellx", "\\trowd" + increasing + "\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard after\\par",
       {"a", "b", "c", "after"}},
      {"100000_equal_cellx", "\\trowd" + repeated + "\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard after\\par",
       {"a", "b", "c", "after"}},
      {"5000_rows", manyRows + "\\pard after\\par", {"r0", "r4999", "after"}},
      {"itap100000",
       R"(\trowd\cellx3000\pard\intbl\itap100000 deep\nestcell{\*\nesttableprops\trowd\cellx1000\nestrow})"
       R"({\nonesttables\par}\pard\intbl\itap1 out\cell\row\pard after\par)",
       {"deep", "out", "after"}},
      {"itap_climbing_to_400", "\\trowd\\cellx3000" + nestedOpen + "\\pard\\intbl\\itap1 out\\cell\\row\\pard after\\par",
       {"L2", "L400", "out", "after"}},
      {"nestrow_without_a_table", R"(a\nestcell b\nestrow{\*\nesttableprops\nestrow}\cell\row c\par)", {"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument document;
    readRtf(QByteArray::fromStdString("{\\rtf1 " + c.body + "}"), document);
    const QString text = blockText(document);
    for (const QString& t : c.texts)
      EXPECT_TRUE(text.contains(t)) << t.toStdString();
    int columns = 0, depth = 0;
    for (const auto& [table, tableDepth] : tables(document)) {
      columns = std::max(columns, table->columns());
      depth = std::max(depth, tableDepth);
    }
    EXPECT_LE(columns, kSaneColumns);
    EXPECT_LE(depth, kSaneDepth) << "tables nested this deeply take too long to lay out";
    // EXPECT_LE records a failure and goes on, so without this condition a document out of bounds
    // would be laid out all the same and could hold up the run for minutes.
    if (columns <= kSaneColumns && depth <= kSaneDepth)
      layOut(document);
  }
}

}  // namespace
