#include "application.h"
#include "taborder.h"
#include "widgets.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test runs in a process of its own, so a translation installed here
// does not reach other tests.

QString cancelText() {
  QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
  return box.button(QMessageBox::Cancel)->text().remove(u'&');
}

TEST(ToolkitTranslation, RussianDesktopGetsRussianDialogs) {
  // Without a translation the toolkit speaks English.
  EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
  EXPECT_FALSE(installToolkitTranslation(QLocale(QLocale::Zulu, QLocale::SouthAfrica)));
  EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));

  ASSERT_TRUE(installToolkitTranslation(QLocale(QLocale::Russian, QLocale::Russia)));

  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Да"));
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Нет"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), QStringLiteral("Отмена"));

  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    labels << label->text().remove(u'&');
  EXPECT_TRUE(labels.contains(QStringLiteral("Имя файла:"))) << labels.join(u'|').toStdString();
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Сохранить"));
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Отмена"));

  // The edit fields' own context menu.
  QLineEdit field;
  std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList items;
  for (const QAction* action : menu->actions())
    items << action->text().remove(u'&').section(u'\t', 0, 0);
  EXPECT_TRUE(items.contains(QStringLiteral("Вставить"))) << items.join(u'|').toStdString();
}

TEST(CentreOnScreen, FrameStandsInTheMiddleOfTheAvailableArea) {
  // A window shown before lends its frame to one that was never shown.
  QWidget shown;
  shown.show();
  QWidget window;
  window.resize(298, 213);
  window.move(0, 0);
  centreOnScreen(&window);
  window.show();
  const QPoint centre = window.screen()->availableGeometry().center();
  EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 1);
}

// The windows' texts ask for an installed face by its own name, the one the
// design face stands for (no search of every installed font for a missing
// face before the first window); what the user formats keeps the design
// face's name, which documents store.
TEST(DesignFont, WindowsNameAnInstalledFaceDrawnAsTheDesignFace) {
  const QFont windows = designFont(11);
  EXPECT_TRUE(QFontDatabase::hasFamily(windows.family())) << windows.family().toStdString();
  EXPECT_EQ(windows.pixelSize(), 11);

  const QFont document = designPointFont(8);
  EXPECT_EQ(document.family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(document.pointSize(), 8);
  QFont documentAtWindowSize = document;
  documentAtWindowSize.setPixelSize(11);
  EXPECT_EQ(QFontInfo(windows).family(), QFontInfo(documentAtWindowSize).family());
}

// The group frame's caption sits on its top line, and the line runs above a
// control placed 16 pixels down, as the windows place their first labels.
TEST(GroupBoxFrame, TopLineRunsAtHalfTheCaptionAboveTheFirstControl) {
  QWidget window;
  window.setFont(designFont(11));
  GroupBox box(QStringLiteral("Вставка точек"), &window);
  box.setGeometry(0, 0, 129, 217);
  QLabel label(QStringLiteral("Х координата точки"), &box);
  label.setGeometry(8, 16, 100, 13);
  EXPECT_EQ(label.geometry(), QRect(8, 16, 100, 13));  // places stay measured from the box's top left
  window.resize(140, 230);
  window.show();
  const QImage image = box.grab().toImage();
  const QColor ground = box.palette().color(QPalette::Window);
  // The first row that is not the box's ground, right of the caption.
  const int x = box.width() - 10;
  int line = -1;
  for (int y = 0; y < image.height() && line < 0; ++y)
    if (image.pixelColor(x, y) != ground) line = y;
  EXPECT_LE(std::abs(line - box.frameTop()), 1) << line;
  EXPECT_LT(line, label.y());
  // The caption covers the line: the row is the ground left of the text.
  const QRect caption = box.captionRect();
  EXPECT_GE(caption.left(), 8);
  EXPECT_LE(caption.bottom(), label.y());
  EXPECT_EQ(image.pixelColor(caption.left(), line), ground);
  EXPECT_NE(image.pixelColor(caption.left() - 2, line), ground);
}

// A window that notes whether it has painted yet.
class PaintNoting : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override { painted = true; }
};

// Start-up's work for later runs from the event loop, after the window has
// painted for the first time, and once.
TEST(AfterFirstExposed, RunsOnceAfterTheFirstPaint) {
  for (bool exposedBefore : {false, true}) {
    SCOPED_TRACE(exposedBefore);
    PaintNoting window;
    window.resize(120, 80);
    window.show();
    if (exposedBefore) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    int runs = 0;
    bool paintedFirst = false;
    afterFirstExposed(&window, [&] {
      ++runs;
      paintedFirst = window.painted;
    });
    EXPECT_EQ(runs, 0);  // never at once
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_TRUE(paintedFirst);
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
  }
}

TEST(AfterFirstExposed, NothingRunsForAWindowGoneFirst) {
  int runs = 0;
  {
    QWidget window;
    window.show();
    afterFirstExposed(&window, [&] { ++runs; });
  }
  QTest::qWait(50);
  EXPECT_EQ(runs, 0);
}

// A window built of nested containers, each control numbered within its
// parent in an order unlike the order of creation.
struct TabChainFixture {
  QWidget window;
  QWidget* add(QWidget* parent, const char* name, int index, bool focus = true) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setFocusPolicy(focus ? Qt::StrongFocus : Qt::NoFocus);
    if (index >= 0)
      setTabIndex(w, index);
    return w;
  }
};

QStringList names(const QList<QWidget*>& widgets) {
  QStringList out;
  for (const QWidget* w : widgets)
    out << w->objectName();
  return out;
}

TEST(TabChain, NumbersWithinEachParentDepthFirst) {
  TabChainFixture f;
  QWidget* last = f.add(&f.window, "last", 2);
  QWidget* group = f.add(&f.window, "group", 1, false);  // takes no focus, holds controls
  f.add(group, "g1", 1);
  f.add(group, "g0", 0);
  f.add(&f.window, "first", 0);
  QWidget* plain = f.add(&f.window, "plain", -1, false);  // unnumbered: looked through
  QWidget* inner = f.add(plain, "inner", 3);
  f.add(inner, "innerChild", 0);
  f.add(&f.window, "label", -1);  // unnumbered control: not in the chain
  Q_UNUSED(last);

  EXPECT_EQ(names(tabChain(&f.window)),
            (QStringList{"first", "g0", "g1", "last", "inner", "innerChild"}));
}

TEST(TabChain, AppliedChainIsWhatTheFocusFollows) {
  TabChainFixture f;
  f.add(&f.window, "b", 1);
  f.add(&f.window, "c", 2);
  f.add(&f.window, "a", 0);
  applyTabOrder(&f.window);
  QStringList order;
  QWidget* w = f.window.findChild<QWidget*>(QStringLiteral("a"));
  for (int i = 0; i < 3; ++i) {
    order << w->objectName();
    do
      w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus);
  }
  EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
}

}  // namespace
