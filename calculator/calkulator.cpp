#include "calkulator.h"

#include "aboutCalculator.h"
#include "application.h"
#include "codepage.h"
#include "errors.h"
#include "safefile.h"
#include "taborder.h"
#include "widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>


TForm1* Form1 = nullptr;

namespace {

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int minWidth, int height) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, top, minWidth, height);
  if (label->sizeHint().width() > minWidth)
    label->resize(label->sizeHint().width(), height);
  return label;
}

// A label that is as wide as its text, growing to the right from its left edge.
void setAutoSizeText(QLabel* label, const QString& text) {
  label->setText(text);
  label->resize(label->sizeHint().width(), label->height());
}

PushButton* makeButton(QWidget* parent, const QString& text, int left, int top, int width, int height) {
  auto* button = new PushButton(text, parent);
  place(button, left, top, width, height);
  return button;
}

SpeedButton* makeSpeedButton(QWidget* parent, const QString& text, int left, int top) {
  auto* button = new SpeedButton(text, parent);
  place(button, left, top, 23, 22);
  button->setToolTip(text);
  return button;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Калькулятор"));
  useDesignLook(this);
  // An outer size of 544 x 375 with a usual frame leaves this client area.
  resize(536, 341);
  move(205, 152);

  createControls();
  orderTabs();
  bindEvents();
  FormCreate(this);
}

void TForm1::createControls() {
  Label3 = makeLabel(this, QStringLiteral("поле для ввода числовых значений"), 64, 33, 179, 13);

  Edit1 = new QLineEdit(this);
  place(Edit1, 40, 72, 129, 21);
  Edit2 = new QLineEdit(this);
  place(Edit2, 192, 72, 129, 21);

  Label2 = makeLabel(this, QString(), 347, 40, 0, 13);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  Label1 = makeLabel(this, QString(), 355, 64, 0, 37);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  Label1->setFont(designFont(32));

  Button2 = makeButton(this, QStringLiteral("Сложить"), 40, 120, 73, 25);
  Button3 = makeButton(this, QStringLiteral("вычесть"), 136, 120, 81, 25);
  Button4 = makeButton(this, QStringLiteral("умножить"), 232, 120, 65, 25);
  Button5 = makeButton(this, QStringLiteral("деление"), 312, 120, 65, 25);

  // Until the first arrow press the label keeps the text it was designed
  // with, although results are rounded to tenths from the start.
  Label4 = makeLabel(this, QStringLiteral("Округление до 2  "), 408, 104, 90, 13);
  SpeedButton1 = makeSpeedButton(this, QStringLiteral("<-"), 416, 120);
  SpeedButton2 = makeSpeedButton(this, QStringLiteral("->"), 440, 120);
  SpeedButton3 = makeSpeedButton(this, QStringLiteral("?"), 512, 0);

  Memo1 = new QPlainTextEdit(this);
  place(Memo1, 32, 168, 345, 169);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(QStringLiteral("\n"));  // one empty line: the log is CR LF
  // The log is part of the tab chain: Tab moves on instead of typing a tab.
  Memo1->setTabChangesFocus(true);

  Button6 = makeButton(this, QStringLiteral("Очистить"), 416, 200, 75, 25);
  Button7 = makeButton(this, QStringLiteral("Сохранить в файл"), 400, 232, 107, 25);
  Button1 = makeButton(this, QStringLiteral("Close"), 440, 296, 73, 41);

  const struct {
    QWidget* widget;
    const char* name;
  } names[] = {{Label1, "Label1"},     {Label2, "Label2"},   {Label3, "Label3"},   {Label4, "Label4"},
               {Edit1, "Edit1"},       {Edit2, "Edit2"},     {Button1, "Button1"}, {Button2, "Button2"},
               {Button3, "Button3"},   {Button4, "Button4"}, {Button5, "Button5"}, {Button6, "Button6"},
               {Button7, "Button7"},   {Memo1, "Memo1"},     {SpeedButton1, "SpeedButton1"},
               {SpeedButton2, "SpeedButton2"},               {SpeedButton3, "SpeedButton3"}};
  for (const auto& n : names)
    n.widget->setObjectName(QLatin1String(n.name));
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Memo1)})
    w->setAccessibleName(w->objectName());
  SpeedButton1->setAccessibleName(QStringLiteral("<-"));
  SpeedButton2->setAccessibleName(QStringLiteral("->"));
  SpeedButton3->setAccessibleName(QStringLiteral("?"));

  SaveDialog1.filter = QStringLiteral("Текстовой файл|*.txt");
  SaveDialog1.initialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  SaveDialog1.fileName = QDir(SaveDialog1.initialDir).filePath(QStringLiteral("Вычисления"));
}

void TForm1::orderTabs() {
  // "Close" comes first, so it has the focus when the window opens.
  QWidget* order[] = {Button1, Edit1, Edit2, Button2, Button3, Button4, Button5, Memo1, Button6, Button7};
  for (int i = 0; i < int(std::size(order)); ++i)
    setTabIndex(order[i], i);
  applyTabOrder(this);
  Button1->setFocus();
}

void TForm1::bindEvents() {
  connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connectHandler(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connectHandler(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
  connectHandler(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });
  connectHandler(Button6, &QPushButton::clicked, this, [this] { Button6Click(Button6); });
  connectHandler(Button7, &QPushButton::clicked, this, [this] { Button7Click(Button7); });
  connectHandler(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
  connectHandler(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
  connectHandler(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
  for (QLineEdit* field : {Edit1, Edit2})
    bindKeyPress(field, [this](QObject* sender, QChar& key) { Edit1KeyPress(sender, key); });
}

void TForm1::FormCreate(QObject*) { m_engine = CalculatorEngine(); }

void TForm1::Button1Click(QObject*) { close(); }
void TForm1::Button2Click(QObject*) { calculate(Operation::Sum); }
void TForm1::Button3Click(QObject*) { calculate(Operation::Difference); }
void TForm1::Button4Click(QObject*) { calculate(Operation::Product); }
void TForm1::Button5Click(QObject*) { calculate(Operation::Quotient); }
void TForm1::SpeedButton1Click(QObject*) { shiftRounding(-1); }
void TForm1::SpeedButton2Click(QObject*) { shiftRounding(+1); }

void TForm1::SpeedButton3Click(QObject*) {
  TAboutBox* about = makeAboutBox(this);
  about->show();
  about->raise();
  about->activateWindow();
}

void TForm1::Edit1KeyPress(QObject*, QChar& key) {
  if (CalculatorEngine::AdmitKey(key))
    return;
  key = QChar(0);
  showMessage(CalculatorMessage::RejectedKey);
}

void TForm1::calculate(Operation op) {
  const CalculateOutcome outcome = m_engine.Calculate(op, Edit1->text(), Edit2->text());
  if (outcome.message) {
    showMessage(*outcome.message);
    return;
  }
  showResult(outcome.result->resultText);
  setAutoSizeText(Label2, outcome.result->displayName);
  AppendLogLine(outcome.result->logLine);
}

void TForm1::shiftRounding(int step) {
  const RoundingShift shift = m_engine.ShiftRoundDigit(step);
  SpeedButton1->setEnabled(shift.stepDownAvailable);
  SpeedButton2->setEnabled(shift.stepUpAvailable);
  setAutoSizeText(Label4, shift.label);
  // The label and the arrows stay changed when the recomputation failed.
  if (shift.error)
    throw AppError(*shift.error);
  if (shift.resultText)
    showResult(*shift.resultText);
}

void TForm1::showResult(const QString& text) { setAutoSizeText(Label1, text); }

void TForm1::showMessage(CalculatorMessage message) {
  const MessageText m = messageText(message);
  dialogs::showMessage(m.isError ? dialogs::MessageKind::Error : dialogs::MessageKind::Information, m.text);
}

QString TForm1::logText() const {
  // The raw text keeps what the user typed (no-break spaces among it);
  // only the line breaks between the log's lines become CR LF.
  QString text = Memo1->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text;
}

void TForm1::AppendLogLine(const QString& line) {
  QTextDocument* doc = Memo1->document();
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  // An empty last line means the log is empty or ends with a line break;
  // otherwise the user typed after the last break and the line starts anew.
  if (doc->lastBlock().text().isEmpty())
    cursor.insertText(line + u'\n');
  else
    cursor.insertText(u'\n' + line);
  // As the user's caret follows each added line, the newest line is shown.
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
}

void TForm1::Button6Click(QObject*) { Memo1->clear(); }

void TForm1::Button7Click(QObject*) {
  if (!dialogs::seam().saveFile(this, SaveDialog1))
    return;
  const QString path = QFileInfo(SaveDialog1.fileName + QStringLiteral(".txt")).absoluteFilePath();
  const QByteArray bytes = CodePage::system().encode(logText());

  // Written beside the old file and renamed over it at the end, so a write
  // that falls short leaves an existing file whole.
  const SaveResult saved = saveFileSafely(path, bytes);
  if (saved.status == SaveResult::CannotCreate)
    throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), saved.reason));
  if (saved.status == SaveResult::WriteFailed)
    throw AppError(QStringLiteral("Stream write error"));
}
