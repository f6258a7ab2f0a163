/*
 * Drives the calculator form through clicks and key presses and checks its labels, log, saved
 * files and message boxes. The fixture builds the form and its about window afresh for each test.
 * A FakeDialogs object takes the place of the message boxes and the save dialog: it records what
 * would be shown and answers with file names queued beforehand. The usual path is enter() or
 * type(), a click, then a look at the labels, logText() and the recorded messages. The log starts
 * with one empty line, which is why many expected logs begin with CR LF.
 */
#include "aboutCalculator.h"
#include "calkulator.h"
#include "errors.h"
#include "fakedialogs.h"
#include "filesizelimit.h"
#include "keyboard.h"
#include "numbertext.h"
#include "widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CalculatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator and the program title are set outside the form and before it is made. The
    // title is what the error box tests expect as the caption.
    numbertext::setDecimalSeparator(u',');
    setProgramTitle(QStringLiteral("Calculator"));
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    // The about window as the program makes it: the calculator's child.
    about = makeAboutBox(form.get());
    form->show();
    // Qt reports a focus widget only for an active window; without this focusWidget() would give
    // null in the focus and tab tests.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    // Deleting the form deletes the about window, its child. The two globals are cleared
    // afterwards so that the next test does not start with pointers to deleted windows.
    form.reset();
    Form1 = nullptr;
    AboutBox = nullptr;
  }

  // Sends key events, so the text has to pass the key filter, unlike with enter().
  void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  // Sets the texts directly and so gets past the key filter; that is how "1.5" reaches the
  // calculation in the error tests.
  void enter(const QString& first, const QString& second) {
    form->Edit1->setText(first);
    form->Edit2->setText(second);
  }
  // Queues the answer before the click, because the save dialog asks for it during the click. The
  // name goes in as the user would choose it; the form adds ".txt", and the file is read back
  // under the longer name. The bytes are returned raw, so line ends can be compared.
  QByteArray saveAs(const QString& name) {
    dialogs.files.push_back(dir.filePath(name));
    form->Button7->click();
    QFile f(dir.filePath(name + QStringLiteral(".txt")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
  }

  // Declared before the form and so destroyed after it. With no name queued in files, the save
  // dialog counts as cancelled.
  FakeDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  TAboutBox* about = nullptr;  // owned by form
};

TEST_F(CalculatorWindow, StartState) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Калькулятор"));
  EXPECT_TRUE(form->Label1->text().isEmpty());
  EXPECT_TRUE(form->Label2->text().isEmpty());
  EXPECT_EQ(form->Label4->text(), QStringLiteral("Округление до 2  "));
  EXPECT_TRUE(form->SpeedButton1->isEnabled());
  EXPECT_TRUE(form->SpeedButton2->isEnabled());
  EXPECT_TRUE(form->SpeedButton3->isEnabled());
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n"));
  EXPECT_EQ(form->engine().roundDigit(), -1);
  EXPECT_EQ(QApplication::focusWidget(), form->Button1);
  EXPECT_FALSE(about->isVisible());
}

TEST_F(CalculatorWindow, ControlsAtTheirPlaces) {
  const struct {
    QWidget* w;
    QRect r;
  } places[] = {{form->Edit1, {40, 72, 129, 21}},          {form->Edit2, {192, 72, 129, 21}},
                {form->Button2, {40, 120, 73, 25}},        {form->Button3, {136, 120, 81, 25}},
                {form->Button4, {232, 120, 65, 25}},       {form->Button5, {312, 120, 65, 25}},
                {form->SpeedButton1, {416, 120, 23, 22}},  {form->SpeedButton2, {440, 120, 23, 22}},
                {form->SpeedButton3, {512, 0, 23, 22}},    {form->Memo1, {32, 168, 345, 169}},
                {form->Button6, {416, 200, 75, 25}},       {form->Button7, {400, 232, 107, 25}},
                {form->Button1, {440, 296, 73, 41}}};
  for (const auto& p : places)
    EXPECT_EQ(p.w->geometry(), p.r) << p.w->objectName().toStdString();
  // A size in pixels does not follow the screen's dots per inch, which suits the fixed frames
  // above.
  EXPECT_EQ(form->Label1->font().pixelSize(), 32);
  EXPECT_EQ(form->Edit1->font().pixelSize(), 11);
}

TEST_F(CalculatorWindow, TabOrderStartsAtClose) {
  QWidget* expected[] = {form->Edit1,   form->Edit2,   form->Button2, form->Button3, form->Button4,
                         form->Button5, form->Memo1,   form->Button6, form->Button7, form->Button1};
  // The walk starts at the close button, which has the focus at the start, and has to come back to
  // it as the tenth stop.
  QWidget* w = form->Button1;
  for (QWidget* next : expected) {
    w = w->nextInFocusChain();
    // The focus chain can also hold widgets that are no tab stops of the form: ones without a
    // focus policy, hidden ones and inner parts whose parent is another widget. They are passed
    // over before the comparison.
    while (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || w->parentWidget() != form.get())
      w = w->nextInFocusChain();
    EXPECT_EQ(w, next) << next->objectName().toStdString();
  }
}

TEST_F(CalculatorWindow, TabKeyWalksTheWholeChainThroughTheLog) {
  ASSERT_EQ(QApplication::focusWidget(), form->Button1);
  const QStringList forward = {"Edit1",   "Edit2",   "Button2", "Button3", "Button4",
                               "Button5", "Memo1",   "Button6", "Button7", "Button1"};
  EXPECT_EQ(focusNames(tabWalk(form.get(), 10)), forward);
  // Once more round, and back again with Shift+Tab.
  EXPECT_EQ(focusNames(tabWalk(form.get(), 10)), forward);
  // The forward walks ended on Button1, so the way back begins with its neighbour Button7 and ends
  // on Button1 again.
  QStringList backward = {"Button7", "Button6", "Memo1",   "Button5", "Button4",
                          "Button3", "Button2", "Edit2",   "Edit1",   "Button1"};
  EXPECT_EQ(focusNames(tabWalk(form.get(), 10, true)), backward);
  // Tab in the log moved on: the log holds no tab character.
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n"));
}

TEST_F(CalculatorWindow, EnterAtStartPressesClose) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
}

struct OperationCase {
  const char* name;
  // An objectName, looked up with findChild. A name that fits no QPushButton gives a null pointer,
  // and the click on it would crash the test.
  const char* button;
  const char* first;
  const char* second;
  const char* result;
  const char* label2;
  const char* log;
};

// Takes the window from the fixture and just the parameter from gtest, since the fixture already
// derives from Test.
class CalculatorOperations : public CalculatorWindow, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(CalculatorOperations, ClickShowsResultNameAndLogs) {
  const OperationCase& c = GetParam();
  enter(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
  form->findChild<QPushButton*>(QLatin1String(c.button))->click();
  EXPECT_EQ(form->Label1->text(), QString::fromUtf8(c.result));
  EXPECT_EQ(form->Label2->text(), QString::fromUtf8(c.label2));
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n") + QString::fromUtf8(c.log) + QStringLiteral("\r\n"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalculatorOperations,
    ::testing::Values(OperationCase{"sum", "Button2", "1", "2", "3", "Сумма", "1 + 2 = 3"},
                      OperationCase{"difference", "Button3", "5", "7", "-2", "Разность", "5 - 7 = -2"},
                      OperationCase{"product", "Button4", "1,5", "3", "4,5", "произведение", "1,5 * 3 = 4,5"},
                      OperationCase{"quotient", "Button5", "10", "3", "3,3", "частное", "10 : 3 = 3,3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculatorWindow, EmptyFieldsGiveInformationAndChangeNothing) {
  form->Button2->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Information"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Введите цифровые значения в поле для вычисления!"));
  EXPECT_EQ(dialogs.shown[0].buttons, QList<dialogs::Answer>{dialogs::Answer::Ok});
  EXPECT_TRUE(form->Label1->text().isEmpty());
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n"));
}

TEST_F(CalculatorWindow, DivisionByTextZeroIsAMessage) {
  enter(QStringLiteral("5"), QStringLiteral("0"));
  // The second field holds exactly "0", which the engine refuses with a message. The next test
  // uses "0,0", which is read as a number and ends in the error box instead.
  form->Button5->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Error"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Деление на ноль недопустимо!!!!"));
  EXPECT_EQ(dialogs.shown[0].kind, ShownMessage::Kind::Message);
}

TEST_F(CalculatorWindow, ArithmeticErrorsGoToTheErrorBox) {
  enter(QStringLiteral("1"), QStringLiteral("2"));
  form->Button2->click();
  enter(QStringLiteral("5"), QStringLiteral("0,0"));
  form->Button5->click();
  ASSERT_EQ(dialogs.shown.size(), 1);
  EXPECT_EQ(dialogs.shown[0].kind, ShownMessage::Kind::ErrorBox);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Calculator"));
  // The engine's text has no full stop; the error box shows it with one.
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Floating point division by zero."));
  // Nothing shown or logged; the display keeps the last result.
  EXPECT_EQ(form->Label1->text(), QStringLiteral("3"));
  EXPECT_EQ(form->Label2->text(), QStringLiteral("Сумма"));
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n1 + 2 = 3\r\n"));

  enter(QStringLiteral("1.5"), QStringLiteral("1"));
  form->Button2->click();
  EXPECT_EQ(dialogs.errors().last(), QStringLiteral("'1.5' is not a valid floating point value."));
}

TEST_F(CalculatorWindow, ArrowsChangeRoundingAndRecompute) {
  enter(QStringLiteral("1"), QStringLiteral("2"));
  form->Button2->click();
  form->SpeedButton1->click();
  EXPECT_EQ(form->Label4->text(), QStringLiteral("Округление до -2"));
  EXPECT_EQ(form->Label1->text(), QStringLiteral("3"));
  // Two steps up from -2 reach 0, the upper end, where the up arrow is switched off.
  form->SpeedButton2->click();
  form->SpeedButton2->click();
  EXPECT_EQ(form->Label4->text(), QStringLiteral("Округление до 0"));
  EXPECT_FALSE(form->SpeedButton2->isEnabled());
  EXPECT_TRUE(form->SpeedButton1->isEnabled());
  form->SpeedButton2->click();  // disabled: ignored
  EXPECT_EQ(form->engine().roundDigit(), 0);
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n1 + 2 = 3\r\n"));
  EXPECT_EQ(form->Label2->text(), QStringLiteral("Сумма"));
}

TEST_F(CalculatorWindow, ArrowsRecomputeQuotientWithoutLogging) {
  enter(QStringLiteral("10"), QStringLiteral("3"));
  form->Button5->click();
  form->SpeedButton1->click();
  EXPECT_EQ(form->Label1->text(), QStringLiteral("3,33"));
  // One press has gone to -2; thirteen more reach -15.
  for (int i = 0; i < 13; ++i)
    form->SpeedButton1->click();
  EXPECT_EQ(form->Label4->text(), QStringLiteral("Округление до -15"));
  EXPECT_FALSE(form->SpeedButton1->isEnabled());
  EXPECT_TRUE(form->SpeedButton2->isEnabled());
  // Fifteen significant digits are shown, one before the comma and fourteen after it, although the
  // rounding keeps fifteen decimal places.
  EXPECT_EQ(form->Label1->text(), QStringLiteral("3,33333333333333"));
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n10 : 3 = 3,3\r\n"));
}

TEST_F(CalculatorWindow, RecomputationErrorAfterLabelAndArrowsChanged) {
  enter(QStringLiteral("10000"), QStringLiteral("0"));
  form->Button2->click();
  // Thirteen presses lead from -1 to -14, where 10000 scales to 1e18 and still fits 64 bits. The
  // fourteenth makes it 1e19 and fails.
  for (int i = 0; i < 13; ++i)
    form->SpeedButton1->click();
  EXPECT_TRUE(dialogs.errors().isEmpty());
  form->SpeedButton1->click();
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Invalid floating point operation.")});
  // Caption and arrow follow the new digit despite the error, while the result keeps its last good
  // text.
  EXPECT_EQ(form->Label4->text(), QStringLiteral("Округление до -15"));
  EXPECT_FALSE(form->SpeedButton1->isEnabled());
  EXPECT_EQ(form->Label1->text(), QStringLiteral("10000"));
}

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool admitted;
};

class CalculatorKeyFilter : public CalculatorWindow, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CalculatorKeyFilter, RejectedKeysShowTheMessageAndLeaveTheField) {
  const KeyCase& c = GetParam();
  for (QLineEdit* edit : {form->Edit1, form->Edit2}) {
    // Clears the record left by the first field, so that the count of one below holds for the
    // second as well.
    dialogs.clear();
    edit->setText(QStringLiteral("12"));
    edit->setFocus();
    QTest::keyClick(edit, static_cast<Qt::Key>(c.key), c.modifiers);
    if (c.admitted) {
      EXPECT_TRUE(dialogs.shown.isEmpty());
      // With the cursor at the end, 7 gives "127", the comma "12," and Backspace "1".
      EXPECT_NE(edit->text(), QStringLiteral("12"));
    } else {
      EXPECT_EQ(edit->text(), QStringLiteral("12"));
      ASSERT_EQ(dialogs.shown.size(), 1);
      EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Error"));
      EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Ввод буквенных значений недопустим!!!!!!"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculatorKeyFilter,
                         ::testing::Values(KeyCase{"letter", Qt::Key_A, Qt::NoModifier, false},
                                           KeyCase{"minus", Qt::Key_Minus, Qt::NoModifier, false},
                                           KeyCase{"full_stop", Qt::Key_Period, Qt::NoModifier, false},
                                           KeyCase{"enter", Qt::Key_Return, Qt::NoModifier, false},
                                           KeyCase{"space", Qt::Key_Space, Qt::NoModifier, false},
                                           KeyCase{"paste_shortcut", Qt::Key_V, Qt::ControlModifier, false},
                                           KeyCase{"digit", Qt::Key_7, Qt::NoModifier, true},
                                           KeyCase{"comma", Qt::Key_Comma, Qt::NoModifier, true},
                                           KeyCase{"backspace", Qt::Key_Backspace, Qt::NoModifier, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculatorWindow, TypedOperandsAreCalculated) {
  type(form->Edit1, QStringLiteral("2,5"));
  type(form->Edit2, QStringLiteral("4"));
  form->Button4->click();
  EXPECT_EQ(form->Label1->text(), QStringLiteral("10"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CalculatorWindow, KeysWithoutCharactersAreNotFiltered) {
  form->Edit1->setText(QStringLiteral("12"));
  form->Edit1->setFocus();
  // Home puts the cursor before the 1 and Delete removes it, which leaves "2".
  QTest::keyClick(form->Edit1, Qt::Key_Home);
  QTest::keyClick(form->Edit1, Qt::Key_Delete);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("2"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CalculatorWindow, LogLinesAfterClearAndAfterTypedText) {
  // Clearing removes the empty first line too, so the next log line starts at the very top.
  form->Button6->click();
  EXPECT_EQ(form->logText(), QString());
  enter(QStringLiteral("1"), QStringLiteral("2"));
  form->Button2->click();
  EXPECT_EQ(form->logText(), QStringLiteral("1 + 2 = 3\r\n"));

  // Text typed after the last line break: the next line starts after it and
  // has no line break of its own until another line follows.
  QTextCursor cursor(form->Memo1->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral("заметка"));
  form->Button2->click();
  EXPECT_EQ(form->logText(), QStringLiteral("1 + 2 = 3\r\nзаметка\r\n1 + 2 = 3"));
  form->Button2->click();
  EXPECT_EQ(form->logText(), QStringLiteral("1 + 2 = 3\r\nзаметка\r\n1 + 2 = 3\r\n1 + 2 = 3"));
}

TEST_F(CalculatorWindow, AddedLogLineIsScrolledIntoView) {
  // Starts from the top, so that the final position has to come from adding lines; forty lines are
  // more than the 169 pixel high log can show.
  form->Memo1->verticalScrollBar()->setValue(0);
  for (int i = 1; i <= 40; ++i) {
    enter(QString::number(i), QStringLiteral("1"));
    form->Button2->click();
  }
  QScrollBar* bar = form->Memo1->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // The newest line sits inside the visible part of the log.
  const QRect caret = form->Memo1->cursorRect();
  EXPECT_TRUE(form->Memo1->viewport()->rect().contains(caret)) << caret.y();
  // The log ends with a line break, so the cursor stands in an empty last block and the newest
  // line is the one before.
  EXPECT_TRUE(form->Memo1->textCursor().block().previous().text() == QStringLiteral("40 + 1 = 41"));
}

TEST_F(CalculatorWindow, SavedFileHoldsTheLogBytes) {
  enter(QStringLiteral("1"), QStringLiteral("2"));
  form->Button2->click();
  enter(QStringLiteral("10"), QStringLiteral("3"));
  form->Button5->click();
  EXPECT_EQ(saveAs(QStringLiteral("log")), QByteArray("\r\n1 + 2 = 3\r\n10 : 3 = 3,3\r\n"));
  EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(CalculatorWindow, SaveAppendsTxtAlways) {
  form->Button6->click();
  enter(QStringLiteral("1"), QStringLiteral("2"));
  form->Button2->click();
  EXPECT_EQ(saveAs(QStringLiteral("x")), QByteArray("1 + 2 = 3\r\n"));
  // The extension is added even to a name that has it, so this save goes to x.txt.txt and not to
  // the file saved just before.
  EXPECT_EQ(saveAs(QStringLiteral("x.txt")), QByteArray("1 + 2 = 3\r\n"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("x.txt.txt"))));
  // The dialog keeps the chosen name for the next time.
  EXPECT_EQ(form->SaveDialog1.fileName, dir.filePath(QStringLiteral("x.txt")));
}

TEST_F(CalculatorWindow, SaveReplacesAnExistingFileAndEmptyLogGivesEmptyFile) {
  QFile old(dir.filePath(QStringLiteral("e.txt")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents that are longer than the log");
  old.close();
  form->Button6->click();
  EXPECT_EQ(saveAs(QStringLiteral("e")), QByteArray());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CalculatorWindow, SaveWritesTypedTextInTheSystemCodePage) {
  form->Memo1->setPlainText(QStringLiteral("Итого\n"));
  EXPECT_EQ(saveAs(QStringLiteral("ru")), QStringLiteral("Итого\r\n").toUtf8());  // the suite runs under UTF-8
}

TEST_F(CalculatorWindow, SaveWritesTheLogTextUnchanged) {
  // What the user typed is written as it stands: no-break spaces and dashes
  // stay what they are, a line broken with Shift+Enter ends with CR LF.
  form->Memo1->setFocus();
  form->Memo1->moveCursor(QTextCursor::End);
  form->Memo1->insertPlainText(QString::fromUtf8("1\u00A0000 \u2014"));
  // Shift+Enter puts a line separator inside the paragraph instead of starting a new one, a case
  // the conversion to CR LF has to cover as well.
  QTest::keyClick(form->Memo1, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(form->Memo1, QStringLiteral("x"));
  // The no-break space is C2 A0 and the dash E2 80 94 in UTF-8. The literal is split after \xA0
  // because a hex escape takes every hex digit that follows and would swallow the zeros.
  EXPECT_EQ(saveAs(QStringLiteral("nbsp")), QByteArray("\r\n1\xC2\xA0" "000 \xE2\x80\x94\r\nx"));
}

TEST_F(CalculatorWindow, SaveDialogSetUp) {
  form->Button7->click();  // cancelled
  ASSERT_EQ(dialogs.fileDialogs.size(), 1);
  const dialogs::FileDialog& d = dialogs.fileDialogs[0];
  EXPECT_EQ(d.filter, QStringLiteral("Текстовой файл|*.txt"));
  // Just the end of the proposed path is compared, so the folder before it may differ between
  // machines.
  EXPECT_TRUE(d.fileName.endsWith(QStringLiteral("Вычисления")));
  // The dialog is not asked to confirm overwriting; in keeping with that, the test above replaces
  // an existing file without a message.
  EXPECT_FALSE(d.confirmOverwrite);
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CalculatorWindow, CancelledSaveWritesNothing) {
  form->Button7->click();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CalculatorWindow, SaveIntoAFolderThatCannotBeWritten) {
  // Missing folders refuse the file even to root; a path through a regular
  // file does too.
  const QString missing = dir.filePath(QStringLiteral("no-such-folder/log"));
  dialogs.files.push_back(missing);
  form->Button7->click();
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Cannot create file \"%1.txt\". No such file or directory.")
                                              .arg(missing)});

  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  dialogs.clear();
  dialogs.files.push_back(dir.filePath(QStringLiteral("plain/log")));
  form->Button7->click();
  // Here the first part of the path exists but is a regular file, so the system gives another
  // reason, and that reason ends up in the message.
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Cannot create file \"%1\". Not a directory.")
                                              .arg(dir.filePath(QStringLiteral("plain/log.txt")))});
  EXPECT_EQ(form->logText(), QStringLiteral("\r\n"));
}

TEST_F(CalculatorWindow, NameTheSystemRefusesCannotBeCreated) {
  // 252 letters and ".txt" make a name one byte over what the file system
  // holds: the file cannot be created under it, although a temporary file
  // beside it could be written.
  const QString name = dir.filePath(QString(252, u'a'));
  dialogs.files.push_back(name);
  form->Button7->click();
  EXPECT_EQ(dialogs.errors(),
            QStringList{QStringLiteral("Cannot create file \"%1.txt\". File name too long.").arg(name)});
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CalculatorWindow, FailedWriteReportsAndKeepsTheOldFile) {
  QFile old(dir.filePath(QStringLiteral("full.txt")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old log");
  old.close();
  // 5000 characters are far more than the limit of 64 lets through, so the write cannot finish.
  form->Memo1->setPlainText(QString(5000, u'1'));
  dialogs.files.push_back(dir.filePath(QStringLiteral("full")));
  {
    FileSizeLimit limit(64);
    form->Button7->click();
  }
  EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Stream write error.")});
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // The old contents survive whole, which rules out writing the new log straight over the file.
  EXPECT_EQ(old.readAll(), QByteArray("old log"));
}

TEST_F(CalculatorWindow, AboutWindowIsCentredOnTheScreen) {
  // Wherever the calculator stands, the about window opens in the middle of
  // the screen, and again after the user moved it away and closed it.
  form->move(0, 0);
  const QPoint centre = form->screen()->availableGeometry().center();
  // The second round opens the window after it was moved to 3, 4 and closed, which shows that it
  // is centred at each opening and not just at the first.
  for (int round = 0; round < 2; ++round) {
    form->SpeedButton3->click();
    ASSERT_TRUE(about->isVisible());
    // One pixel of slack, as the centre of an even-sized rectangle falls between two pixels. The
    // frame is measured, title bar included.
    EXPECT_LE((about->frameGeometry().center() - centre).manhattanLength(), 1) << round;
    about->move(3, 4);
    about->OKButton->click();
  }
}

// The program makes its about window once the calculator is on the screen;
// a press of "?" that comes first makes it then, once.
TEST_F(CalculatorWindow, AboutButtonMakesTheAboutWindowWhenNoneIsMadeYet) {
  // Removes the window made in SetUp. Deleting a child takes it off the form's list, so the form
  // will not delete it twice, but the fixture's about pointer is now stale and the test uses
  // AboutBox instead.
  delete AboutBox;
  AboutBox = nullptr;
  form->SpeedButton3->click();
  ASSERT_NE(AboutBox, nullptr);
  EXPECT_TRUE(AboutBox->isVisible());
  EXPECT_EQ(AboutBox->parent(), form.get());
  // With this attribute off, the about window does not count when Qt decides whether the last
  // window has closed and the application should quit.
  EXPECT_FALSE(AboutBox->testAttribute(Qt::WA_QuitOnClose));
  form->SpeedButton3->click();
  EXPECT_EQ(form->findChildren<TAboutBox*>().size(), 1);
}

TEST_F(CalculatorWindow, AboutWindowIsModelessAndSingle) {
  form->SpeedButton3->click();
  form->SpeedButton3->click();
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(form->findChildren<TAboutBox*>().size(), 1);
  EXPECT_EQ(about->windowTitle(), QStringLiteral("О программе"));
  EXPECT_EQ(about->size(), QSize(298, 213));
  EXPECT_EQ(about->ProductName->text(), QStringLiteral("Product Name: Калькулятор"));
  EXPECT_EQ(about->Version->text(), QStringLiteral("Version: 1.1"));
  EXPECT_EQ(about->Comments->text(),
            QStringLiteral("Comments: программа \"Калькулятор\" с возможностью округления значений и сохранения в "
                           "файл. Пользуйтесь на здоровье!!!"));

  // The calculator stays usable while it is shown.
  enter(QStringLiteral("1"), QStringLiteral("2"));
  form->Button2->click();
  EXPECT_EQ(form->Label1->text(), QStringLiteral("3"));

  // The window closes by Enter on the button and by a click. It is opened again in between through
  // the same pointer, so closing has to hide the window and not delete it.
  about->OKButton->setFocus();
  QTest::keyClick(about->OKButton, Qt::Key_Return);
  EXPECT_FALSE(about->isVisible());
  form->SpeedButton3->click();
  about->OKButton->click();
  EXPECT_FALSE(about->isVisible());
}

}  // namespace
