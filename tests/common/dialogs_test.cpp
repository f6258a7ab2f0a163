/*
 * Opens real message windows and checks the frame each one requests: a fixed-size dialog with a
 * close box and no minimise or maximise button. A parameter supplies the call that shows the
 * window, and frameOf() runs it, records the window's properties from inside the modal loop and
 * dismisses it.
 */
#include "dialogs.h"
#include "errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The defaults describe a window that was never observed, so seen must be checked before the other
// fields mean anything.
struct Frame {
  bool seen = false;
  Qt::WindowFlags flags;
  bool fixedSize = false;
};

// Runs one of the real seam's message windows and notes the frame the window
// system is asked for while it is up.
Frame frameOf(const std::function<void()>& show) {
  dialogs::setSeam(nullptr);
  Frame frame;
  // Queued before show() because that call blocks; the timer fires inside the modal event loop,
  // while the local frame is still alive.
  QTimer::singleShot(0, [&frame] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
      return;
    frame.seen = box->windowHandle() != nullptr;
    if (frame.seen)
      frame.flags = box->windowHandle()->flags();
    frame.fixedSize = box->minimumSize() == box->maximumSize();
    // Clicking a button ends the modal loop and lets show() return.
    box->buttons().constFirst()->click();
  });
  show();
  return frame;
}

struct MessageCase {
  const char* name;
  std::function<void()> show;
};

class MessageWindow : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageWindow, HasADialogFrameWithACloseBoxOnly) {
  const Frame frame = frameOf(GetParam().show);
  ASSERT_TRUE(frame.seen);
  // The flags mix the window type with the hint bits, so the type is masked out before comparing.
  EXPECT_EQ(frame.flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(frame.flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(frame.flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(frame.flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(frame.fixedSize);
}

using dialogs::Answer;
using dialogs::MessageKind;

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageWindow,
    ::testing::Values(
        MessageCase{"Information", [] { dialogs::showMessage(MessageKind::Information, QStringLiteral("i")); }},
        MessageCase{"Error", [] { dialogs::showMessage(MessageKind::Error, QStringLiteral("e")); }},
        MessageCase{"Confirm",
                    [] {
                      dialogs::showMessage(MessageKind::Confirm, QStringLiteral("c"),
                                           {Answer::Yes, Answer::No, Answer::Cancel});
                    }},
        MessageCase{"Warning", [] { dialogs::showMessage(MessageKind::Warning, QStringLiteral("w")); }},
        MessageCase{"ErrorBox", [] { showError(QStringLiteral("Stream write error")); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
