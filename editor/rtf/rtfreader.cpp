#include "rtfreader.h"

#include "codepage.h"
#include "rtflists.h"
#include "rtfpictures.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImageReader>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QPointer>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <string_view>
#include <unordered_map>
#include <vector>

// The reader is one loop over the bytes with an explicit stack of group
// states, so nesting depth costs heap, never machine stack. Text is gathered
// into runs and handed on a whole run at a time, each run with a character
// format taken from a cache keyed by the run's properties.
//
// Paragraph properties are those in force at \par, as in every RTF reader:
// a paragraph's block is created when its first text (or its \par) arrives,
// and its alignment is checked again at its \par. A \par at the very end
// therefore adds no empty paragraph after it.
//
// Paragraphs outside tables go straight into the document through one
// cursor. A table's cells are recorded (blocks, runs, pictures, nested
// tables) until the table ends, because a row's cell boundaries may come
// after its cells and the grid of columns is known only once every row has
// been read; then the table is built as a QTextTable and the cells' records
// are played into it. Lists become QTextLists, pictures image characters
// (see rtfpictures.h), links anchors, \super and \sub vertical alignment.
//
// Bytes of text (\'hh, or 8-bit bytes written as they are) are read in the
// code page of the run's font: its \cpg, else its \fcharset, else the
// document's \ansicpg (or \mac, \pc, \pca). In the East Asian double-byte
// pages a lead byte and the byte after it are one character; the trail byte
// may be another \'hh, an escaped \\, \{ or \}, or a plain character.
// Fonts in the symbol charset keep their own characters, mapped to Unicode
// for the fonts the reader knows (Symbol, Wingdings).

namespace {

constexpr int kMaxDepth = 1 << 18;  // deeper groups share the deepest state
constexpr std::size_t kMaxWordLength = 32;
constexpr int kMaxFonts = 4096;
constexpr std::size_t kMaxColors = 4096;
constexpr int kMaxFontNameLength = 256;
constexpr int kDefaultHalfPoints = 24;
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kMacRoman = 10000;

// Tables: how deep they nest (Word allows fewer), how many columns a grid
// has (Word's own limit), and how many cells all the tables of one document
// may have in all. A table beyond the cell budget is read as its cells'
// paragraphs, one after another, so that a few bytes claiming a huge grid
// cannot make the document allocate one.
constexpr int kMaxTableDepth = 8;
constexpr int kMaxColumns = 63;
constexpr long long kMaxTableCells = 1000000;
constexpr int kDefaultCellTwips = 1440;
constexpr std::size_t kMaxCellDefinitions = 4096;  // \cellx words kept for one row
constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

// Lists: RTF has nine levels; field instructions and list level texts are
// short, so what is gathered of them is bounded.
constexpr int kListLevels = 9;
constexpr int kMaxGatheredText = 4096;
constexpr std::size_t kMaxFields = 1024;  // fields nested in fields
// Where a list level's text keeps the bytes below 0x20 written as \'hh (its
// length and the places of the numbers): in the private use area, apart
// from any character of the text.
constexpr char16_t kLevelByte = 0xF700;
// A picture larger than this many pixels is not decoded: it shows as its
// placeholder, and its bytes are kept all the same.
constexpr long long kMaxDecodedPixels = 32LL * 1024 * 1024;

// Upr: an old-style {\upr{ANSI text}{\*\ud{Unicode text}}} pair, of which
// only the Unicode text is shown.
// Picture: hex digits (or \bin data) of a picture. FieldInst: a field's
// instruction. Shape: a shape's properties, whose text is not shown but
// whose {\shptxt} is. Pn: an old-style paragraph numbering group; PnText its
// text before or after the number. ListTable: the list and override tables;
// LevelText a list level's number text. ListText: the number as formatted
// for readers without lists, shown only where the paragraph's list is not
// known.
enum class Dest : std::uint8_t {
  Text, FontTable, ColorTable, Skip, Upr, Picture, FieldInst, Shape, Pn, PnText, ListTable,
  LevelText, ListText,
};
enum class Align : std::uint8_t { Left, Center, Right, Justify };

enum CharFlag : std::uint8_t {
  Bold = 1, Italic = 2, Underline = 4, Strike = 8, Super = 16, Sub = 32,
};

// What closing a group finishes.
enum class Role : std::uint8_t {
  None, List, LevelText, ListOverride, Pn, Field, Picture, Shape, ShapeText, ListText,
};

struct CharProps {
  int font = -1;   // -1: the \deff font
  int color = -1;  // colour table index; -1: automatic
  int halfPoints = kDefaultHalfPoints;
  int link = -1;   // index of the link target; -1: none
  std::uint8_t flags = 0;
  bool operator==(const CharProps&) const = default;
};

size_t qHash(const CharProps& p, size_t seed = 0) {
  return qHashMulti(seed, p.font, p.color, p.halfPoints, p.link, p.flags);
}

struct GroupState {
  CharProps chars;
  int uc = 1;
  Align align = Align::Left;
  Dest dest = Dest::Text;
  Role role = Role::None;
  bool hidden = false;      // \v text is not shown
  bool nestProps = false;   // inside {\*\nesttableprops}: row words define a nested row
  bool shapeText = false;   // a text box's text: paragraphs stay where the box is anchored
  std::uint8_t listLevel = 0;  // \ilvl
  int tableLevel = 0;       // \intbl, \itapN
  int listOverride = -1;    // \lsN; -1: none
  int pn = -1;              // old-style numbering, index into m_pnFormats; -1: none
};

// What the bytes of a font in the symbol charset stand for. Private: a
// symbol font the reader does not know, whose bytes above 0x7F keep their
// values in the private use area at U+F000, as Windows has them.
enum class Symbols : std::uint8_t { None, Private, Symbol, Wingdings };

struct FontEntry {
  QString name;
  const CodePage* page = nullptr;  // nullptr: the document's code page
  int charset = -1;                // -1: no \fcharset
  Symbols symbols = Symbols::None;
};

enum class Kw : std::uint8_t {
  FontTable, ColorTable, SkipDest, GroupDest, Upr, Ud, NestTableProps,
  Deff, AnsiCpg, Ansi, Mac, Pc, Pca,
  F, FCharset, Cpg,
  Red, Green, Blue,
  Plain, B, I, Ul, UlNone, Strike, Fs, Cf, Hidden, Super, Sub, NoSuperSub, Up, Dn,
  Pard, Ql, Qc, Qr, Qj,
  Par, Char, Chpgn, Cell, NestCell, Row, NestRow,
  U, Uc, Bin,
  // Tables.
  Intbl, Itap, Trowd, Cellx, Trleft, Trgaph, Trqc, Trqr, Trql, Clmgf, Clmrg, Clvmgf, Clvmrg, Border,
  // Lists.
  ListTable, ListOverrideTable, List, ListLevel, ListId, LevelNfc, LevelStartAt, LevelText,
  ListOverride, Ls, Ilvl, ListText, Pn, PnLevelBody, PnLevelBullet, PnLevelCont, PnLevel, PnStyle, PnStart,
  // Pictures, fields and shapes.
  Pict, PictKind, PictW, PictH, PictGoalW, PictGoalH, PictScaleX, PictScaleY,
  Field, FldInst, FldRslt, ShpPict, Shp, ShpInst, ShpTxt, ShpRslt, Sp, Do, DpTxbxText,
};

struct KwInfo {
  Kw kw;
  int ch = 0;  // the character for Kw::Char; the list style for Kw::PnStyle
};

const std::unordered_map<std::string_view, KwInfo>& keywords() {
  static const std::unordered_map<std::string_view, KwInfo> table = [] {
    std::unordered_map<std::string_view, KwInfo> t;
    t["fonttbl"] = {Kw::FontTable};
    t["colortbl"] = {Kw::ColorTable};
    // Destinations whose text is not document text.
    for (const char* d :
         {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
          "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
          "object", "revtbl", "rsidtbl", "xe", "tc",
          "bkmkstart", "bkmkend", "themedata", "colorschememapping", "latentstyles",
          "datastore", "xmlnstbl", "pgdsctbl", "filetbl", "private", "nonshppict",
          "generator", "userprops", "docvar", "template", "buptim",
          "operator", "title", "subject", "author", "keywords", "comment", "doccomm",
          "company", "creatim", "revtim", "printim", "mmathPr", "fchars", "lchars",
          "wgrffmtfilter", "nonesttables", "listname", "levelnumbers", "listpicture",
          "sn", "sv", "picprop", "blipuid"})
      t[d] = {Kw::SkipDest};
    // Old-style paragraph numbering. {\*\pn ...} holds a paragraph's
    // numbering; \pnseclvlN the numbering of a level for the whole section,
    // which the paragraphs repeat. \pntxtb and \pntxta are the text before
    // and after the number. Some writers leave out the \* of these groups,
    // or write \pnlvlN and its kin as groups of their own; outside a \pn
    // group, a group that such a word opens is skipped.
    for (const char* d : {"pnseclvl", "pntxta", "pntxtb"})
      t[d] = {Kw::GroupDest};
    t["pn"] = {Kw::Pn};
    t["pnlvlbody"] = {Kw::PnLevelBody};
    t["pnlvlblt"] = {Kw::PnLevelBullet};
    t["pnlvlcont"] = {Kw::PnLevelCont};
    t["pnlvl"] = {Kw::PnLevel};
    t["pndec"] = {Kw::PnStyle, QTextListFormat::ListDecimal};
    t["pncard"] = {Kw::PnStyle, QTextListFormat::ListDecimal};
    t["pnord"] = {Kw::PnStyle, QTextListFormat::ListDecimal};
    t["pnordt"] = {Kw::PnStyle, QTextListFormat::ListDecimal};
    t["pnucltr"] = {Kw::PnStyle, QTextListFormat::ListUpperAlpha};
    t["pnlcltr"] = {Kw::PnStyle, QTextListFormat::ListLowerAlpha};
    t["pnucrm"] = {Kw::PnStyle, QTextListFormat::ListUpperRoman};
    t["pnlcrm"] = {Kw::PnStyle, QTextListFormat::ListLowerRoman};
    t["pnstart"] = {Kw::PnStart};
    // The number as formatted for readers without lists: {\pntext ...} for
    // the old numbering, {\listtext ...} for the new.
    t["pntext"] = {Kw::ListText};
    t["listtext"] = {Kw::ListText};
    t["listtable"] = {Kw::ListTable};
    t["listoverridetable"] = {Kw::ListOverrideTable};
    t["list"] = {Kw::List};
    t["listlevel"] = {Kw::ListLevel};
    t["listid"] = {Kw::ListId};
    t["levelnfc"] = {Kw::LevelNfc};
    t["levelnfcn"] = {Kw::LevelNfc};
    t["levelstartat"] = {Kw::LevelStartAt};
    t["leveltext"] = {Kw::LevelText};
    t["listoverride"] = {Kw::ListOverride};
    t["ls"] = {Kw::Ls};
    t["ilvl"] = {Kw::Ilvl};
    t["upr"] = {Kw::Upr};
    t["ud"] = {Kw::Ud};
    t["deff"] = {Kw::Deff};
    t["ansicpg"] = {Kw::AnsiCpg};
    t["ansi"] = {Kw::Ansi};
    t["mac"] = {Kw::Mac};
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
    t["super"] = {Kw::Super};
    t["sub"] = {Kw::Sub};
    t["nosupersub"] = {Kw::NoSuperSub};
    t["up"] = {Kw::Up};
    t["dn"] = {Kw::Dn};
    t["pard"] = {Kw::Pard};
    t["ql"] = {Kw::Ql};
    t["qc"] = {Kw::Qc};
    t["qr"] = {Kw::Qr};
    t["qj"] = {Kw::Qj};
    t["qd"] = {Kw::Qj};
    for (const char* p : {"par", "sect", "page"})
      t[p] = {Kw::Par};
    // Tables. {\*\nesttableprops ...} holds a nested row's properties and
    // ends in its \nestrow; {\nonesttables ...} repeats the nested cells'
    // text for readers without nested tables.
    t["cell"] = {Kw::Cell};
    t["nestcell"] = {Kw::NestCell};
    t["row"] = {Kw::Row};
    t["nestrow"] = {Kw::NestRow};
    t["nesttableprops"] = {Kw::NestTableProps};
    t["intbl"] = {Kw::Intbl};
    t["itap"] = {Kw::Itap};
    t["trowd"] = {Kw::Trowd};
    t["cellx"] = {Kw::Cellx};
    t["trleft"] = {Kw::Trleft};
    t["trgaph"] = {Kw::Trgaph};
    t["trqc"] = {Kw::Trqc};
    t["trqr"] = {Kw::Trqr};
    t["trql"] = {Kw::Trql};
    t["clmgf"] = {Kw::Clmgf};
    t["clmrg"] = {Kw::Clmrg};
    t["clvmgf"] = {Kw::Clvmgf};
    t["clvmrg"] = {Kw::Clvmrg};
    // A line drawn around cells: any style but none.
    for (const char* b : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair",
                          "brdrdashsm", "brdrdashd", "brdrdashdd", "brdrtriple", "brdrwavy",
                          "brdrwavydb", "brdrinset", "brdroutset", "brdremboss", "brdrengrave"})
      t[b] = {Kw::Border};
    // Pictures: the kinds and their sizes.
    t["pict"] = {Kw::Pict};
    for (const char* k : {"pngblip", "jpegblip", "emfblip", "wmetafile", "macpict", "pmmetafile",
                          "dibitmap", "wbitmap"})
      t[k] = {Kw::PictKind};
    t["picw"] = {Kw::PictW};
    t["pich"] = {Kw::PictH};
    t["picwgoal"] = {Kw::PictGoalW};
    t["pichgoal"] = {Kw::PictGoalH};
    t["picscalex"] = {Kw::PictScaleX};
    t["picscaley"] = {Kw::PictScaleY};
    t["shppict"] = {Kw::ShpPict};
    // Fields, shapes and text boxes.
    t["field"] = {Kw::Field};
    t["fldinst"] = {Kw::FldInst};
    t["fldrslt"] = {Kw::FldRslt};
    t["chpgn"] = {Kw::Chpgn};
    t["shp"] = {Kw::Shp};
    t["shpgrp"] = {Kw::Shp};
    t["shpinst"] = {Kw::ShpInst};
    t["shptxt"] = {Kw::ShpTxt};
    t["shprslt"] = {Kw::ShpRslt};
    t["sp"] = {Kw::Sp};
    t["do"] = {Kw::Do};
    t["dptxbxtext"] = {Kw::DpTxbxText};
    t["line"] = {Kw::Char, 0x2028};
    t["tab"] = {Kw::Char, u'\t'};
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

// A code page for text by its Windows number: a single-byte page (the
// Macintosh ones included) or an East Asian double-byte one; nullptr if the
// number is none of these.
const CodePage* textPage(int windowsNumber) {
  if (const CodePage* page = CodePage::doubleByte(windowsNumber))
    return page;
  const CodePage* page = CodePage::byWindowsNumber(windowsNumber);
  return page && page->isSingleByte() ? page : nullptr;
}

// The code page of a font's \fcharset; nullptr for the document's own. The
// ANSI charset of a Macintosh document (\mac or \ansicpg10000) is its Roman
// page, the one its writer's Western text is in.
const CodePage* charsetPage(int charset, const CodePage* documentPage) {
  switch (charset) {
    case 0: {
      const CodePage* macRoman = textPage(kMacRoman);
      return documentPage && documentPage == macRoman ? macRoman : textPage(1252);
    }
    case 77: return textPage(kMacRoman);
    case 88: return textPage(10029);
    case 89: return textPage(10007);
    case 128: return textPage(932);
    case 129: return textPage(949);
    case 130: return textPage(1361);
    case 134: return textPage(936);
    case 136: return textPage(950);
    case 161: return textPage(1253);
    case 162: return textPage(1254);
    case 163: return textPage(1258);
    case 177: return textPage(1255);
    case 178: return textPage(1256);
    case 186: return textPage(1257);
    case 204: return textPage(1251);
    case 222: return textPage(874);
    case 238: return textPage(1250);
    case 254:
    case 255: return textPage(437);
    default: return nullptr;
  }
}

// The Symbol font's characters for the bytes 0x20..0xFF; 0 where it has
// none. The pieces of large brackets, braces and integrals are the Unicode
// ones made for them; the bar at 0x60 that extends a radical sign is shown
// as an overline.
constexpr char16_t kSymbolFont[224] = {
    // 0x20
    u' ', u'!', 0x2200, u'#', 0x2203, u'%', u'&', 0x220B,
    u'(', u')', 0x2217, u'+', u',', 0x2212, u'.', u'/',
    // 0x30
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
    u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40: ≅ and the Greek capitals
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, u'[', 0x2234, u']', 0x22A5, u'_',
    // 0x60: the Greek small letters
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, u'{', u'|', u'}', 0x223C, 0,
    // 0x80..0x9F: none
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0: €, ϒ, ′, ≤, ⁄, ∞, ƒ, card suits and arrows
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0: °, ±, ″, ≥, ×, ∝, ∂, the bullet, ÷, ≠, ≡, ≈, …, arrow pieces, ↵
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0: ℵ, ℑ, ℜ, ℘ and set operators
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0: ∠, ∇, serif ®©™, ∏, √, ⋅, ¬, ∧, ∨ and double arrows
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0: ◊, ⟨, sans-serif ®©™, ∑ and bracket pieces
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0: ⟩, ∫, integral and bracket pieces
    0, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};

// The Wingdings characters that documents use most: list bullets, check
// marks and faces. 0 for the others.
char16_t wingdingsChar(unsigned char b) {
  switch (b) {
    case 0x4A: return 0x263A;  // ☺
    case 0x4C: return 0x2639;  // ☹
    case 0x6C: return 0x25CF;  // ●
    case 0x6E: return 0x25A0;  // ■
    case 0x6F: return 0x25A1;  // □
    case 0x71: return 0x2751;  // ❑
    case 0x75: return 0x25C6;  // ◆
    case 0x76: return 0x2756;  // ❖
    case 0xA7: return 0x25AA;  // ▪
    case 0xD8: return 0x27A2;  // ➢
    case 0xFB: return 0x2717;  // ✗
    case 0xFC: return 0x2713;  // ✓
    case 0xFD: return 0x2612;  // ☒
    case 0xFE: return 0x2611;  // ☑
    default: return 0;
  }
}

// The Unicode character of a byte in a known symbol font; 0 if the reader
// does not know it.
char16_t knownSymbol(Symbols symbols, unsigned char b) {
  switch (symbols) {
    case Symbols::Symbol: return b >= 0x20 ? kSymbolFont[b - 0x20] : 0;
    case Symbols::Wingdings: return wingdingsChar(b);
    default: return 0;
  }
}

// The character of a byte in a symbol font: a known one, else the byte as
// Windows keeps it.
char16_t symbolChar(Symbols symbols, unsigned char b) {
  if (const char16_t c = knownSymbol(symbols, b))
    return c;
  return b < 0x80 ? char16_t(b) : char16_t(0xF000 | b);
}

// Symbol and Wingdings are known by name, in the symbol charset or, as some
// writers put them, with no charset or the ANSI one. Any other font of the
// symbol charset keeps its bytes; a font that names a real charset is read
// in it, whatever its name.
Symbols symbolsOf(const FontEntry& f) {
  if (f.charset == 2 || f.charset == -1 || f.charset == 0) {
    if (f.name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
      return Symbols::Symbol;
    if (f.name.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
      return Symbols::Wingdings;
  }
  return f.charset == 2 ? Symbols::Private : Symbols::None;
}


// A list level's number format (\levelnfc) as the document's list style.
QTextListFormat::Style numberStyle(int nfc) {
  switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255: return QTextListFormat::ListDisc;
    default: return QTextListFormat::ListDecimal;
  }
}

// A list as its paragraphs are numbered: one level of an RTF list, or one
// old-style \pn numbering.
struct ListStyle {
  QTextListFormat::Style style = QTextListFormat::ListDecimal;
  int start = 1;
  QString prefix;
  QString suffix = QStringLiteral(".");
  bool operator==(const ListStyle&) const = default;
};

struct ListDefinition {
  std::vector<ListStyle> levels;
};

// The settings gathered from one {\*\pn ...} group.
struct PnFormat {
  ListStyle style;
  int level = 0;  // 0-based
  bool bullet = false;
  bool operator==(const PnFormat&) const = default;
};

using ListKey = std::tuple<int, int, int, int>;

// One QTextList of the document: the items of one list at one level, up to
// an item of a shallower level (after which the deeper level counts again).
struct ListInstance {
  QTextListFormat format;
  QPointer<QTextList> list;  // made with the first item's block
};

// Where the paragraphs of the container being filled (the document, or a
// table cell) stand.
struct BlockState {
  bool needBlock = true;  // the next paragraph has no block yet
  bool fresh = true;      // the cursor's block is empty and nobody's: the next paragraph takes it
  bool hasText = false;   // the current paragraph has text
  Align align = Align::Left;
  int list = -1;          // the current paragraph's list instance
};

struct TableBuild;

// What is done to a table cell, recorded to be played once the table exists.
struct Op {
  enum Kind : std::uint8_t { ClaimBlock, InsertBlock, Text, MergeBlock, BlockChars, Image, Table };
  Kind kind = Text;
  int list = -1;
  QTextBlockFormat block;
  QTextCharFormat chars;
  QString text;
  std::shared_ptr<TableBuild> table;
};

struct CellDef {
  int right = 0;  // twips
  bool mergeFirst = false, merged = false, vMergeFirst = false, vMerged = false;
};

struct RowDef {
  std::vector<CellDef> cells;
  int left = 0;
  int gap = 0;  // \trgaph: half the space between cells' text, in twips
  Qt::Alignment align = Qt::AlignLeft;
};

struct RowBuild {
  std::vector<std::vector<Op>> cells;
  RowDef def;
};

struct TableBuild {
  std::vector<RowBuild> rows;
  std::vector<std::vector<Op>> cells;  // the finished cells of the open row
  std::vector<Op> cell;                // the open cell
  RowDef def;                          // the row definition read last at this level
  CellDef next;                        // the properties of the next \cellx
  bool borders = false;
  BlockState parent;                   // where the container around the table stood
};

// A field being read: its instruction, and how much text had been shown
// when its result began (so a field without a result can be told).
struct FieldState {
  QString instruction;
  long long shownAtStart = -1;
};

// A picture being read.
struct PictureState {
  QString kind;
  QByteArray data;
  int nibble = -1;  // a high hex digit waiting for its low one
  int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

void setMarkFormat(QTextCursor& cursor, const QTextCharFormat& chars);

class RtfReader {
 public:
  RtfReader(const QByteArray& bytes, QTextDocument& document)
      : m_begin(bytes.constData()), m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_doc(document), m_cursor(&document) {
    m_docPage = textPage(1252);
    m_stack.reserve(64);
    m_stack.push_back(GroupState{});
    m_pending.reserve(1024);
  }

  void run();

 private:
  GroupState& state() { return m_stack.back(); }
  int depth() const { return static_cast<int>(m_stack.size()) - 1 + m_overflow; }
  Dest parentDest() const {
    return m_overflow == 0 && m_stack.size() >= 2 ? m_stack[m_stack.size() - 2].dest : Dest::Skip;
  }

  void openGroup();
  bool closeGroup();  // false once the outermost group has closed
  void groupClosed(const GroupState& closed);
  void controlSequence();
  void controlWord(std::string_view name, bool hasParam, int param);
  void structureWord(Kw kw, int value, bool hasParam, int param, bool opensGroup);
  void controlSymbol(unsigned char c);
  void textByte(unsigned char c);
  void asciiRun();
  void pictureRun();

  bool skipFallback();
  void codeByte(unsigned char b);
  void releaseLead();
  Symbols runSymbols();
  void character(char16_t c);
  void unicode(int value);
  void append(char16_t c);
  void appendPair(char16_t high, char16_t low);
  void gather(char16_t c);
  void releaseHighSurrogate();
  void prepareText();
  void paragraph();
  void materialiseBlock(int level = -1);  // -1: the paragraph's own level
  void finishBlock();
  void flushText();
  void finish();

  // Tables.
  int paragraphLevel() const;
  bool inTable() const { return !m_tables.empty(); }
  void ensureLevel(int level);
  void openTable();
  void closeTable();
  void endCell();
  void endRow(bool nested);
  TableBuild& definedTable();

  // Output: straight into the document, or recorded for a table cell.
  void outBlock(const QTextBlockFormat& block, const QTextCharFormat& chars, bool claim, int list);
  void outText(const QString& text, const QTextCharFormat& chars);
  void outMergeBlock(const QTextBlockFormat& block);
  void outBlockChars(const QTextCharFormat& chars);
  void outImage(const QTextImageFormat& image);
  void out(Op&& op);
  void apply(Op& op, QTextCursor& cursor, bool appended);
  void play(std::vector<Op>& ops, QTextCursor& cursor, bool append);
  void applyBlock(QTextCursor& cursor, const QTextBlockFormat& block, const QTextCharFormat& chars,
                  bool claim, int list);
  void buildTable(TableBuild& table, QTextCursor& cursor);

  // Lists.
  int paragraphList();
  int listInstance(int source, int id, int level, int variant, const ListStyle& style);
  void finishLevelText();
  void commitList();
  void commitPn();

  // Fields, pictures, shapes.
  void fieldEnded();
  QString fieldLink(const QString& instruction);
  void pictureEnded();
  void pictureWord(std::string_view name, Kw kw, bool hasParam, int param);

  const FontEntry* font(int index) const;
  const FontEntry* currentFont() const;
  const QTextCharFormat& charFormat(const CharProps& props);
  static QTextBlockFormat blockFormat(Align align);

  void beginFont(int number);
  void commitFont();
  void commitColor();
  void tablesChanged();

  const char* m_begin;
  const char* m_p;
  const char* m_end;
  QTextDocument& m_doc;
  QTextCursor m_cursor;

  std::vector<GroupState> m_stack;
  int m_overflow = 0;
  bool m_done = false;
  int m_skip = 0;  // fallback characters still to skip after \uN
  bool m_groupStart = false;  // nothing but \* read since the last {

  // A double-byte character's lead byte, waiting for its trail byte.
  unsigned char m_lead = 0;
  const CodePage* m_leadPage = nullptr;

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

  // Text not yet handed on, all in one set of properties.
  QString m_pending;
  CharProps m_pendingProps;
  char16_t m_highSurrogate = 0;
  long long m_shown = 0;  // text (and pictures) shown so far

  BlockState m_block;
  bool m_pardSinceParagraph = false;  // a \pard since the last paragraph ended

  // The tables being read, outermost first; the last one's open cell is
  // where paragraphs go. A level-1 row's definition read before its table
  // has begun waits in m_topDef.
  std::vector<TableBuild> m_tables;
  TableBuild m_topDef;
  TableBuild m_scratchDef;  // a nested row's definition with no nested table to take it
  bool m_rowOpen = false;   // a level-1 \trowd has been read and its \row not yet
  bool m_inRowDefinition = false;  // between \trowd and \pard: borders are the cells' 
  long long m_tableCells = 0;

  // Lists.
  QHash<int, ListDefinition> m_listDefinitions;  // by \listid
  QHash<int, int> m_overrides;                   // \ls -> \listid
  ListDefinition m_listRead;                     // the \list being read
  int m_listReadId = 0;
  int m_overrideLs = -1, m_overrideId = -1;      // the \listoverride being read
  QString m_levelText;
  std::vector<PnFormat> m_pnFormats;
  PnFormat m_pnRead;
  bool m_pnTextBefore = false;  // {\pntxtb}: the text before the number
  bool m_pnContinues = false;   // \pnlvlcont: the numbering of the paragraph before
  int m_lastPn = -1;
  std::vector<ListInstance> m_lists;
  // (source: 0 for \ls lists, 1 for \pn; id; level; variant) -> m_lists index
  std::map<ListKey, int> m_currentInstance;
  // The number text of {\listtext} or {\pntext}, shown only if the paragraph
  // turns out to have no list the reader knows.
  QString m_fallback;
  CharProps m_fallbackProps;

  std::vector<FieldState> m_fields;
  std::vector<QString> m_links;
  PictureState m_picture;
  int m_shapeLevel = 0;  // the table level where the text box being read is anchored
  std::vector<bool> m_shapeHadText;

  QHash<CharProps, QTextCharFormat> m_formats;
  CharProps m_lastProps;
  QTextCharFormat m_lastFormat;
  bool m_haveLast = false;

  // Whether the font table has a font whose plain text is symbols (Symbol,
  // Wingdings), and the symbols of the font last asked for (INT_MIN: none).
  bool m_haveSymbolText = false;
  int m_symbolsFont = INT_MIN;
  Symbols m_symbolsOfFont = Symbols::None;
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
        if (c >= 0x20 && c < 0x80 && m_skip == 0 && m_lead == 0 && state().dest == Dest::Text &&
            !state().hidden) {
          asciiRun();
        } else if (state().dest == Dest::Picture && m_skip == 0) {
          pictureRun();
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
  releaseLead();
  m_skip = 0;
  m_groupStart = true;
  if (static_cast<int>(m_stack.size()) >= kMaxDepth) {
    ++m_overflow;
    return;
  }
  m_stack.push_back(m_stack.back());
  m_stack.back().role = Role::None;
}

bool RtfReader::closeGroup() {
  releaseLead();
  m_skip = 0;
  m_groupStart = false;
  if (depth() <= 1) {
    // The outermost group ends the document; what follows it is ignored.
    finish();
    return false;
  }
  if (m_overflow > 0) {
    --m_overflow;
    return true;
  }
  const GroupState closed = m_stack.back();
  m_stack.pop_back();
  if (closed.dest == Dest::FontTable) {
    commitFont();
    if (state().dest != Dest::FontTable)
      tablesChanged();
  } else if (closed.dest == Dest::ColorTable && state().dest != Dest::ColorTable) {
    if (m_colorHasComponent)
      commitColor();
    tablesChanged();
  }
  if (closed.role != Role::None)
    groupClosed(closed);
  return true;
}

// What a group finishes when it closes: a list or a level of one, an
// old-style numbering, a field, a picture, a shape or its text.
void RtfReader::groupClosed(const GroupState& closed) {
  switch (closed.role) {
    case Role::None:
      break;
    case Role::List:
      commitList();
      break;
    case Role::LevelText:
      finishLevelText();
      break;
    case Role::ListOverride:
      if (m_overrideLs >= 0 && m_overrideId >= 0 && m_overrides.size() < kMaxFonts)
        m_overrides.insert(m_overrideLs, m_overrideId);
      m_overrideLs = m_overrideId = -1;
      break;
    case Role::Pn:
      commitPn();
      break;
    case Role::Field:
      fieldEnded();
      break;
    case Role::Picture:
      pictureEnded();
      break;
    case Role::Shape:
      if (!m_shapeHadText.empty())
        m_shapeHadText.pop_back();
      break;
    case Role::ListText:
      // A number written inside a paragraph already begun belongs there.
      if (!m_block.needBlock && !m_fallback.isEmpty()) {
        if (m_block.list < 0 && !state().hidden && state().dest == Dest::Text) {
          flushText();
          outText(m_fallback, charFormat(m_fallbackProps));
          m_block.hasText = true;
          ++m_shown;
        }
        m_fallback.clear();
      }
      break;
    case Role::ShapeText:
      // The box's last paragraph ends with the box, so that the text after
      // the anchor goes on in a paragraph of its own.
      if (!m_block.needBlock)
        paragraph();
      break;
  }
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
  if (c != '*')
    m_groupStart = false;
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
    if (skipFallback()) {
      // A fallback written as \' with a damaged number still stands for one
      // character: the marks that stand where its digits should be (as in
      // \'?) go with it; letters and digits are text again.
      for (; digits < 2 && m_p < m_end; ++digits) {
        const unsigned char next = static_cast<unsigned char>(*m_p);
        if (next <= ' ' || next >= 0x80 || isAlpha(next) || isDigit(next) || next == '\\' || next == '{' ||
            next == '}')
          break;
        ++m_p;
      }
      return;
    }
    if (digits == 0) {
      releaseLead();
    } else if ((value == 0x0d || value == 0x0a) && state().dest == Dest::Text && m_lead == 0) {
      // A carriage return or line feed written as a byte ends a paragraph,
      // a CR LF pair only one.
      const bool afterCr = value == 0x0a && m_p - m_begin >= 8 &&
                           QByteArrayView(m_p - 8, 4).compare(QByteArrayView("\\'0d"), Qt::CaseInsensitive) == 0;
      if (!afterCr)
        paragraph();
    } else {
      codeByte(static_cast<unsigned char>(value));
    }
    return;
  }
  if (skipFallback())
    return;
  // The escaped bytes are text bytes like any other: the trail byte of a
  // double-byte character may be one of them.
  if (c == '\\' || c == '{' || c == '}') {
    codeByte(c);
    return;
  }
  releaseLead();
  switch (c) {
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
  const bool opensGroup = m_groupStart;
  m_groupStart = false;
  releaseLead();
  const auto& table = keywords();
  const auto found = table.find(name);
  if (skipFallback()) {
    if (found != table.end() && found->second.kw == Kw::Bin && hasParam && param > 0)
      m_p += std::min<std::ptrdiff_t>(param, m_end - m_p);
    return;
  }
  if (found == table.end())
    return;
  const Kw kw = found->second.kw;
  GroupState& s = state();
  if (s.dest == Dest::Picture) {
    pictureWord(name, kw, hasParam, param);
    return;
  }
  const bool on = !hasParam || param != 0;
  auto setFlag = [&](std::uint8_t flag, bool value) {
    if (value)
      s.chars.flags |= flag;
    else
      s.chars.flags &= static_cast<std::uint8_t>(~flag);
  };
  switch (kw) {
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
    case Kw::GroupDest:
      if (s.dest == Dest::Pn && opensGroup && (name == "pntxta" || name == "pntxtb")) {
        s.dest = Dest::PnText;
        m_pnTextBefore = name == "pntxtb";
        (m_pnTextBefore ? m_pnRead.style.prefix : m_pnRead.style.suffix).clear();
      } else if (opensGroup) {
        s.dest = Dest::Skip;
      }
      break;
    case Kw::NestTableProps:
      // Known, so not skipped for its \*: its \nestrow ends the nested row,
      // and text that some writers put here is the nested cells' own.
      if (parentDest() == Dest::Text) {
        s.dest = Dest::Text;
        s.nestProps = true;
      }
      break;
    case Kw::Upr:
      s.dest = Dest::Upr;
      break;
    case Kw::Ud:
      if (parentDest() == Dest::Upr)
        s.dest = Dest::Text;
      break;
    case Kw::Deff:
      if (hasParam) {
        m_deff = param;
        tablesChanged();
      }
      break;
    case Kw::AnsiCpg:
      if (const CodePage* page = hasParam ? textPage(param) : nullptr)
        m_docPage = page;
      break;
    case Kw::Ansi:
      m_docPage = textPage(1252);
      break;
    case Kw::Mac:
      m_docPage = textPage(kMacRoman);
      break;
    case Kw::Pc:
      m_docPage = textPage(437);
      break;
    case Kw::Pca:
      m_docPage = textPage(850);
      break;
    case Kw::F:
      if (s.dest == Dest::FontTable)
        beginFont(hasParam ? param : m_nextFontNumber);
      else if (s.dest == Dest::Text || s.dest == Dest::ListText)
        s.chars.font = hasParam ? param : m_deff;
      break;
    case Kw::FCharset:
      if (s.dest == Dest::FontTable) {
        if (!m_fontOpen)
          beginFont(m_nextFontNumber);
        m_font.charset = hasParam ? param : 0;
        m_font.symbols = m_font.charset == 2 ? Symbols::Private : Symbols::None;
        m_font.page = charsetPage(m_font.charset, m_docPage);
      }
      break;
    case Kw::Cpg:
      if (s.dest == Dest::FontTable && hasParam) {
        if (!m_fontOpen)
          beginFont(m_nextFontNumber);
        if (const CodePage* page = textPage(param))
          m_font.page = page;
      }
      break;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
      if (s.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        (kw == Kw::Red ? m_red : kw == Kw::Green ? m_green : m_blue) = v;
        m_colorHasComponent = true;
      }
      break;
    case Kw::Plain: {
      // A link's text keeps its target through \plain: Word resets the
      // character formatting inside the result of a field.
      const int link = s.chars.link;
      s.chars = CharProps{};
      s.chars.link = link;
      s.hidden = false;
      break;
    }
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
    case Kw::Super:
    case Kw::Up:
      setFlag(Sub, false);
      setFlag(Super, kw == Kw::Super || !hasParam || param > 0);
      break;
    case Kw::Sub:
    case Kw::Dn:
      setFlag(Super, false);
      setFlag(Sub, kw == Kw::Sub || !hasParam || param > 0);
      break;
    case Kw::NoSuperSub:
      setFlag(Super | Sub, false);
      break;
    case Kw::Fs:
      s.chars.halfPoints =
          hasParam ? std::clamp(param, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
      break;
    case Kw::Cf:
      s.chars.color = hasParam && param >= 0 ? param : -1;
      break;
    case Kw::Pard:
      m_pardSinceParagraph = true;
      s.align = Align::Left;
      s.tableLevel = 0;
      s.listOverride = -1;
      s.listLevel = 0;
      s.pn = -1;
      m_inRowDefinition = false;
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
      character(static_cast<char16_t>(found->second.ch));
      break;
    case Kw::Chpgn:
      character(u'1');  // a page number has no better value in a document without pages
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
    default:
      structureWord(kw, found->second.ch, hasParam, param, opensGroup);
      break;
  }
}

// The words of tables, lists, fields, pictures and shapes.
void RtfReader::structureWord(Kw kw, int value, bool hasParam, int param, bool opensGroup) {
  GroupState& s = state();
  const bool text = s.dest == Dest::Text;
  switch (kw) {
    case Kw::Cell:
    case Kw::NestCell:
      if (text)
        endCell();
      break;
    case Kw::Row:
    case Kw::NestRow:
      if (text)
        endRow(kw == Kw::NestRow);
      break;
    case Kw::Intbl:
      s.tableLevel = std::max(s.tableLevel, 1);
      break;
    case Kw::Itap:
      s.tableLevel = hasParam ? std::clamp(param, 0, kMaxTableDepth) : 1;
      break;
    case Kw::Trowd:
      if (text) {
        TableBuild& t = definedTable();
        t.def = RowDef{};
        t.next = CellDef{};
        m_inRowDefinition = true;
        if (!s.nestProps)
          m_rowOpen = true;
      }
      break;
    case Kw::Cellx:
      if (text) {
        TableBuild& t = definedTable();
        if (t.def.cells.size() < kMaxCellDefinitions) {
          t.next.right = hasParam ? param : 0;
          t.def.cells.push_back(t.next);
        }
        t.next = CellDef{};
      }
      break;
    case Kw::Trleft:
      if (text)
        definedTable().def.left = hasParam ? param : 0;
      break;
    case Kw::Trgaph:
      if (text)
        definedTable().def.gap = hasParam ? std::clamp(param, 0, 1440) : 0;
      break;
    case Kw::Trqc:
    case Kw::Trqr:
    case Kw::Trql:
      if (text)
        definedTable().def.align = kw == Kw::Trqc ? Qt::AlignHCenter : kw == Kw::Trqr ? Qt::AlignRight : Qt::AlignLeft;
      break;
    case Kw::Clmgf:
      if (text)
        definedTable().next.mergeFirst = true;
      break;
    case Kw::Clmrg:
      if (text)
        definedTable().next.merged = true;
      break;
    case Kw::Clvmgf:
      if (text)
        definedTable().next.vMergeFirst = true;
      break;
    case Kw::Clvmrg:
      if (text)
        definedTable().next.vMerged = true;
      break;
    case Kw::Border:
      if (text && m_inRowDefinition)
        definedTable().borders = true;
      break;
    case Kw::ListTable:
    case Kw::ListOverrideTable:
      s.dest = Dest::ListTable;
      break;
    case Kw::List:
      if (s.dest == Dest::ListTable) {
        s.role = Role::List;
        m_listRead = ListDefinition{};
        m_listReadId = 0;
      }
      break;
    case Kw::ListLevel:
      if (s.dest == Dest::ListTable) {
        if (m_listRead.levels.size() < kListLevels) {
          m_listRead.levels.emplace_back();
        } else {
          s.dest = Dest::Skip;
        }
      }
      break;
    case Kw::ListId:
      if (s.dest == Dest::ListTable && hasParam) {
        if (s.role == Role::ListOverride)
          m_overrideId = param;
        else if (s.role == Role::List)
          m_listReadId = param;
      }
      break;
    case Kw::LevelNfc:
      if (s.dest == Dest::ListTable && !m_listRead.levels.empty())
        m_listRead.levels.back().style = numberStyle(hasParam ? param : 0);
      break;
    case Kw::LevelStartAt:
      if (s.dest == Dest::ListTable && !m_listRead.levels.empty())
        m_listRead.levels.back().start = hasParam ? std::max(param, 0) : 1;
      break;
    case Kw::LevelText:
      if (s.dest == Dest::ListTable) {
        s.dest = Dest::LevelText;
        s.role = Role::LevelText;
        m_levelText.clear();
      }
      break;
    case Kw::ListOverride:
      if (s.dest == Dest::ListTable) {
        s.role = Role::ListOverride;
        m_overrideLs = m_overrideId = -1;
      }
      break;
    case Kw::Ls:
      if (s.role == Role::ListOverride && s.dest == Dest::ListTable)
        m_overrideLs = hasParam ? param : -1;
      else if (text)
        s.listOverride = hasParam ? param : -1;
      break;
    case Kw::Ilvl:
      if (text)
        s.listLevel = static_cast<std::uint8_t>(std::clamp(hasParam ? param : 0, 0, kListLevels - 1));
      break;
    case Kw::ListText:
      if (text || parentDest() == Dest::Text) {
        s.dest = Dest::ListText;
        s.role = Role::ListText;
        m_fallback.clear();
      }
      break;
    case Kw::Pn:
      if (text || parentDest() == Dest::Text) {
        s.dest = Dest::Pn;
        s.role = Role::Pn;
        m_pnRead = PnFormat{};
        m_pnRead.style.suffix.clear();
        m_pnContinues = false;
      }
      break;
    case Kw::PnLevelBody:
    case Kw::PnLevelBullet:
    case Kw::PnLevel:
      if (s.dest == Dest::Pn) {
        m_pnRead.bullet = kw == Kw::PnLevelBullet;
        m_pnRead.level = kw == Kw::PnLevel && hasParam ? std::clamp(param - 1, 0, kListLevels - 1) : 0;
        if (m_pnRead.bullet)
          m_pnRead.style.style = QTextListFormat::ListDisc;
      } else if (opensGroup) {
        s.dest = Dest::Skip;
      }
      break;
    case Kw::PnLevelCont:
      // A paragraph that goes on with the numbering before it.
      if (s.dest == Dest::Pn)
        m_pnContinues = true;
      else if (opensGroup)
        s.dest = Dest::Skip;
      break;
    case Kw::PnStyle:
      if (s.dest == Dest::Pn && !m_pnRead.bullet)
        m_pnRead.style.style = static_cast<QTextListFormat::Style>(static_cast<short>(value));
      break;
    case Kw::PnStart:
      if (s.dest == Dest::Pn)
        m_pnRead.style.start = hasParam ? std::max(param, 0) : 1;
      break;
    case Kw::Pict:
      if (text) {
        s.dest = Dest::Picture;
        s.role = Role::Picture;
        m_picture = PictureState{};
      }
      break;
    case Kw::ShpPict:
      // The picture itself; {\nonshppict} beside it holds a copy for older
      // readers.
      if (parentDest() == Dest::Text)
        s.dest = Dest::Text;
      break;
    case Kw::Field:
      if (text && m_fields.size() < kMaxFields) {
        s.role = Role::Field;
        m_fields.emplace_back();
      }
      break;
    case Kw::FldInst:
      s.dest = !m_fields.empty() && parentDest() == Dest::Text ? Dest::FieldInst : Dest::Skip;
      break;
    case Kw::FldRslt:
      if (!m_fields.empty() && (text || parentDest() == Dest::Text)) {
        s.dest = Dest::Text;
        m_fields.back().shownAtStart = m_shown;
        const QString href = fieldLink(m_fields.back().instruction);
        if (!href.isEmpty()) {
          s.chars.link = static_cast<int>(m_links.size());
          m_links.push_back(href);
        }
      }
      break;
    case Kw::Shp:
      if (text) {
        s.role = Role::Shape;
        m_shapeHadText.push_back(false);
      }
      break;
    case Kw::ShpInst:
    case Kw::Do:
      s.dest = parentDest() == Dest::Text ? Dest::Shape : Dest::Skip;
      break;
    case Kw::Sp:
      s.dest = Dest::Skip;
      break;
    case Kw::ShpTxt:
    case Kw::DpTxbxText:
      if (s.dest == Dest::Shape || parentDest() == Dest::Shape) {
        // The box's paragraphs start after the text before the anchor.
        s.dest = Dest::Text;
        if (!m_block.needBlock)
          paragraph();
        s.role = Role::ShapeText;
        s.shapeText = true;
        m_shapeLevel = static_cast<int>(m_tables.size());
        if (!m_shapeHadText.empty())
          m_shapeHadText.back() = true;
      }
      break;
    case Kw::ShpRslt:
      // What a shape looks like to readers without shapes: a text box's
      // text again, or a picture. Shown only if the shape had no text.
      if (parentDest() == Dest::Text)
        s.dest = !m_shapeHadText.empty() && m_shapeHadText.back() ? Dest::Skip : Dest::Text;
      break;
    default:
      break;
  }
}

void RtfReader::pictureWord(std::string_view name, Kw kw, bool hasParam, int param) {
  switch (kw) {
    case Kw::PictKind:
      m_picture.kind = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
      if (hasParam)
        m_picture.kind += QString::number(param);
      break;
    case Kw::PictW:
      m_picture.picw = hasParam ? param : 0;
      break;
    case Kw::PictH:
      m_picture.pich = hasParam ? param : 0;
      break;
    case Kw::PictGoalW:
      m_picture.goalw = hasParam ? param : 0;
      break;
    case Kw::PictGoalH:
      m_picture.goalh = hasParam ? param : 0;
      break;
    case Kw::PictScaleX:
      m_picture.scalex = hasParam ? param : 100;
      break;
    case Kw::PictScaleY:
      m_picture.scaley = hasParam ? param : 100;
      break;
    case Kw::Bin:
      if (hasParam && param > 0) {
        const std::ptrdiff_t n = std::min<std::ptrdiff_t>(param, m_end - m_p);
        m_picture.data.append(m_p, n);
        m_p += n;
      }
      break;
    case Kw::SkipDest:
      state().dest = Dest::Skip;
      break;
    default:
      break;
  }
}

// The hex digits of a picture, up to the next control word or group.
void RtfReader::pictureRun() {
  const char* p = m_p;
  QByteArray& data = m_picture.data;
  if (data.isEmpty())
    data.reserve(static_cast<qsizetype>(std::min<std::ptrdiff_t>((m_end - p) / 2, 1 << 20)));
  int nibble = m_picture.nibble;
  for (; p < m_end; ++p) {
    const char c = *p;
    if (c == '\\' || c == '{' || c == '}')
      break;
    const int h = hexValue(static_cast<unsigned char>(c));
    if (h < 0)
      continue;
    if (nibble < 0) {
      nibble = h;
    } else {
      data.append(static_cast<char>(nibble << 4 | h));
      nibble = -1;
    }
  }
  m_picture.nibble = nibble;
  m_p = p;
  m_groupStart = false;
}

void RtfReader::textByte(unsigned char c) {
  m_groupStart = false;
  if (skipFallback())
    return;
  switch (state().dest) {
    case Dest::Skip:
    case Dest::Upr:
    case Dest::Picture:
    case Dest::Shape:
    case Dest::Pn:
    case Dest::ListTable:
      return;
    case Dest::ColorTable:
      if (c == ';')
        commitColor();
      return;
    case Dest::FontTable:
      if (c == ';') {
        releaseLead();
        commitFont();
        return;
      }
      break;
    case Dest::Text:
    case Dest::FieldInst:
    case Dest::PnText:
    case Dest::LevelText:
    case Dest::ListText:
      break;
  }
  if (c >= 0x20) {
    codeByte(c);
    return;
  }
  releaseLead();
  if (c == '\t')
    character(u'\t');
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
  m_groupStart = false;
  releaseHighSurrogate();
  prepareText();
  const Symbols symbols = m_haveSymbolText ? runSymbols() : Symbols::None;
  if (symbols == Symbols::Symbol || symbols == Symbols::Wingdings) {
    for (const char* p = start; p < m_p; ++p)
      m_pending += QChar(symbolChar(symbols, static_cast<unsigned char>(*p)));
  } else {
    m_pending.append(QLatin1StringView(start, m_p - start));
  }
}

// The symbols of the run's font. Plain text asks for them at every run, so
// the answer for the last font is kept until the font table changes.
Symbols RtfReader::runSymbols() {
  const int index = state().chars.font;
  if (index != m_symbolsFont) {
    const FontEntry* f = font(index);
    m_symbolsOfFont = f ? f->symbols : Symbols::None;
    m_symbolsFont = index;
  }
  return m_symbolsOfFont;
}

// Destinations whose characters are gathered: the text itself, font names,
// and the texts of fields, numberings and list levels.
bool gathers(Dest dest) {
  switch (dest) {
    case Dest::Text:
    case Dest::FontTable:
    case Dest::FieldInst:
    case Dest::PnText:
    case Dest::LevelText:
    case Dest::ListText:
      return true;
    case Dest::ColorTable:
    case Dest::Skip:
    case Dest::Upr:
    case Dest::Picture:
    case Dest::Shape:
    case Dest::Pn:
    case Dest::ListTable:
      return false;
  }
  return false;
}

// A byte of text: a character of the code page in force, a symbol font's
// character, or either half of a double-byte character.
void RtfReader::codeByte(unsigned char b) {
  const Dest dest = state().dest;
  if (!gathers(dest))
    return;
  if (dest == Dest::LevelText && b < 0x20) {
    // A level's text counts its characters and marks where the numbers of
    // the levels go with bytes below 0x20, kept apart from the characters
    // of its text (a \tab is text).
    if (m_levelText.size() < kMaxGatheredText)
      m_levelText += QChar(kLevelByte + b);
    return;
  }
  if (m_lead) {
    const unsigned char lead = m_lead;
    m_lead = 0;
    const char16_t c = m_leadPage->decodePair(lead, b);
    if (c != u'\uFFFD') {
      character(c);
      return;
    }
    // The two bytes are not one character: the lead byte stands for a
    // character that is missing, and this byte is read on its own.
    character(u'\uFFFD');
  }
  const FontEntry* f = currentFont();
  if (f && f->symbols != Symbols::None) {
    character(symbolChar(f->symbols, b));
    return;
  }
  if (b < 0x80) {
    character(b);
    return;
  }
  const CodePage* page = f && f->page ? f->page : m_docPage;
  if (!page) {
    character(b);
  } else if (page->isLeadByte(b)) {
    m_lead = b;
    m_leadPage = page;
  } else {
    character(page->decodeByte(b));
  }
}

// A lead byte that no trail byte follows (the text ends, or a control word
// or group comes next) stands for a character that is missing; it never
// takes what follows it.
void RtfReader::releaseLead() {
  if (m_lead) {
    m_lead = 0;
    character(u'\uFFFD');
  }
}

void RtfReader::unicode(int value) {
  char16_t c = value < -32768 || value > 65535 ? char16_t(0xFFFD) : char16_t(value < 0 ? value + 65536 : value);
  if (!gathers(state().dest))
    return;
  // A known symbol font's characters written as Windows keeps them.
  if (c >= 0xF020 && c <= 0xF0FF) {
    const FontEntry* f = currentFont();
    if (const char16_t known = f ? knownSymbol(f->symbols, static_cast<unsigned char>(c)) : 0)
      c = known;
  }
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
  if (!gathers(state().dest))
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
  switch (state().dest) {
    case Dest::Text:
      prepareText();
      m_pending += QChar(c);
      return;
    case Dest::FontTable:
      if (!m_fontOpen)
        beginFont(m_nextFontNumber);
      if (m_font.name.size() < kMaxFontNameLength)
        m_font.name += QChar(c);
      return;
    default:
      gather(c);
      return;
  }
}

void RtfReader::appendPair(char16_t high, char16_t low) {
  if (state().hidden)
    return;
  switch (state().dest) {
    case Dest::Text:
      prepareText();
      m_pending += QChar(high);
      m_pending += QChar(low);
      return;
    case Dest::FontTable:
      if (!m_fontOpen)
        beginFont(m_nextFontNumber);
      if (m_font.name.size() + 2 <= kMaxFontNameLength)
        m_font.name.append(QChar(high)).append(QChar(low));
      return;
    default:
      gather(high);
      gather(low);
      return;
  }
}

// Characters of the destinations that are not text of their own: a field's
// instruction, a list level's text, the fallback number of a list item and
// the texts around an old-style number.
void RtfReader::gather(char16_t c) {
  QString* target = nullptr;
  qsizetype limit = kMaxGatheredText;
  switch (state().dest) {
    case Dest::FieldInst:
      if (!m_fields.empty())
        target = &m_fields.back().instruction;
      break;
    case Dest::LevelText:
      target = &m_levelText;
      break;
    case Dest::ListText:
      target = &m_fallback;
      m_fallbackProps = state().chars;
      break;
    case Dest::PnText:
      target = m_pnTextBefore ? &m_pnRead.style.prefix : &m_pnRead.style.suffix;
      limit = 64;
      break;
    default:
      break;
  }
  if (target && target->size() < limit)
    *target += QChar(c);
}

void RtfReader::prepareText() {
  if (m_block.needBlock) {
    flushText();
    materialiseBlock();
  }
  if (!(m_pendingProps == state().chars)) {
    flushText();
    m_pendingProps = state().chars;
  }
  m_block.hasText = true;
  ++m_shown;
}

void RtfReader::paragraph() {
  if (state().dest != Dest::Text)
    return;
  releaseHighSurrogate();
  flushText();
  if (m_block.needBlock)
    materialiseBlock();  // an empty paragraph
  finishBlock();
  m_block.needBlock = true;
  m_pardSinceParagraph = false;
}

// The paragraph's block: the empty block the container starts with (or that
// follows a table), else a new one. A paragraph at another table level than
// the last one first ends or begins tables.
void RtfReader::materialiseBlock(int level) {
  if (level < 0)
    level = paragraphLevel();
  if (level != static_cast<int>(m_tables.size())) {
    flushText();
    ensureLevel(level);
  }
  const int list = paragraphList();
  outBlock(blockFormat(state().align), charFormat(state().chars), m_block.fresh, list);
  m_block.needBlock = false;
  m_block.fresh = false;
  m_block.hasText = false;
  m_block.align = state().align;
  m_block.list = list;
  // The number that writers put before a list item for readers without
  // lists is shown only where the reader does not know the item's list.
  if (!m_fallback.isEmpty()) {
    if (list < 0 && !state().hidden) {
      m_pending = m_fallback;
      m_pendingProps = m_fallbackProps;
      m_block.hasText = true;
    }
    m_fallback.clear();
  }
}

void RtfReader::finishBlock() {
  if (m_block.align != state().align) {
    QTextBlockFormat f;
    switch (state().align) {
      case Align::Left: f.setAlignment(Qt::AlignLeft); break;
      case Align::Center: f.setAlignment(Qt::AlignHCenter); break;
      case Align::Right: f.setAlignment(Qt::AlignRight); break;
      case Align::Justify: f.setAlignment(Qt::AlignJustify); break;
    }
    outMergeBlock(f);
    m_block.align = state().align;
  }
  // An empty paragraph keeps the formatting of its paragraph mark, so that
  // what is typed there later looks as it was meant to.
  if (!m_block.hasText)
    outBlockChars(charFormat(state().chars));
}

void RtfReader::flushText() {
  if (m_pending.isEmpty())
    return;
  outText(m_pending, charFormat(m_pendingProps));
  m_pending.resize(0);
}

void RtfReader::finish() {
  if (m_done)
    return;
  m_done = true;
  releaseLead();
  // A file cut off inside a table or a skipped group ends in the text
  // around it.
  commitFont();
  while (m_stack.size() > 1 && state().dest != Dest::Text)
    m_stack.pop_back();
  if (state().dest != Dest::Text)
    state().dest = Dest::Text;
  releaseHighSurrogate();
  flushText();
  while (inTable())
    closeTable();
  if (!m_block.needBlock) {
    finishBlock();
  } else if (m_block.fresh && m_doc.characterCount() <= 1) {
    // A document without text keeps the formatting it was given.
    outBlock(blockFormat(state().align), charFormat(state().chars), true, -1);
  }
}

// The table level of the paragraph being read: its \itap (or \intbl). A
// paragraph whose \pard dropped \intbl while a row is open (pandoc writes
// each cell's paragraphs in groups of their own) still belongs to the row.
// A text box's paragraphs stay at the level of its anchor.
int RtfReader::paragraphLevel() const {
  const GroupState& s = m_stack.back();
  if (s.shapeText)
    return m_shapeLevel;
  if (s.tableLevel > 0)
    return std::min(s.tableLevel, kMaxTableDepth);
  if (m_rowOpen)
    return std::max(1, static_cast<int>(m_tables.size()));
  return 0;
}

void RtfReader::ensureLevel(int level) {
  level = std::clamp(level, 0, kMaxTableDepth);
  while (static_cast<int>(m_tables.size()) > level)
    closeTable();
  while (static_cast<int>(m_tables.size()) < level)
    openTable();
}

void RtfReader::openTable() {
  flushText();
  // A paragraph not ended by \par ends where the table begins.
  m_block.needBlock = true;
  TableBuild table;
  if (m_tables.empty()) {
    table = std::move(m_topDef);
    m_topDef = TableBuild{};
  }
  table.parent = m_block;
  m_tables.push_back(std::move(table));
  m_block = BlockState{};
}

void RtfReader::closeTable() {
  flushText();
  if (!m_block.needBlock)
    finishBlock();
  TableBuild& open = m_tables.back();
  if (!open.cell.empty())
    open.cells.push_back(std::move(open.cell));
  if (!open.cells.empty())
    open.rows.push_back(RowBuild{std::move(open.cells), open.def});
  auto table = std::make_shared<TableBuild>(std::move(open));
  m_tables.pop_back();
  m_block = table->parent;
  if (m_tables.empty()) {
    buildTable(*table, m_cursor);
  } else {
    Op op;
    op.kind = Op::Table;
    op.table = std::move(table);
    m_tables.back().cell.push_back(std::move(op));
  }
  // The cursor is in the empty block after the table.
  m_block.needBlock = true;
  m_block.fresh = true;
  m_block.hasText = false;
}

// \cell and \nestcell end the paragraph and the cell it is in. Outside any
// table they are what they look like to a reader without tables: a tab.
void RtfReader::endCell() {
  releaseHighSurrogate();
  flushText();
  // A cell whose paragraph has not begun is at its own table level, or, with
  // none (\pard then \cell while a table is open), in the innermost table.
  int level = static_cast<int>(m_tables.size());
  if (m_block.needBlock) {
    if (paragraphLevel() == 0 && !inTable()) {
      character(u'\t');
      return;
    }
    if (paragraphLevel() > 0)
      level = paragraphLevel();
    ensureLevel(level);
    level = static_cast<int>(m_tables.size());
  } else if (!inTable()) {
    character(u'\t');
    return;
  }
  TableBuild& table = m_tables.back();
  if (!m_block.needBlock) {
    finishBlock();
  } else if (table.cell.empty() || m_block.fresh || m_pardSinceParagraph) {
    // An empty cell still has its paragraph, with its format, and so has
    // the empty block after a table nested in the cell, and a paragraph
    // begun with \pard. An empty paragraph right after others
    // ("text\par}\cell", as pandoc writes cells) is none.
    materialiseBlock(level);
    finishBlock();
  }
  TableBuild& same = m_tables.back();
  same.cells.push_back(std::move(same.cell));
  same.cell.clear();
  m_block = BlockState{};
}

// \row ends the row of the outermost table (and any table nested in it),
// \nestrow the row of the innermost. Outside any table, \row ends the
// paragraph.
void RtfReader::endRow(bool nested) {
  releaseHighSurrogate();
  flushText();
  if (!inTable()) {
    if (!nested)
      m_rowOpen = false;
    paragraph();
    return;
  }
  if (!nested) {
    while (m_tables.size() > 1)
      closeTable();
    m_rowOpen = false;
  }
  TableBuild& table = m_tables.back();
  // Text after the row's last \cell is a cell of its own.
  if (!m_block.needBlock)
    finishBlock();
  if (!table.cell.empty()) {
    table.cells.push_back(std::move(table.cell));
    table.cell.clear();
  }
  if (!table.cells.empty()) {
    table.rows.push_back(RowBuild{std::move(table.cells), table.def});
    table.cells.clear();
  }
  m_block = BlockState{};
}

// The table whose row the row words define: the innermost one inside
// {\*\nesttableprops}, else the outermost (or the one about to begin).
TableBuild& RtfReader::definedTable() {
  if (state().nestProps)
    return m_tables.size() >= 2 ? m_tables.back() : m_scratchDef;
  return m_tables.empty() ? m_topDef : m_tables.front();
}

// What the reader writes goes straight into the document, or, inside a
// table, into the record of the open cell.
void RtfReader::out(Op&& op) {
  if (inTable())
    m_tables.back().cell.push_back(std::move(op));
  else
    apply(op, m_cursor, false);
}

void RtfReader::outBlock(const QTextBlockFormat& block, const QTextCharFormat& chars, bool claim, int list) {
  Op op;
  op.kind = claim ? Op::ClaimBlock : Op::InsertBlock;
  op.block = block;
  op.chars = chars;
  op.list = list;
  out(std::move(op));
}

void RtfReader::outText(const QString& text, const QTextCharFormat& chars) {
  Op op;
  op.text = text;
  op.chars = chars;
  out(std::move(op));
}

void RtfReader::outMergeBlock(const QTextBlockFormat& block) {
  Op op;
  op.kind = Op::MergeBlock;
  op.block = block;
  out(std::move(op));
}

void RtfReader::outBlockChars(const QTextCharFormat& chars) {
  Op op;
  op.kind = Op::BlockChars;
  op.chars = chars;
  out(std::move(op));
}

void RtfReader::outImage(const QTextImageFormat& image) {
  Op op;
  op.kind = Op::Image;
  op.chars = image;
  out(std::move(op));
}

// The format of a paragraph mark. The mark of a cell's first paragraph is
// also the cell's own and holds its spans and padding, which stay.
void setMarkFormat(QTextCursor& cursor, const QTextCharFormat& chars) {
  const QTextCharFormat old = cursor.blockCharFormat();
  if (!old.isTableCellFormat()) {
    cursor.setBlockCharFormat(chars);
    return;
  }
  QTextCharFormat format = chars;
  const auto properties = old.properties();
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    if (it.key() >= QTextFormat::TableCellRowSpan && it.key() < QTextFormat::TableCellRowSpan + 0x100)
      format.setProperty(it.key(), it.value());
  }
  format.setObjectType(old.objectType());
  cursor.setBlockCharFormat(format);
}

// A list's QTextList is made with its first item's block, wherever that
// block lands, and later items join it.
void RtfReader::applyBlock(QTextCursor& cursor, const QTextBlockFormat& block, const QTextCharFormat& chars,
                           bool claim, int list) {
  ListInstance* instance = list >= 0 ? &m_lists[static_cast<std::size_t>(list)] : nullptr;
  QTextBlockFormat format = block;
  if (instance && instance->list)
    format.setObjectIndex(instance->list->objectIndex());
  if (claim) {
    cursor.setBlockFormat(format);
    setMarkFormat(cursor, chars);
  } else {
    cursor.insertBlock(format, chars);
  }
  if (instance && !instance->list)
    instance->list = cursor.createList(instance->format);
}

// Does one thing the reader wrote at the cursor. `appended`: the first
// block of a cell whose text joins another cell's (a merged cell) is a new
// block there, not the cell's own empty one.
void RtfReader::apply(Op& op, QTextCursor& cursor, bool appended) {
  switch (op.kind) {
    case Op::ClaimBlock:
    case Op::InsertBlock:
      applyBlock(cursor, op.block, op.chars, op.kind == Op::ClaimBlock && !appended, op.list);
      break;
    case Op::Text:
      cursor.insertText(op.text, op.chars);
      break;
    case Op::MergeBlock:
      cursor.mergeBlockFormat(op.block);
      break;
    case Op::BlockChars:
      setMarkFormat(cursor, op.chars);
      break;
    case Op::Image:
      cursor.insertImage(op.chars.toImageFormat());
      break;
    case Op::Table:
      buildTable(*op.table, cursor);
      break;
  }
}

void RtfReader::play(std::vector<Op>& ops, QTextCursor& cursor, bool append) {
  for (std::size_t i = 0; i < ops.size(); ++i)
    apply(ops[i], cursor, append && i == 0);
}

namespace {

bool hasContent(const std::vector<Op>& ops) {
  return std::any_of(ops.begin(), ops.end(), [](const Op& op) {
    return op.kind == Op::Text || op.kind == Op::Image || op.kind == Op::Table;
  });
}

// Where a cell of a row lies in the table's grid, and what covers it.
struct CellPlace {
  int start = 0, end = 1;  // grid columns
  int rows = 1;            // rows it spans
  int coverRow = -1, coverCell = -1;  // the merged cell that covers it; -1: none
};

}  // namespace

// Builds a recorded table at the cursor and leaves the cursor in the block
// after it. The grid's columns are the union of all rows' cell boundaries,
// so that rows of different cells line up as they did in the writer.
void RtfReader::buildTable(TableBuild& table, QTextCursor& cursor) {
  std::vector<RowBuild>& rows = table.rows;
  if (rows.empty())
    return;
  // Each row's cell boundaries, made to grow from left to right; a row
  // without its own definition takes the row before's.
  std::vector<std::vector<long long>> edges(rows.size());
  std::vector<long long> grid;
  std::size_t widest = 0;
  const RowDef* last = nullptr;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].def.cells.empty() && last)
      rows[r].def = *last;
    if (!rows[r].def.cells.empty())
      last = &rows[r].def;
    const RowDef& def = rows[r].def;
    long long previous = def.left;
    for (std::size_t i = 0; i < rows[r].cells.size(); ++i) {
      long long right = i < def.cells.size() ? def.cells[i].right : previous + kDefaultCellTwips;
      right = std::max(right, previous + 1);
      edges[r].push_back(right);
      grid.push_back(right);
      previous = right;
    }
    widest = std::max(widest, rows[r].cells.size());
  }
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  // Too many different boundaries: one column for each cell of the widest
  // row, as far as the limit goes.
  const bool uniform = grid.size() > static_cast<std::size_t>(kMaxColumns);
  const int columns = uniform ? static_cast<int>(std::min<std::size_t>(widest, kMaxColumns))
                              : static_cast<int>(grid.size());
  const long long cells = static_cast<long long>(rows.size()) * columns;
  if (columns == 0)
    return;
  if (m_tableCells + cells > kMaxTableCells) {
    // Beyond the budget the cells' paragraphs follow one another.
    for (RowBuild& row : rows)
      for (std::vector<Op>& cell : row.cells)
        play(cell, cursor, true);
    return;
  }
  m_tableCells += cells;

  std::vector<std::vector<CellPlace>> places(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowDef& def = rows[r].def;
    auto& place = places[r];
    place.resize(rows[r].cells.size());
    for (std::size_t i = 0; i < place.size(); ++i) {
      if (uniform) {
        place[i].start = static_cast<int>(std::min<std::size_t>(i, columns - 1));
        place[i].end = place[i].start + 1;
        if (i >= static_cast<std::size_t>(columns))
        {
          place[i].coverRow = static_cast<int>(r);
          place[i].coverCell = columns - 1;
        }
      } else {
        const long long left = i == 0 ? std::numeric_limits<long long>::min() : edges[r][i - 1];
        place[i].start = static_cast<int>(std::upper_bound(grid.begin(), grid.end(), left) - grid.begin());
        place[i].end = static_cast<int>(std::lower_bound(grid.begin(), grid.end(), edges[r][i]) - grid.begin()) + 1;
        place[i].start = std::min(place[i].start, place[i].end - 1);
      }
    }
    // Horizontal merges: a first cell takes the grid of the merged cells
    // after it.
    for (std::size_t i = 0; i < place.size(); ++i) {
      if (place[i].coverRow >= 0 || i >= def.cells.size() || !def.cells[i].mergeFirst)
        continue;
      std::size_t j = i + 1;
      for (; j < place.size() && j < def.cells.size() && def.cells[j].merged; ++j) {
        place[i].end = std::max(place[i].end, place[j].end);
        place[j].coverRow = static_cast<int>(r);
        place[j].coverCell = static_cast<int>(i);
      }
    }
  }
  // Vertical merges: a first cell takes the rows below whose cell at the
  // same place continues it.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < places[r].size(); ++i) {
      CellPlace& place = places[r][i];
      if (place.coverRow >= 0 || i >= rows[r].def.cells.size() || !rows[r].def.cells[i].vMergeFirst)
        continue;
      for (std::size_t below = r + 1; below < rows.size(); ++below) {
        auto& next = places[below];
        std::size_t j = 0;
        while (j < next.size() && next[j].start < place.start)
          ++j;
        if (j == next.size() || next[j].start != place.start || next[j].coverRow >= 0 ||
            j >= rows[below].def.cells.size() || !rows[below].def.cells[j].vMerged)
          break;
        next[j].coverRow = static_cast<int>(r);
        next[j].coverCell = static_cast<int>(i);
        ++place.rows;
      }
    }
  }

  QTextTableFormat format;
  format.setBorder(table.borders ? 1 : 0);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setBorderCollapse(true);
  format.setCellSpacing(0);
  format.setCellPadding(double(rows.front().def.gap) / kTwipsPerPixel);
  format.setAlignment(rows.front().def.align);
  if (!uniform) {
    QList<QTextLength> widths;
    long long previous = std::min<long long>(rows.front().def.left, grid.front() - 1);
    for (const long long right : grid) {
      widths << QTextLength(QTextLength::FixedLength,
                            std::max(1.0, std::round(double(right - previous) / kTwipsPerPixel)));
      previous = right;
    }
    format.setColumnWidthConstraints(widths);
  }
  QTextTable* built = cursor.insertTable(static_cast<int>(rows.size()), columns, format);
  if (!built)
    return;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const CellPlace& place : places[r]) {
      if (place.coverRow < 0 && (place.rows > 1 || place.end - place.start > 1))
        built->mergeCells(static_cast<int>(r), place.start, place.rows, place.end - place.start);
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < places[r].size(); ++i) {
      const CellPlace& place = places[r][i];
      std::vector<Op>& ops = rows[r].cells[i];
      if (place.coverRow < 0) {
        const QTextTableCell cell = built->cellAt(static_cast<int>(r), place.start);
        if (!cell.isValid())
          continue;
        QTextCursor at = cell.firstCursorPosition();
        play(ops, at, false);
      } else if (hasContent(ops)) {
        // A covered cell with text of its own: the text joins the cell that
        // covers it (an empty covered cell adds nothing).
        const CellPlace& cover = places[place.coverRow][place.coverCell];
        const QTextTableCell cell = built->cellAt(place.coverRow, cover.start);
        if (!cell.isValid())
          continue;
        QTextCursor at = cell.lastCursorPosition();
        play(ops, at, true);
      }
    }
  }
  cursor.setPosition(built->lastPosition() + 1);
}

// The list of the paragraph being read: its \ls override's list at its
// \ilvl, or its old-style numbering; -1 for none (or one the reader does not
// know, whose {\listtext} is then shown instead).
int RtfReader::paragraphList() {
  const GroupState& s = state();
  if (s.listOverride >= 0) {
    const auto id = m_overrides.constFind(s.listOverride);
    if (id == m_overrides.cend())
      return -1;
    const auto definition = m_listDefinitions.constFind(*id);
    if (definition == m_listDefinitions.cend() || definition->levels.empty())
      return -1;
    const int level = std::min<int>(s.listLevel, static_cast<int>(definition->levels.size()) - 1);
    return listInstance(0, s.listOverride, level, 0, definition->levels[static_cast<std::size_t>(level)]);
  }
  if (s.pn >= 0) {
    const PnFormat& pn = m_pnFormats[static_cast<std::size_t>(s.pn)];
    return listInstance(1, 0, pn.level, s.pn, pn.style);
  }
  return -1;
}

// The QTextList an item at `level` of a list joins. An item ends the runs
// of the deeper levels of its list, whose numbers then start again.
int RtfReader::listInstance(int source, int id, int level, int variant, const ListStyle& style) {
  const auto deeper = m_currentInstance.lower_bound({source, id, level + 1, INT_MIN});
  const auto end = m_currentInstance.lower_bound({source, id + 1, INT_MIN, INT_MIN});
  if (id < INT_MAX)
    m_currentInstance.erase(deeper, end);
  else
    m_currentInstance.erase(deeper, m_currentInstance.lower_bound({source + 1, INT_MIN, INT_MIN, INT_MIN}));
  const ListKey key{source, id, level, variant};
  const auto found = m_currentInstance.find(key);
  if (found != m_currentInstance.end())
    return found->second;
  ListInstance instance;
  instance.format.setStyle(style.style);
  instance.format.setIndent(level + 1);
  if (style.start != 1)
    instance.format.setProperty(rtflists::StartProperty, style.start);
  switch (style.style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
      // A bullet has no text around it (the toolkit's default suffix is ".").
      instance.format.setNumberPrefix(QString());
      instance.format.setNumberSuffix(QString());
      break;
    default:
      instance.format.setNumberPrefix(style.prefix);
      instance.format.setNumberSuffix(style.suffix);
      break;
  }
  m_lists.push_back(instance);
  const int index = static_cast<int>(m_lists.size()) - 1;
  m_currentInstance.emplace(key, index);
  return index;
}

// A level's text: its length, then the text around the numbers, where a
// byte below 10 stands for the number of that level. The text before the
// first number and after the last is the list's prefix and suffix; a text
// without numbers is a bullet.
void RtfReader::finishLevelText() {
  if (m_listRead.levels.empty() || m_levelText.isEmpty())
    return;
  ListStyle& level = m_listRead.levels.back();
  const auto byteOf = [](QChar c) { return c.unicode() >= kLevelByte && c.unicode() < kLevelByte + 0x20 ? c.unicode() - kLevelByte : -1; };
  const int counted = byteOf(m_levelText.at(0)) >= 0 ? byteOf(m_levelText.at(0)) : m_levelText.at(0).unicode();
  const int length = std::min<int>(counted, static_cast<int>(m_levelText.size()) - 1);
  QString body = m_levelText.mid(1, length);
  qsizetype first = -1, lastNumber = -1;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const int byte = byteOf(body.at(i));
    if (byte >= 0 && byte < 10) {
      if (first < 0)
        first = i;
      lastNumber = i;
    }
  }
  if (first < 0 || level.style == QTextListFormat::ListDisc) {
    const char16_t bullet = body.isEmpty() ? 0 : body.at(0).unicode();
    level.style = bullet == u'o' || bullet == 0x25CB || bullet == 0x25E6 ? QTextListFormat::ListCircle
                  : bullet == 0x25A0 || bullet == 0x25AA || bullet == 0x00A7 || bullet == 0xF0A7
                      ? QTextListFormat::ListSquare
                      : QTextListFormat::ListDisc;
    return;
  }
  // Other bytes below 0x20 in the text around the numbers are no text.
  const auto text = [&](QString part) {
    part.removeIf([&](QChar c) { return byteOf(c) >= 0; });
    return part;
  };
  level.prefix = text(body.left(first));
  level.suffix = text(body.mid(lastNumber + 1));
}

void RtfReader::commitList() {
  if (m_listDefinitions.size() < kMaxFonts || m_listDefinitions.contains(m_listReadId))
    m_listDefinitions.insert(m_listReadId, m_listRead);
  m_listRead = ListDefinition{};
}

// An old-style numbering applies to the paragraph whose group holds it.
void RtfReader::commitPn() {
  if (m_pnContinues && m_lastPn >= 0) {
    state().pn = m_lastPn;
    return;
  }
  if (m_pnRead.bullet) {
    m_pnRead.style.prefix.clear();
    m_pnRead.style.suffix.clear();
  }
  auto found = std::find(m_pnFormats.begin(), m_pnFormats.end(), m_pnRead);
  if (found == m_pnFormats.end()) {
    if (m_pnFormats.size() >= static_cast<std::size_t>(kMaxFonts))
      return;
    found = m_pnFormats.insert(m_pnFormats.end(), m_pnRead);
  }
  state().pn = m_lastPn = static_cast<int>(found - m_pnFormats.begin());
}

// A field without a result shows the value it would have in a document
// without pages: 1 for the page number and the page count.
void RtfReader::fieldEnded() {
  const FieldState field = std::move(m_fields.back());
  m_fields.pop_back();
  if (field.shownAtStart >= 0 && m_shown > field.shownAtStart)
    return;
  const QString word = field.instruction.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
  if (word == u"PAGE" || word == u"NUMPAGES" || word == u"SECTIONPAGES" || word == u"SECTION")
    character(u'1');
}

// The target of a HYPERLINK field: its address, with the place in the
// target (\l "mark") as the fragment. Empty for other fields.
QString RtfReader::fieldLink(const QString& instruction) {
  QStringList words;
  for (qsizetype i = 0; i < instruction.size();) {
    const QChar c = instruction.at(i);
    if (c.isSpace()) {
      ++i;
    } else if (c == u'"') {
      const qsizetype close = instruction.indexOf(u'"', i + 1);
      const qsizetype end = close < 0 ? instruction.size() : close;
      words << instruction.mid(i + 1, end - i - 1);
      i = end + 1;
    } else {
      qsizetype end = i;
      while (end < instruction.size() && !instruction.at(end).isSpace() && instruction.at(end) != u'"')
        ++end;
      words << instruction.mid(i, end - i);
      i = end;
    }
  }
  if (words.isEmpty() || words.front().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
    return {};
  QString address, mark;
  for (qsizetype i = 1; i < words.size(); ++i) {
    const QString& w = words[i];
    if (w.size() == 2 && w.front() == u'\\') {
      const QChar option = w.at(1).toLower();
      if ((option == u'l' || option == u'o' || option == u't') && i + 1 < words.size()) {
        if (option == u'l')
          mark = words[i + 1];
        ++i;
      }
    } else if (address.isEmpty()) {
      address = w;
    }
  }
  return mark.isEmpty() ? address : address + u'#' + mark;
}

void RtfReader::pictureEnded() {
  PictureState picture = std::move(m_picture);
  m_picture = PictureState{};
  if (picture.data.isEmpty() || state().dest != Dest::Text || state().hidden)
    return;
  if (picture.kind.isEmpty()) {
    if (picture.data.startsWith("\x89PNG"))
      picture.kind = QStringLiteral("pngblip");
    else if (picture.data.startsWith("\xff\xd8"))
      picture.kind = QStringLiteral("jpegblip");
  }
  // Bitmaps the toolkit decodes; a device-independent bitmap gets the file
  // header it lacks. The rest (metafiles) shows as a placeholder.
  const char* decoder = nullptr;
  QByteArray file = picture.data;
  if (picture.kind == u"pngblip") {
    decoder = "PNG";
  } else if (picture.kind == u"jpegblip") {
    decoder = "JPEG";
  } else if (picture.kind.startsWith(u"dibitmap") && picture.data.size() >= 40) {
    decoder = "BMP";
    QByteArray header("BM", 2);
    const quint32 size = static_cast<quint32>(14 + picture.data.size());
    const quint32 headerSize = qFromLittleEndian<quint32>(picture.data.constData());
    const quint16 bits = qFromLittleEndian<quint16>(picture.data.constData() + 14);
    quint32 colors = picture.data.size() >= 36 ? qFromLittleEndian<quint32>(picture.data.constData() + 32) : 0;
    if (colors == 0 && bits <= 8)
      colors = 1u << bits;
    const quint32 offset = 14 + std::min<quint32>(headerSize, 1 << 20) + std::min<quint32>(colors, 256) * 4;
    char numbers[12];
    qToLittleEndian<quint32>(size, numbers);
    qToLittleEndian<quint32>(0, numbers + 4);
    qToLittleEndian<quint32>(offset, numbers + 8);
    header.append(numbers, 12);
    file.prepend(header);
  }
  QImage image;
  if (decoder) {
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, decoder);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<long long>(size.width()) * size.height() <= kMaxDecodedPixels)
      image = reader.read();
  }
  const bool metafile = picture.kind.startsWith(u"wmetafile") || picture.kind == u"emfblip" ||
                        picture.kind.startsWith(u"pmmetafile") || picture.kind == u"macpict";
  // The size shown: the goal in twips if given, else the picture's own
  // (pixels, or hundredths of a millimetre for metafiles), then the scale.
  auto natural = [&](int native, int decoded) {
    if (decoded > 0)
      return double(decoded);
    if (native > 0)
      return metafile ? native * 96.0 / 2540.0 : double(native);
    return 96.0;
  };
  double width = picture.goalw > 0 ? picture.goalw / double(kTwipsPerPixel) : natural(picture.picw, image.width());
  double height = picture.goalh > 0 ? picture.goalh / double(kTwipsPerPixel) : natural(picture.pich, image.height());
  width *= std::clamp(picture.scalex > 0 ? picture.scalex : 100, 1, 100000) / 100.0;
  height *= std::clamp(picture.scaley > 0 ? picture.scaley : 100, 1, 100000) / 100.0;
  const auto pixels = [](double v) { return static_cast<int>(std::clamp(std::round(v), 1.0, 1e8)); };
  const QSize native(picture.picw > 0 ? picture.picw : image.width(), picture.pich > 0 ? picture.pich : image.height());
  const QTextImageFormat format = rtfpictures::addPicture(m_doc, picture.data, image, picture.kind, native,
                                                          QSize(pixels(width), pixels(height)));
  prepareText();
  flushText();
  outImage(format);
}
const FontEntry* RtfReader::font(int index) const {
  auto found = m_fonts.constFind(index < 0 ? m_deff : index);
  return found == m_fonts.cend() ? nullptr : &*found;
}

// The run's font, or in the font table the entry being read.
const FontEntry* RtfReader::currentFont() const {
  return m_stack.back().dest == Dest::FontTable ? &m_font : font(m_stack.back().chars.font);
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
    if (props.flags & Super)
      f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.flags & Sub)
      f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (props.link >= 0) {
      f.setAnchor(true);
      f.setAnchorHref(m_links[static_cast<std::size_t>(props.link)]);
    }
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
    m_font.symbols = symbolsOf(m_font);
    if (m_font.symbols == Symbols::Symbol || m_font.symbols == Symbols::Wingdings)
      m_haveSymbolText = true;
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
  m_symbolsFont = INT_MIN;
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
