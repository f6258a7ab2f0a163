/*
 * Exercises the four chart editors by filling their fields and pressing on their charts, then
 * reads the series, the chart model and the fake dialogs. Points go in through Edit1, Edit2 and
 * Button2, and are deleted by a mouse press at a pixel worked out from the current ChartLayout, so
 * a layout has to be taken after the last change to the data. Handling the forms as EditorControls
 * lets one parameterised test cover several of them. The last tests follow Button3, which writes
 * Plotvane.bmp into the working directory and hands the picture to Form3.
 */
#include "plotvanefixture.h"

#include "chartlayout.h"
#include "keyboard.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>

namespace {

// QString::number writes a full stop whatever separator the program reads, so a point typed as
// "2,5" is listed as "2.5".
QStringList xs(const ChartSeries* series) {
  QStringList out;
  for (int i = 0; i < series->count(); ++i)
    out << QString::number(series->points().at(i).x);
  return out;
}

TEST_F(Plotvane, NewBarEditorState) {
  open(Form1, 1);
  const Chart& chart = Form1->Chart1->chart();
  EXPECT_EQ(chart.titleLines(), QStringList{QStringLiteral("TChart")});
  EXPECT_TRUE(chart.legendVisible());
  EXPECT_EQ(Form1->Series6->count(), 0);
  EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("0"));
  EXPECT_EQ(Form1->Edit2->text(), QStringLiteral("0"));
  EXPECT_EQ(Form1->Chart1->size(), QSize(528, 453));
  // The chart's bottom margin is 4 while its spin edit shows 3; the two start out of step, and
  // BottomSpinEditQuirkAndClampingOnLeave builds on that.
  EXPECT_EQ(chart.margin(MarginSide::Bottom), 4);
  EXPECT_EQ(Form1->SpinEdit3->value(), 3);
  // The side panel starts at the bottom of its range, 44 down.
  EXPECT_EQ(Form1->ScrollBox1->verticalScrollBar()->value(), 44);
  // The fields still hold their initial zeros, so a click without typing adds a point at X 0.
  Form1->Button2->click();
  ASSERT_EQ(Form1->Series6->count(), 1);
  EXPECT_EQ(Form1->Series6->points().at(0).x, 0);
}

TEST_F(Plotvane, SidePanelsStartWhereTheyShould) {
  open(Form4, 0);
  EXPECT_EQ(Form4->ScrollBox1->verticalScrollBar()->value(), 0);
  open(Form6, 2);
  // A maximum of 0 means the pie panel fits its scroll area and has nothing to scroll.
  EXPECT_EQ(Form6->ScrollBox1->verticalScrollBar()->maximum(), 0);
  open(Form5, 3);
  EXPECT_EQ(Form5->ScrollBox1->verticalScrollBar()->value(), 24);
  EXPECT_EQ(Form5->Button3->geometry().top(), 452);
}

TEST_F(Plotvane, PointsGoInXOrderAndColoursFollowTheIndex) {
  open(Form1, 1);
  insert(*Form1, QStringLiteral("5"), QStringLiteral("1"));
  EXPECT_EQ(Form1->Series6->pointColor(0), QColor(255, 0, 0));
  insert(*Form1, QStringLiteral("1"), QStringLiteral("2"));
  EXPECT_EQ(xs(Form1->Series6), (QStringList{"1", "5"}));
  // Colours belong to positions, not to points: once 1 goes in ahead of 5, index 0 is still red
  // and the 5, now at index 1, has turned from red to green.
  EXPECT_EQ(Form1->Series6->pointColor(0), QColor(255, 0, 0));
  EXPECT_EQ(Form1->Series6->pointColor(1), QColor(0, 128, 0));
  insert(*Form1, QStringLiteral("1"), QStringLiteral("7"));  // equal X goes after the others
  // The new point (1, 7) lands at index 1, behind (1, 2) and ahead of the 5.
  EXPECT_EQ(Form1->Series6->points().at(1).y, 7);
  // The fixture sets "," as the decimal separator, so this is two and a half and sorts between the
  // ones and the 5.
  insert(*Form1, QStringLiteral("2,5"), QStringLiteral("0"));
  EXPECT_EQ(xs(Form1->Series6), (QStringList{"1", "1", "2.5", "5"}));
}

struct ErrorCase {
  const char* name;
  const char* x;
  const char* y;
  // The field text that the error message must quote.
  const char* quoted;
};

class PlotvaneNumberErrors : public Plotvane, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PlotvaneNumberErrors, NameTheBadFieldAndAddNothing) {
  for (EditorControls* e : {static_cast<EditorControls*>(Form1), static_cast<EditorControls*>(Form4),
                            static_cast<EditorControls*>(Form5)}) {
    // Each editor starts with an empty record, so the list compared below holds its messages
    // alone, and a second message for the same click would fail the comparison.
    dialogs.clear();
    insert(*e, QString::fromUtf8(GetParam().x), QString::fromUtf8(GetParam().y));
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("'%1' is not a valid floating point value.").arg(QString::fromUtf8(GetParam().quoted))});
    EXPECT_EQ(dialogs.shown.value(0).title, QStringLiteral("Plotvanes"));
    // The refused text stays in the field instead of being cleared or reset.
    EXPECT_EQ(e->Edit1->text(), QString::fromUtf8(GetParam().x));
  }
  EXPECT_EQ(Form1->Series6->count(), 0);
  EXPECT_EQ(Form4->Series1->count(), 0);
  EXPECT_EQ(Form5->Series6->count(), 0);
}

// A full stop is refused because the separator is a comma. When both fields are bad, X is reported
// and "b" is not mentioned. A lone comma in X passes as a number, so the message goes on to quote
// the two commas in Y.
INSTANTIATE_TEST_SUITE_P(Fields, PlotvaneNumberErrors,
                         ::testing::Values(ErrorCase{"full_stop_in_x", "2.5", "1", "2.5"},
                                           ErrorCase{"empty_y", "1", "", ""},
                                           ErrorCase{"both_bad_names_x", "a", "b", "a"},
                                           ErrorCase{"lone_comma_is_zero_but_two_are_not", ",", ",,", ",,"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotvane, PieErrorQuotesTheValueField) {
  // The pie editor is not opened here; setText and click() work on a hidden form too.
  Form6->Edit2->setText(QStringLiteral("1.5"));
  Form6->Button2->click();
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("'1.5' is not a valid floating point value.")});
  EXPECT_EQ(Form6->Series2->count(), 0);
}

struct KeyCase {
  const char* name;
  int editor;  // 1 bar, 4 line, 6 pie, 5 area
  // True sends the key to Edit2, false to Edit1.
  bool yField;
  int key;
  Qt::KeyboardModifiers modifiers;
  // Whether the key changes the text; a key that is not admitted must beep once instead.
  bool admitted;
};

// The table holds numbers because the form pointers are not yet assigned when it is built; they
// are looked up here, inside the running test. Numbers other than 1, 4 and 6 give Form5, so a new
// row has to keep to the listed ones.
EditorControls* editorNumber(int n) {
  switch (n) {
    case 1: return Form1;
    case 4: return Form4;
    case 6: return Form6;
    default: return Form5;
  }
}

class PlotvaneKeyFilters : public Plotvane, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlotvaneKeyFilters, AdmitOrBeep) {
  const KeyCase& c = GetParam();
  EditorControls* e = editorNumber(c.editor);
  QLineEdit* field = c.yField ? e->Edit2 : e->Edit1;
  field->setText(QStringLiteral("12"));
  // With the cursor behind "12" both kinds of edit show: a 7 gives "127" and Backspace gives "1".
  // At position 0 Backspace would change nothing and look refused.
  field->setCursorPosition(2);
  QTest::keyClick(field, static_cast<Qt::Key>(c.key), c.modifiers);
  EXPECT_EQ(field->text() != QStringLiteral("12"), c.admitted);
  // The beep count tells a refused key from one that was silently lost.
  EXPECT_EQ(dialogs.beeps, c.admitted ? 0 : 1);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The filters differ by editor and by field. The bar editor takes a comma and a full stop but
// beeps on Backspace, the line editor takes Backspace but not a full stop, and the area editor
// refuses a minus in X while its Y field takes even letters. Passing the filter does not make the
// text a number: the conversion behind Button2 still refuses "2.5".
INSTANTIATE_TEST_SUITE_P(
    Keys, PlotvaneKeyFilters,
    ::testing::Values(KeyCase{"bar_digit", 1, false, Qt::Key_7, Qt::NoModifier, true},
                      KeyCase{"bar_comma", 1, false, Qt::Key_Comma, Qt::NoModifier, true},
                      KeyCase{"bar_full_stop", 1, true, Qt::Key_Period, Qt::NoModifier, true},
                      KeyCase{"bar_backspace_beeps", 1, false, Qt::Key_Backspace, Qt::NoModifier, false},
                      KeyCase{"bar_minus_beeps", 1, true, Qt::Key_Minus, Qt::NoModifier, false},
                      KeyCase{"bar_enter_beeps", 1, false, Qt::Key_Return, Qt::NoModifier, false},
                      KeyCase{"bar_paste_key_beeps", 1, false, Qt::Key_V, Qt::ControlModifier, false},
                      KeyCase{"line_backspace", 4, false, Qt::Key_Backspace, Qt::NoModifier, true},
                      KeyCase{"line_full_stop_beeps", 4, true, Qt::Key_Period, Qt::NoModifier, false},
                      KeyCase{"line_comma", 4, true, Qt::Key_Comma, Qt::NoModifier, true},
                      KeyCase{"pie_letter_beeps", 6, true, Qt::Key_A, Qt::NoModifier, false},
                      KeyCase{"pie_backspace", 6, true, Qt::Key_Backspace, Qt::NoModifier, true},
                      KeyCase{"area_x_minus_beeps", 5, false, Qt::Key_Minus, Qt::NoModifier, false},
                      KeyCase{"area_y_minus", 5, true, Qt::Key_Minus, Qt::NoModifier, true},
                      KeyCase{"area_y_letter", 5, true, Qt::Key_Q, Qt::NoModifier, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotvane, AreaTakesNegativeY) {
  open(Form5, 3);
  Form5->Edit1->setText(QStringLiteral("1"));
  // Typed keys are added to the text already there, so the field is emptied first; a "0" left in
  // it would turn the input into "0-3".
  Form5->Edit2->setText(QString());
  Form5->Edit2->setFocus();
  QTest::keyClicks(Form5->Edit2, QStringLiteral("-3"));
  Form5->Button2->click();
  ASSERT_EQ(Form5->Series6->count(), 1);
  EXPECT_EQ(Form5->Series6->points().at(0).y, -3);
}

TEST_F(Plotvane, DeleteModeOffPressOnABarDoesNothing) {
  open(Form1, 1);
  insert(*Form1, QStringLiteral("1"), QStringLiteral("5"));
  insert(*Form1, QStringLiteral("2"), QStringLiteral("6"));
  const ChartLayout layout = Form1->Chart1->currentLayout();
  // The 1 and 5 are the X and Y of the first point inserted, and the centre of the bar keeps the
  // press clear of its edges.
  const QPoint onBar = layout.barRect(0, 1, 5).center();
  press(Form1->Chart1, onBar);
  EXPECT_EQ(Form1->Series6->count(), 2);
  EXPECT_TRUE(Form1->Chart1->chart().axesAutomatic());  // no zoom either
}

TEST_F(Plotvane, DeleteModePressOnABarDeletesItWithAnyButton) {
  open(Form1, 1);
  // This gives the points (1, 5), (2, 6) and (3, 7), so barRect(0, 1, 5) below is the first bar.
  for (int x = 1; x <= 3; ++x)
    insert(*Form1, QString::number(x), QString::number(x + 4));
  Form1->CheckBox2->setChecked(true);
  // The layout is taken after the inserts, since each new point can move the bars.
  const QPoint onFirst = Form1->Chart1->currentLayout().barRect(0, 1, 5).center();
  press(Form1->Chart1, onFirst, Qt::RightButton);
  EXPECT_EQ(xs(Form1->Series6), (QStringList{"2", "3"}));
  EXPECT_EQ(Form1->Series6->pointColor(0), QColor(255, 0, 0));  // colours close up
}

TEST_F(Plotvane, LineSegmentPressDeletesItsLeftPoint) {
  open(Form4, 0);
  // The points go in out of order, so the "left" point is shown to be the one with the lower X and
  // not the one inserted earlier.
  for (const char* x : {"3", "1", "2"})
    insert(*Form4, QString::fromLatin1(x), QString::fromLatin1(x));
  EXPECT_EQ(xs(Form4->Series1), (QStringList{"1", "2", "3"}));
  Form4->CheckBox2->setChecked(true);
  const ChartLayout layout = Form4->Chart1->currentLayout();
  const QPoint a = layout.pixel(1, 1);
  const QPoint b = layout.pixel(2, 2);
  // Halfway between the pixels of (1, 1) and (2, 2) the press hits the segment and neither of its
  // ends; the point at 1 goes.
  press(Form4->Chart1, QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2));
  EXPECT_EQ(xs(Form4->Series1), (QStringList{"2", "3"}));
  // The last point goes only by a press on its own pixel.
  const ChartLayout after = Form4->Chart1->currentLayout();
  // The layout was read again because the deletion changed the data behind it; the old layout
  // could place (3, 3) at another pixel.
  press(Form4->Chart1, after.pixel(3, 3));
  EXPECT_EQ(xs(Form4->Series1), (QStringList{"2"}));
}

TEST_F(Plotvane, LegendOfTheLineListsPointsInRed) {
  for (const char* x : {"3", "1", "2"})
    insert(*Form4, QString::fromLatin1(x), QString::fromLatin1(x));
  const Chart& chart = Form4->Chart1->chart();
  ASSERT_EQ(chart.legendRowCount(), 3);
  // Unlike the bars, whose colours follow the index, the line's rows share one red.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(chart.legendRow(i).color, QColor(255, 0, 0));
  // The first row reads "1" although 3 was inserted first, so the rows follow the sorted series.
  EXPECT_EQ(chart.legendRow(0).text, QStringLiteral("1"));
}

TEST_F(Plotvane, AreaBandPressDeletesItsLeftPoint) {
  open(Form5, 3);
  // Equal Y values make the top edge flat, so pixel(1.5, 10) below lies on it, halfway along the
  // band from 1 to 2.
  for (const char* x : {"1", "2", "3"})
    insert(*Form5, QString::fromLatin1(x), QStringLiteral("10"));
  EXPECT_EQ(Form5->Series6->pointColor(1), QColor(0, 128, 0));  // band 1..2 wears point 1's colour
  Form5->CheckBox2->setChecked(true);
  const ChartLayout layout = Form5->Chart1->currentLayout();
  // Inside the band, between the line and the bottom of the plot area.
  const QPoint top = layout.pixel(1.5, 10);
  press(Form5->Chart1, QPoint(top.x(), (top.y() + layout.plotRect.bottom()) / 2));
  EXPECT_EQ(xs(Form5->Series6), (QStringList{"2", "3"}));
}

TEST_F(Plotvane, PieSliceDeletesAndLegendNamesTheSeries) {
  open(Form6, 2);
  // Values of 1, 1 and 2 make slices of a quarter, a quarter and a half of the circle.
  for (const char* v : {"1", "1", "2"}) {
    Form6->Edit2->setText(QString::fromLatin1(v));
    Form6->Button2->click();
  }
  ASSERT_EQ(Form6->Series2->count(), 3);
  EXPECT_EQ(Form6->Series2->points().at(2).y, 2);  // insertion order kept
  const Chart& chart = Form6->Chart1->chart();
  // Three slices still give two legend rows, which carry fixed names and the first two index
  // colours.
  ASSERT_EQ(chart.legendRowCount(), 2);
  EXPECT_EQ(chart.legendRow(0).text, QStringLiteral("3d"));
  EXPECT_EQ(chart.legendRow(0).color, QColor(255, 0, 0));
  EXPECT_EQ(chart.legendRow(1).text, QStringLiteral("Series1"));
  EXPECT_EQ(chart.legendRow(1).color, QColor(0, 128, 0));

  Form6->CheckBox2->setChecked(true);
  const ChartLayout layout = Form6->Chart1->currentLayout();
  // With a tiny radius the presses below would all fall close to the centre and tell the slices
  // apart poorly.
  ASSERT_GT(layout.pieRadius, 10);
  // Try points around the centre until one slice goes; it must be a whole slice.
  for (int angle = 0; angle < 360 && Form6->Series2->count() == 3; angle += 30) {
    const double r = layout.pieRadius / 2;
    // Screen Y grows downwards, so the sine is subtracted; about half the radius keeps the press
    // away from both the centre and the rim.
    press(Form6->Chart1, QPoint(int(layout.pieCentre.x() + r * std::cos(angle * M_PI / 180)),
                                int(layout.pieCentre.y() - r * std::sin(angle * M_PI / 180))));
  }
  EXPECT_EQ(Form6->Series2->count(), 2);

  Form6->CheckBox1->setChecked(false);
  // The reference taken earlier still follows the live chart, so it sees the change made by the
  // check box.
  EXPECT_FALSE(chart.legendVisible());
}

TEST_F(Plotvane, PieChartNeitherZoomsNorScrolls) {
  open(Form6, 2);
  Form6->Edit2->setText(QStringLiteral("1"));
  Form6->Button2->click();
  // A left-button drag from (5, 5) to (200, 200); had the chart zoomed, its axes would no longer
  // be automatic.
  QTest::mousePress(Form6->Chart1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(Form6->Chart1, QPoint(200, 200));
  QTest::mouseRelease(Form6->Chart1, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  EXPECT_TRUE(Form6->Chart1->chart().axesAutomatic());
  EXPECT_FALSE(Form6->Chart1->chart().axesVisible());
}

struct TabChainCase {
  const char* name;
  int kind;  // the chooser's item
  // A getter, because the form pointers are assigned only when the test's start-up runs.
  std::function<EditorControls*()> editor;
  QStringList chain;  // from the title field, Tab after Tab, round to it again
};

class PlotvaneTabChain : public Plotvane, public ::testing::WithParamInterface<TabChainCase> {};

TEST_P(PlotvaneTabChain, TabKeyGoesThroughTheSidePanelInItsOrder) {
  Form2->ComboBox1->setCurrentIndex(GetParam().kind);
  Form2->Button1->click();
  EditorControls* e = GetParam().editor();
  // The top-level window is found from one of its controls, since an EditorControls pointer is not
  // used as a widget here.
  QWidget* window = e->Memo1->window();
  QApplication::setActiveWindow(window);
  // Tab moves the application's focus only in the active window, so the walk has to wait for
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  e->Memo1->setFocus();
  e->Memo1->setPlainText(QStringLiteral("Заголовок"));
  const QStringList& chain = GetParam().chain;
  // The chain closes with Memo1, so this walk ends where it began and the backward step on the
  // next line starts from Memo1 again, reaching Button3.
  EXPECT_EQ(focusNames(tabWalk(window, chain.size())), chain);
  EXPECT_EQ(focusNames(tabWalk(window, 1, true)), QStringList{"Button3"});
  // Tab in the title field moved on and left the title as it was.
  EXPECT_EQ(e->Memo1->toPlainText(), QStringLiteral("Заголовок"));
  EXPECT_EQ(e->Chart1->chart().titleLines(), QStringList{"Заголовок"});
}

// Object names in tab order, starting with the stop after Memo1 and ending on Memo1, so the
// length, 12, is one full round.
const QStringList kSidePanelChain = {"Edit1",     "Edit2",     "Button2",   "CheckBox1", "CheckBox2", "Button1",
                                     "SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4", "Button3",   "Memo1"};

// The chain is taken by value, so removing a name leaves the shared constant whole; the pie round
// has 11 stops.
QStringList withoutEdit1(QStringList chain) {
  chain.removeOne(QStringLiteral("Edit1"));
  return chain;
}

INSTANTIATE_TEST_SUITE_P(
    Editors, PlotvaneTabChain,
    ::testing::Values(TabChainCase{"line", 0, [] { return static_cast<EditorControls*>(Form4); }, kSidePanelChain},
                      TabChainCase{"bar", 1, [] { return static_cast<EditorControls*>(Form1); }, kSidePanelChain},
                      // The pie editor hides the X field; Tab passes it by.
                      TabChainCase{"pie", 2, [] { return static_cast<EditorControls*>(Form6); },
                                   withoutEdit1(kSidePanelChain)},
                      TabChainCase{"area", 3, [] { return static_cast<EditorControls*>(Form5); }, kSidePanelChain}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotvane, TitleFollowsTheMemo) {
  Form1->Memo1->setPlainText(QStringLiteral("Первая\nВторая"));
  EXPECT_EQ(Form1->Chart1->chart().titleLines(), (QStringList{"Первая", "Вторая"}));
  // An empty line inside the text stays as a title line, while the final line break adds none.
  Form1->Memo1->setPlainText(QStringLiteral("a\n\nb\n"));
  EXPECT_EQ(Form1->Chart1->chart().titleLines(), (QStringList{"a", "", "b"}));
  Form1->Memo1->clear();
  // An emptied memo gives no title lines at all, not a single empty one.
  EXPECT_TRUE(Form1->Chart1->chart().titleLines().isEmpty());
}

TEST_F(Plotvane, LegendCheckBox) {
  Form5->CheckBox1->setChecked(false);
  EXPECT_FALSE(Form5->Chart1->chart().legendVisible());
  Form5->CheckBox1->setChecked(true);
  EXPECT_TRUE(Form5->Chart1->chart().legendVisible());
}

struct MarginCase {
  const char* name;
  int spin;  // 1 left, 2 right, 3 bottom, 4 top
  MarginSide side;
};

class PlotvaneMargins : public Plotvane, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(PlotvaneMargins, EachSpinEditSetsItsSide) {
  for (EditorControls* e : {static_cast<EditorControls*>(Form1), static_cast<EditorControls*>(Form4),
                            static_cast<EditorControls*>(Form6), static_cast<EditorControls*>(Form5)}) {
    // The null entry at index 0 lets the numbers 1 to 4 of MarginCase index the array directly.
    SpinEdit* spins[] = {nullptr, e->SpinEdit1, e->SpinEdit2, e->SpinEdit3, e->SpinEdit4};
    SpinEdit* spin = spins[GetParam().spin];
    spin->setValue(17);
    EXPECT_EQ(e->Chart1->chart().margin(GetParam().side), 17);
    // Clearing the text is enough to set the margin to 0; the focus does not have to leave the
    // field.
    spin->lineEdit()->setText(QString());
    EXPECT_EQ(e->Chart1->chart().margin(GetParam().side), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, PlotvaneMargins,
                         ::testing::Values(MarginCase{"left", 1, MarginSide::Left},
                                           MarginCase{"right", 2, MarginSide::Right},
                                           MarginCase{"bottom", 3, MarginSide::Bottom},
                                           MarginCase{"top", 4, MarginSide::Top}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plotvane, BottomSpinEditQuirkAndClampingOnLeave) {
  open(Form1, 1);
  EXPECT_EQ(Form1->Chart1->chart().margin(MarginSide::Bottom), 4);
  // The click moves the spin edit to the 4 that the chart already has, so the margin appears not
  // to react; the next click, to 5, is the first that shows.
  Form1->SpinEdit3->upButton()->click();  // 3 -> 4
  EXPECT_EQ(Form1->Chart1->chart().margin(MarginSide::Bottom), 4);
  Form1->SpinEdit3->upButton()->click();
  EXPECT_EQ(Form1->Chart1->chart().margin(MarginSide::Bottom), 5);

  QLineEdit* field = Form1->SpinEdit3->lineEdit();
  field->setFocus();
  field->selectAll();
  // The selected text is replaced, giving 70 and not "570". A typed value beyond the maximum
  // reaches the chart at once and is cut to 50, in the field and in the chart, only when the focus
  // leaves.
  QTest::keyClicks(field, QStringLiteral("70"));
  EXPECT_EQ(Form1->Chart1->chart().margin(MarginSide::Bottom), 70);
  Form1->Edit1->setFocus();  // leaving the field
  EXPECT_EQ(field->text(), QStringLiteral("50"));
  EXPECT_EQ(Form1->Chart1->chart().margin(MarginSide::Bottom), 50);
}

TEST_F(Plotvane, PreviewWritesTheChartAsShownAndShowsIt) {
  open(Form1, 1);
  insert(*Form1, QStringLiteral("1"), QStringLiteral("3"));
  Form1->resize(600, 400);
  // Read after the resize, so the file has to match the chart as it now stands and not its initial
  // 528 x 453.
  const QSize chartSize = Form1->Chart1->size();
  Form1->Button3->click();
  EXPECT_TRUE(dialogs.errors().isEmpty());
  // The fixture makes the temporary folder the working directory, which is where the snapshot
  // goes.
  QFile file(QDir(dir.path()).filePath(QStringLiteral("Plotvane.bmp")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("BM"));
  QImage written;
  ASSERT_TRUE(written.loadFromData(bytes, "BMP"));
  EXPECT_EQ(written.size(), chartSize);
  EXPECT_EQ(Form3->Image1->picture().size(), chartSize);
  // QImage's comparison also looks at the pixel format, so both sides are brought to the same one
  // first.
  EXPECT_EQ(Form3->Image1->picture().convertToFormat(QImage::Format_RGB32), written.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_TRUE(Form1->ScrollBox1->isVisible());
}

TEST_F(Plotvane, PreviewThatCannotWriteLeavesThePreviewAlone) {
  open(Form5, 3);
  Form5->Button3->click();
  // The first preview succeeds and supplies the picture that has to survive the failed one.
  const QImage first = Form3->Image1->picture();
  // Hidden here, so that finding it visible at the end would mean the failed preview had shown it.
  Form3->hide();
  // A folder in the snapshot's place: the file cannot be created.
  QFile::remove(QStringLiteral("Plotvane.bmp"));
  // The snapshot of the first preview was removed beforehand because mkdir fails while the name is
  // taken.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Plotvane.bmp")));
  // The extra point changes the chart, so a failed preview that still passed its picture on would
  // differ from the first.
  insert(*Form5, QStringLiteral("1"), QStringLiteral("1"));
  Form5->Button3->click();
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Cannot create file Plotvane.bmp.")});
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_EQ(Form3->Image1->picture(), first);
  EXPECT_TRUE(Form5->ScrollBox1->isVisible());
}

}  // namespace
