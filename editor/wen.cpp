#include "wen.h"

#include "AboutB.h"
#include "application.h"
#include "buttonpictures.h"
#include "colorbox.h"
#include "documentformat.h"
#include "errors.h"
#include "ewn.h"
#include "finddialogs.h"
#include "helpfile.h"
#include "integertext.h"
#include "richedit.h"
#include "rtfwriter.h"
#include "safefile.h"
#include "setup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <optional>

TForm2* Form2 = nullptr;

namespace {

using Handler = void (TForm2::*)(QObject*);

struct MenuItem {
  const char* name;
  const char* caption;  // nullptr: separator
  QKeySequence shortcut;
  Handler handler;
};

struct MenuSpec {
  const char* name;
  const char* caption;
  std::vector<MenuItem> items;
};

// Ctrl+C runs Cut and Ctrl+X runs Copy, and Ctrl+F4 is Exit: the program's
// users know these keys so.
const std::vector<MenuSpec>& menuTree() {
  static const std::vector<MenuSpec> tree = {
      {"N1", "файл",
       {{"N2", "новый", QKeySequence(Qt::CTRL | Qt::Key_N), &TForm2::N2Click},
        {"N3", "открыть", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm2::N3Click},
        {"N7", "сохранить", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm2::N7Click},
        {"N8", "сохранить как", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), &TForm2::N8Click},
        {"N11", nullptr, {}, nullptr},
        {"N12", "выход", QKeySequence(Qt::CTRL | Qt::Key_F4), &TForm2::N12Click}}},
      {"N4", "окно",
       {{"N5", "каскад", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &TForm2::N5Click},
        {"N6", "мозайкой", QKeySequence(Qt::CTRL | Qt::Key_M), &TForm2::N6Click},
        {"N9", "упорядочить всё", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U), &TForm2::N9Click}}},
      {"N13", "справка",
       {{"N14", "о программе...", QKeySequence(Qt::Key_F2), &TForm2::N14Click},
        {"N10", "справка", QKeySequence(Qt::Key_F1), &TForm2::N10Click}}},
      {"N15", "правка",
       {{"N16", "вырезать", QKeySequence(Qt::CTRL | Qt::Key_C), &TForm2::N16Click},
        {"N17", "вставить", QKeySequence(Qt::CTRL | Qt::Key_V), &TForm2::N17Click},
        {"N18", "скопировать", QKeySequence(Qt::CTRL | Qt::Key_X), &TForm2::N18Click},
        {"N19", "выделить всё", QKeySequence(Qt::CTRL | Qt::Key_A), &TForm2::N19Click},
        {"N20", nullptr, {}, nullptr},
        {"N21", "поиск", QKeySequence(Qt::CTRL | Qt::Key_F), &TForm2::N21Click},
        {"N22", "замена", QKeySequence(Qt::CTRL | Qt::Key_R), &TForm2::N22Click},
        {"N23", nullptr, {}, nullptr},
        {"N24", "показать окно настройки", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace),
         &TForm2::N24Click}}},
      {"N26", "цвет",
       {{"N27", "выбор цвета редактора", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), &TForm2::N27Click},
        {"N28", "выбор цвета шрифта", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O), &TForm2::N28Click},
        // N29 is a submenu with a shortcut of its own and no command.
        {"N30", "первая панель", QKeySequence(Qt::CTRL | Qt::Key_1), &TForm2::N30Click},
        {"N31", "вторая панель", QKeySequence(Qt::CTRL | Qt::Key_2), &TForm2::N31Click},
        {"N32", "выбор цвета строки состояния", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),
         &TForm2::N32Click}}},
      {"N33", "форматирование",
       {{"N34", "шрифт", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F), &TForm2::N34Click},
        {"N35", "автовыравнивание", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), &TForm2::N35Click}}},
  };
  return tree;
}

struct SpeedButtonSpec {
  int number;
  ButtonPicture picture;
  const char* command;  // tooltip and accessible name
  Handler handler;
};

// Left to right, as they stand on the bars.
const SpeedButtonSpec kStandardButtons[] = {
    {11, ButtonPicture::NewPage, "новый", &TForm2::N2Click},
    {10, ButtonPicture::OpenSheet, "открыть", &TForm2::N3Click},
    {9, ButtonPicture::Floppy, "сохранить", &TForm2::N7Click},
    {8, ButtonPicture::Windows, "каскад", &TForm2::N5Click},
    {7, ButtonPicture::Scissors, "вырезать", &TForm2::N16Click},
    {17, ButtonPicture::Clipboard, "вставить", &TForm2::N17Click},
    {16, ButtonPicture::TwoSheets, "скопировать", &TForm2::N18Click},
    {15, ButtonPicture::Question, "о программе...", &TForm2::SpeedButton15Click},
    {14, ButtonPicture::Magnifier, "поиск", &TForm2::SpeedButton14Click},
    {13, ButtonPicture::ReplaceArrows, "замена", &TForm2::SpeedButton13Click},
    {12, ButtonPicture::RedF, "шрифт", &TForm2::SpeedButton12Click},
};

const SpeedButtonSpec kFontButtonsBeforeSize[] = {
    {1, ButtonPicture::BoldZhe, "жирный", &TForm2::SpeedButton1Click},
    {2, ButtonPicture::ItalicKa, "курсив", &TForm2::SpeedButton2Click},
    {3, ButtonPicture::UnderlineChe, "подчёркнутый", &TForm2::SpeedButton3Click},
};

const SpeedButtonSpec kFontButtonsAfterSize[] = {
    {6, ButtonPicture::AlignLeft, "левое выравнивание", &TForm2::SpeedButton6Click},
    {5, ButtonPicture::AlignCenter, "центрирование", &TForm2::SpeedButton5Click},
    {4, ButtonPicture::AlignRight, "правое выравнивание", &TForm2::SpeedButton4Click},
};

// A tool bar that puts things right once a drag of its handle ends. Qt leaves
// a floated bar without a title bar and activates it, so the first control
// that takes the focus (the font-size box) would catch what the user types
// next; the keyboard goes back where it was before the drag.
class FrameToolBar : public QToolBar {
 public:
  FrameToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
    // Shown floating, it is not to take the activation either.
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      m_focusBeforeDrag = QApplication::focusWidget();
    const bool handled = QToolBar::event(event);
    if (event->type() == QEvent::MouseButtonRelease && m_focusBeforeDrag.has_value())
      dragEnded();
    return handled;
  }

 private:
  void dragEnded() {
    QPointer<QWidget> focus = *m_focusBeforeDrag;
    m_focusBeforeDrag.reset();
    // Left floating (not on its way into a dock, which Qt animates with the
    // window manager bypassed): a tool window titled with the bar's caption,
    // without a close box, as the set-up window and the font command show
    // and hide the bars.
    const Qt::WindowFlags titled = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (isFloating() && !(windowFlags() & Qt::X11BypassWindowManagerHint) && windowFlags() != titled) {
      const QRect place = geometry();
      setWindowFlags(titled);
      setGeometry(place);
      show();
    }
    if (!focus || isAncestorOf(focus))
      focus = Form4 ? Form4->RichEdit1 : nullptr;
    if (focus) {
      focus->window()->activateWindow();
      focus->setFocus(Qt::OtherFocusReason);
    }
  }

  // Set from the press on the bar itself (its handle) to the release.
  std::optional<QPointer<QWidget>> m_focusBeforeDrag;
};

QString stripTimeZone(QString format) {
  // Qt's long time format ends with the time zone ("t"), which the clock
  // does not show.
  format.remove(QLatin1Char('t'));
  return format.trimmed();
}

}  // namespace

QString statusTimeText(const QTime& time, const QLocale& locale) {
  return locale.toString(time, stripTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString statusDateText(const QDate& date, const QLocale& locale) {
  return locale.toString(date, QLocale::ShortFormat);
}

TForm2::TForm2(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Quillmark"));
  setWindowIcon(buttonPicture(ButtonPicture::DocumentIcon));
  setFont(designFont(11));
  setGeometry(212, 133, 612, 418);
  // No "show tool bars" menu on the frame: only the standard bar has a
  // context menu of its own.
  setContextMenuPolicy(Qt::PreventContextMenu);

  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  MdiArea->setBackground(palette().button());
  MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(MdiArea);
  // The document commands act on the window the user activated last. With
  // no window the frame itself has lost the activation: the document stays.
  connect(MdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* window) {
    if (auto* document = qobject_cast<TForm4*>(window))
      Form4 = document;
  });

  createMenus();
  createToolBars();
  createStatusBar();
  createDialogs();
  createTimers();
}

TForm2::~TForm2() {
  if (Form2 == this)
    Form2 = nullptr;
}

void TForm2::createMenus() {
  for (const MenuSpec& spec : menuTree()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(spec.caption));
    menu->setObjectName(QLatin1String(spec.name));
    menu->menuAction()->setObjectName(QLatin1String(spec.name));
    for (const MenuItem& item : spec.items) {
      if (QLatin1String(item.name) == QLatin1String("N30")) {
        QMenu* sub = menu->addMenu(QStringLiteral("выбор цвета панели инструментов"));
        sub->setObjectName(QStringLiteral("N29"));
        sub->menuAction()->setObjectName(QStringLiteral("N29"));
        sub->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
        m_menuItems.insert(QStringLiteral("N29"), sub->menuAction());
        menu = sub;
      } else if (QLatin1String(item.name) == QLatin1String("N32")) {
        menu = qobject_cast<QMenu*>(menu->parentWidget());
      }
      QAction* action = item.caption ? menu->addAction(QString::fromUtf8(item.caption)) : menu->addSeparator();
      action->setObjectName(QLatin1String(item.name));
      m_menuItems.insert(QLatin1String(item.name), action);
      if (!item.caption)
        continue;
      action->setShortcut(item.shortcut);
      action->setShortcutContext(Qt::WindowShortcut);
      const Handler handler = item.handler;
      connectHandler(action, &QAction::triggered, this, [this, handler, action] { (this->*handler)(action); });
    }
  }
}

void TForm2::createToolBars() {
  auto makeBar = [this](const QString& name, const QString& caption) {
    auto* bar = new FrameToolBar(caption, this);
    bar->setObjectName(name);
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setIconSize(QSize(16, 16));
    bar->setMinimumHeight(29);
    return bar;
  };
  auto addButton = [this](QToolBar* bar, const SpeedButtonSpec& spec) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(spec.number));
    button->setIcon(buttonPicture(spec.picture));
    button->setFixedSize(23, 22);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    const QString command = QString::fromUtf8(spec.command);
    button->setToolTip(command);
    button->setAccessibleName(command);
    const Handler handler = spec.handler;
    connectHandler(button, &QToolButton::clicked, this, [this, handler, button] { (this->*handler)(button); });
    m_speedButtons.insert(spec.number, button);
    m_speedButtonActions.insert(spec.number, bar->addWidget(button));
  };

  // The font bar stands above the standard bar when both are shown.
  ToolBar2 = makeBar(QStringLiteral("ToolBar2"), QStringLiteral("Font"));
  ToolBar2->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, ToolBar2);
  addToolBarBreak(Qt::TopToolBarArea);
  ToolBar1 = makeBar(QStringLiteral("ToolBar1"), QStringLiteral("Standard Commands"));
  addToolBar(Qt::TopToolBarArea, ToolBar1);

  for (const SpeedButtonSpec& spec : kStandardButtons)
    addButton(ToolBar1, spec);

  for (const SpeedButtonSpec& spec : kFontButtonsBeforeSize)
    addButton(ToolBar2, spec);
  ComboBox1 = new QComboBox(ToolBar2);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                       QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                       QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
  ComboBox1->setCurrentIndex(4);
  ComboBox1->setFixedWidth(44);
  ComboBox1->setToolTip(QStringLiteral("размер шрифта"));
  ComboBox1->setAccessibleName(QStringLiteral("размер шрифта"));
  ToolBar2->addWidget(ComboBox1);
  for (const SpeedButtonSpec& spec : kFontButtonsAfterSize)
    addButton(ToolBar2, spec);
  ComboBox2 = new QComboBox(ToolBar2);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems({QStringLiteral("txt"), QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                       QStringLiteral("MS Outlook")});
  ComboBox2->setCurrentIndex(2);
  ComboBox2->setFixedWidth(115);
  ComboBox2->setToolTip(QStringLiteral("шрифт"));
  ComboBox2->setAccessibleName(QStringLiteral("шрифт"));
  ToolBar2->addWidget(ComboBox2);
  // The colour box stands on the font bar right after the font-name box, so
  // it goes wherever the bar goes.
  ColorBox1 = new ColorBox(ToolBar2);
  ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
  ColorBox1->setFixedSize(113, 22);
  ColorBox1->setAccessibleName(QStringLiteral("цвет шрифта"));
  ToolBar2->addWidget(ColorBox1);
  ToolBar2->hide();
  connectHandler(ColorBox1, &ColorBox::colorChanged, this, [this] { ColorBox1Change(ColorBox1); });
  // The size box's own text field is what a screen reader meets first.
  ComboBox1->lineEdit()->setAccessibleName(ComboBox1->accessibleName());
  // The button that shows the buttons a short bar has no room for.
  for (QToolBar* bar : {ToolBar1, ToolBar2}) {
    bar->setAccessibleName(bar->windowTitle());
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
      more->setAccessibleName(QStringLiteral("остальные кнопки панели"));
    }
  }

  connectHandler(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(ComboBox1); });
  connectHandler(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(ComboBox2); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Custormize1 = PopupMenu1->addAction(QStringLiteral("Custormize"));
  Custormize1->setObjectName(QStringLiteral("Custormize1"));
  connectHandler(Custormize1, &QAction::triggered, this, [this] { Custormize1Click(Custormize1); });
  ToolBar1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ToolBar1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(ToolBar1->mapToGlobal(pos)); });
}

void TForm2::createStatusBar() {
  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);
  const int widths[4] = {200, 75, 75, 50};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel(StatusBar1);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFixedWidth(widths[i]);
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->addWidget(StatusPanels[i]);
  }
}

void TForm2::createDialogs() {
  // The first filter word starts with a Latin "t".
  OpenDialog1.filter = QStringLiteral(
      "tекстовые документы(*.txt)|*.txt|файлы паскаля(*.pas)|*.pas|файлы проекта(*.dpr)|*.dpr|"
      "файлы в формате RTF(*.rtf)|*.rtf");
  SaveDialog1.filter = QStringLiteral("текстовые документы(*.txt)|*.txt|файлы в формате RTF(*.rtf)|*.rtf");
  SaveDialog1.confirmOverwrite = false;
  FindDialog1 = new FindDialog(this);
  ReplaceDialog1 = new ReplaceDialog(this);
}

void TForm2::createTimers() {
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connectHandler(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
  Timer1->start();
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(1000);
  connectHandler(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
  Timer2->start();
}

QAction* TForm2::menuItem(const QString& name) const { return m_menuItems.value(name); }
QToolButton* TForm2::speedButton(int number) const { return m_speedButtons.value(number); }
QAction* TForm2::speedButtonAction(int number) const { return m_speedButtonActions.value(number); }

QList<TForm4*> TForm2::documentWindows() const {
  QList<TForm4*> out;
  for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* doc = qobject_cast<TForm4*>(w))
      out.append(doc);
  return out;
}

TForm4* TForm2::createDocumentWindow() {
  // The last window placed, before this one joins the list.
  const QList<TForm4*> before = documentWindows();
  auto* window = new TForm4;
  MdiArea->addSubWindow(window);

  const QSize area = documentArea();
  const QSize size = newWindowSize(area);
  const QPoint place = before.isEmpty() ? QPoint(0, 0) : placeAfter(window, before.last()->pos(), size, area);
  window->setGeometry(QRect(place, size));
  window->show();
  window->RichEdit1->setFocus();
  return window;
}

QSize TForm2::documentArea() {
  // The frame's parts are laid out lazily; lay them out now.
  if (layout())
    layout()->activate();
  // Without the scroll bars, which the area may show for a moment while a
  // window is added.
  QSize area = MdiArea->contentsRect().size();
  // Shown maximised, the frame takes the screen once the window manager
  // has acted on it, which may not have happened yet: the area is then what
  // the screen leaves it.
  if ((windowState() & Qt::WindowMaximized) && screen()) {
    QSize client = screen()->availableGeometry().size();
    if (windowHandle())
      client = client.shrunkBy(windowHandle()->frameMargins());
    area = area.expandedTo(area + (client - size()));
  }
  return area;
}

QSize TForm2::newWindowSize(const QSize& area) { return QSize(area.width() * 3 / 4, area.height() * 3 / 4); }

QPoint TForm2::placeAfter(QWidget* window, const QPoint& last, const QSize& size, const QSize& area) {
  const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const QPoint place = last + QPoint(step, step);
  // Back to the top left once the window would reach past the area.
  if (place.x() + size.width() > area.width() || place.y() + size.height() > area.height())
    return QPoint(0, 0);
  return place;
}

void TForm2::bringToFront(TForm4* window) {
  if (window->isMinimized())
    window->showNormal();
  MdiArea->setActiveSubWindow(window);
  window->raise();
}

void TForm2::currentDocumentWindowClosed(TForm4* closed) {
  Form4 = nullptr;
  // The frame has activated the window that takes the closed one's place.
  // Without an active frame it may have activated none; the window used
  // last before the closed one is the one the user comes back to.
  QMdiSubWindow* next = MdiArea->activeSubWindow();
  if (!next || next == closed) {
    QList<QMdiSubWindow*> history = MdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    history.removeAll(closed);
    next = history.isEmpty() ? nullptr : history.last();
  }
  Form4 = qobject_cast<TForm4*>(next);
}

void TForm2::N2Click(QObject*) {
  TForm4* window = createDocumentWindow();
  Form4 = window;
  // A count, not a serial number: captions can repeat.
  window->setWindowTitle(QStringLiteral("документ %1").arg(documentWindows().size()));
}

void TForm2::N3Click(QObject*) {
  if (!dialogs::seam().openFile(this, OpenDialog1))
    return;
  const QString path = OpenDialog1.fileName;
  TForm4* window = createDocumentWindow();
  Form4 = window;

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw AppError(QStringLiteral("Failed to Load Stream"));

  // Filled while detached from the editor, so no layout runs while loading.
  auto* document = new QTextDocument(window->RichEdit1);
  document->setDefaultFont(window->RichEdit1->font());
  document->setUndoRedoEnabled(false);
  loadDocument(bytes, *document);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  window->RichEdit1->setDocument(document);  // the editor drops its own empty one
  window->setWindowTitle(path);
  window->fileName = path;
}

void TForm2::saveFromCloseQuery(TForm4* closing) {
  m_saveTarget = closing;
  menuItem(QStringLiteral("N7"))->trigger();
  m_saveTarget = nullptr;
}

void TForm2::writeDocument(TForm4* window, const QString& path) {
  const SaveResult saved = saveFileSafely(path, writeRtf(*window->RichEdit1->document(), window->RichEdit1->rtfDefaults()));
  if (saved.status == SaveResult::CannotCreate)
    throw AppError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
  if (saved.status == SaveResult::WriteFailed)
    throw AppError(QStringLiteral("Failed to Save Stream"));
  window->RichEdit1->document()->setModified(false);
  window->fileName = path;
}

bool TForm2::runSaveDialog(TForm4* window) {
  // The dialog keeps the folder chosen last, but proposes only this
  // document's own file: with another document's name there, Enter would
  // replace that file without a question.
  if (!SaveDialog1.fileName.isEmpty())
    SaveDialog1.initialDir = QFileInfo(SaveDialog1.fileName).absolutePath();
  SaveDialog1.fileName = window->fileName;
  return dialogs::seam().saveFile(this, SaveDialog1);
}

void TForm2::N7Click(QObject*) {
  TForm4* window = m_saveTarget ? m_saveTarget.data() : Form4.data();
  if (!window)
    return;
  if (!runSaveDialog(window))
    return;
  writeDocument(window, SaveDialog1.fileName);
}

void TForm2::N8Click(QObject*) {
  TForm4* window = Form4;
  if (!window)
    return;
  if (!runSaveDialog(window))
    return;
  // The caption names the new file even when writing it then fails.
  window->setWindowTitle(SaveDialog1.fileName);
  writeDocument(window, SaveDialog1.fileName);
}

void TForm2::N12Click(QObject*) { close(); }

void TForm2::closeEvent(QCloseEvent* event) {
  // Every document window is asked in turn, topmost first; one refusal keeps
  // the program and all its windows.
  QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::StackingOrder);
  std::reverse(windows.begin(), windows.end());
  for (QMdiSubWindow* w : windows) {
    auto* doc = qobject_cast<TForm4*>(w);
    if (!doc)
      continue;
    // The user sees the document each question is about.
    if (doc->isModified())
      bringToFront(doc);
    bool canClose = false;
    runHandler([&] { doc->FormCloseQuery(doc, canClose); });
    if (!canClose) {
      event->ignore();
      return;
    }
  }
  FindDialog1->hide();
  ReplaceDialog1->hide();
  event->accept();
}

void TForm2::N5Click(QObject*) {
  // Each window at the size a new one gets, a title bar below and right of
  // the one before, as New places them; the active one ends in front.
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::CreationOrder))
    if (w->isVisible() && !w->isMinimized())
      windows.append(w);
  if (QMdiSubWindow* active = MdiArea->activeSubWindow(); windows.removeAll(active) > 0)
    windows.append(active);
  const QSize area = documentArea();
  const QSize size = newWindowSize(area);
  QPoint place(0, 0);
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized())
      w->showNormal();
    if (i > 0)
      place = placeAfter(w, place, size, area);
    w->setGeometry(QRect(place, size));
    w->raise();
  }
}

void TForm2::N6Click(QObject*) {
  // Horizontal tiling: the windows one above another, each as wide as the
  // frame's client area, above the row of minimised windows, which stays in
  // sight.
  const int iconsTop = arrangeIcons();
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::CreationOrder))
    if (w->isVisible() && !w->isMinimized())
      windows.append(w);
  if (windows.isEmpty())
    return;
  QRect area = MdiArea->viewport()->rect();
  area.setBottom(std::max(area.top(), iconsTop - 1));
  const int height = std::max(1, area.height() / int(windows.size()));
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized())
      w->showNormal();
    const int top = i * height;
    const int h = i + 1 == windows.size() ? area.height() - top : height;
    w->setGeometry(0, top, area.width(), h);
  }
}

void TForm2::N9Click(QObject*) { arrangeIcons(); }

int TForm2::arrangeIcons() {
  // Minimised windows line up along the bottom; others stay where they are.
  const QRect area = MdiArea->viewport()->rect();
  int left = 0;
  int bottom = area.height();
  int top = area.height();
  for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized())
      continue;
    if (left > 0 && left + w->width() > area.width()) {
      left = 0;
      bottom -= w->height();
    }
    w->move(left, bottom - w->height());
    top = std::min(top, w->y());
    left += w->width();
  }
  return top;
}

void TForm2::N14Click(QObject*) { dialogs::seam().execModal(About); }
void TForm2::SpeedButton15Click(QObject* sender) { N14Click(sender); }

void TForm2::N10Click(QObject*) { showHelpContents(helpFile()); }

void TForm2::N16Click(QObject*) {
  if (Form4)
    Form4->RichEdit1->cut();
}

void TForm2::N17Click(QObject*) {
  if (Form4)
    Form4->RichEdit1->paste();
}

void TForm2::N18Click(QObject*) {
  if (Form4)
    Form4->RichEdit1->copy();
}

void TForm2::N19Click(QObject*) {
  if (Form4)
    Form4->RichEdit1->selectAll();
}

void TForm2::N21Click(QObject*) {
  FindDialog1->show();
  FindDialog1->raise();
  FindDialog1->activateWindow();
}
void TForm2::SpeedButton14Click(QObject* sender) { N21Click(sender); }

void TForm2::N22Click(QObject*) {
  ReplaceDialog1->show();
  ReplaceDialog1->raise();
  ReplaceDialog1->activateWindow();
}
void TForm2::SpeedButton13Click(QObject* sender) { N22Click(sender); }

void TForm2::N24Click(QObject*) { dialogs::seam().execModal(Form3); }
void TForm2::Custormize1Click(QObject* sender) { N24Click(sender); }

void TForm2::N34Click(QObject*) { ToolBar2->show(); }
void TForm2::SpeedButton12Click(QObject* sender) { N34Click(sender); }

void TForm2::Timer1Timer(QObject*) { StatusPanels[1]->setText(statusTimeText(QTime::currentTime(), QLocale::system())); }
void TForm2::Timer2Timer(QObject*) { StatusPanels[2]->setText(statusDateText(QDate::currentDate(), QLocale::system())); }

// --- Formatting and colours ----------------------------------------------------

void TForm2::setStyle(bool bold, bool italic, bool underline) {
  if (!Form4)
    return;
  // Exactly one style: the others, strike-out included, go off.
  QTextCharFormat format;
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(italic);
  format.setFontUnderline(underline);
  format.setFontStrikeOut(false);
  Form4->RichEdit1->mergeCurrentCharFormat(format);
}

void TForm2::SpeedButton1Click(QObject*) { setStyle(true, false, false); }
void TForm2::SpeedButton2Click(QObject*) { setStyle(false, true, false); }
void TForm2::SpeedButton3Click(QObject*) { setStyle(false, false, true); }

void TForm2::setAlignment(Qt::Alignment alignment) {
  if (Form4)
    Form4->RichEdit1->setAlignment(alignment);
}

void TForm2::SpeedButton6Click(QObject*) { setAlignment(Qt::AlignLeft); }
void TForm2::SpeedButton5Click(QObject*) { setAlignment(Qt::AlignHCenter); }
void TForm2::SpeedButton4Click(QObject*) { setAlignment(Qt::AlignRight); }

void TForm2::setEditorFont(const QFont& font) {
  RichEdit* editor = Form4->RichEdit1;
  if (font == editor->font())
    return;
  editor->setFont(font);
  editor->document()->setModified(true);
}

void TForm2::setEditorFontColor(const QColor& color) {
  RichEdit* editor = Form4->RichEdit1;
  if (color == editor->fontColor())
    return;
  editor->setFontColor(color);
  editor->document()->setModified(true);
}

void TForm2::ComboBox1Change(QObject*) {
  const qint32 size = StrToInt(ComboBox1->currentText());
  if (!Form4)
    return;
  QFont font = Form4->RichEdit1->font();
  setFontPointSize(font, size);
  setEditorFont(font);
}

void TForm2::ComboBox2Change(QObject*) {
  if (!Form4)
    return;
  QFont font = Form4->RichEdit1->font();
  font.setFamilies({ComboBox2->currentText()});
  setEditorFont(font);
}

namespace {

void setBackground(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette pal = widget->palette();
  pal.setColor(role, color);
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
}

}  // namespace

void TForm2::ColorBox1Change(QObject*) {
  if (Form4)
    setEditorFontColor(ColorBox1->selectedColor());
}

bool TForm2::chooseColor(QColor& dialogColor) { return dialogs::seam().chooseColor(this, dialogColor); }

void TForm2::N27Click(QObject*) {
  if (chooseColor(ColorDialog1) && Form4)
    setBackground(Form4->RichEdit1, QPalette::Base, ColorDialog1);
}

void TForm2::N28Click(QObject*) {
  if (chooseColor(ColorDialog2) && Form4)
    setEditorFontColor(ColorDialog2);
}

void TForm2::N30Click(QObject*) {
  if (chooseColor(ColorDialog4))
    setBackground(ToolBar1, QPalette::Window, ColorDialog4);
}

void TForm2::N31Click(QObject*) {
  if (chooseColor(ColorDialog4))
    setBackground(ToolBar2, QPalette::Window, ColorDialog4);
}

void TForm2::N32Click(QObject*) {
  if (chooseColor(ColorDialog3))
    setBackground(StatusBar1, QPalette::Window, ColorDialog3);
}

void TForm2::N35Click(QObject*) {
  if (!Form4)
    return;
  Form4->RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Form4->RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
}
