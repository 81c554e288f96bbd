// The terminal view offscreen: the terminal takes the cells that fit, keys become input through
// the emulator, taps and wheel steps are reported as the remote program's mode asks, the history
// scrolls only on the main screen, and a drag selects text that Command+C copies.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>

#include "desktop/widgets/terminal_view/terminal_keys.h"
#include "desktop/widgets/terminal_view/terminal_view.h"
#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"
#include "testing/fake_terminal_clipboard.h"
#include "models/terminal_mouse_handler/terminal_mouse_handler.h"
#include "models/terminal_scroll_controller/terminal_scroll_controller.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }

class TerminalViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal.onOutput = [this](const QString& text) { sent.append(text); };
    terminal.onResize = [this](int cols, int rows, int w, int h) { resized = {cols, rows, w, h}; };
    terminal.mouseHandler = std::make_shared<WheelButtonFixMouseHandler>();
    TerminalViewOptions options;
    options.font.setFamilies({u"monospace"_s});
    options.font.setPixelSize(13);
    options.padding = QMarginsF(5, 2, 5, 2);
    options.clipboard = &clipboard;
    options.onSecondaryTapDown = [this](QPointF) { ++rightClicks; };
    view = std::make_unique<TerminalView>(terminal, controller, scroll, options);
    view->setFocusPolicy(Qt::StrongFocus);
    view->resize(10 + 40 * view->cellWidth(), 4 + 10 * view->cellHeight());
    view->show();
  }
  QPointF cellCenter(int x, int y) const {
    return QPointF(5 + (x + 0.5) * view->cellWidth(), 2 + (y + 0.5) * view->cellHeight());
  }
  void mouse(QEvent::Type type, Qt::MouseButton button, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void click(Qt::MouseButton button, QPointF at) {
    mouse(QEvent::MouseButtonPress, button, at, button);
    mouse(QEvent::MouseButtonRelease, button, at, Qt::NoButton);
  }
  void wheel(int steps) {
    const QPointF at = cellCenter(2, 1);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(view.get(), &event);
  }

  MarovaneTerminal terminal;
  TerminalController controller;
  TerminalScrollController scroll{[this] { return &terminal; }};
  testing::FakeTerminalClipboard clipboard;
  std::unique_ptr<TerminalView> view;
  QStringList sent;
  QList<int> resized;
  int rightClicks = 0;
};

TEST_F(TerminalViewTest, TheTerminalTakesTheCellsThatFit) {
  EXPECT_TRUE(view->isLaidOut());
  EXPECT_EQ(terminal.viewWidth(), 40);
  EXPECT_EQ(terminal.viewHeight(), 10);
  EXPECT_EQ(resized, (QList<int>{40, 10, view->cellWidth(), view->cellHeight()}));
  EXPECT_EQ(view->cellHeight(), 16);  // 13 px at a line height of 1.2
  view->setPadding(QMarginsF(5, 2, 5, 2 + view->cellHeight()));
  EXPECT_EQ(terminal.viewHeight(), 9);
  EXPECT_EQ(view->cellAt(cellCenter(3, 2)), (CellOffset{3, 2}));
}

TEST_F(TerminalViewTest, KeysBecomeInputThroughTheEmulator) {
  key(Qt::Key_L, Qt::NoModifier, u"l"_s);
  key(Qt::Key_Return, Qt::NoModifier, u"\r"_s);
  key(Qt::Key_C, Qt::ControlModifier, QString(QChar(char16_t(3))));
  key(Qt::Key_Up);
  key(Qt::Key_B, Qt::AltModifier, u"b"_s);
  key(Qt::Key_T, Qt::MetaModifier, u"t"_s);  // Command shortcuts are the window's
  EXPECT_EQ(sent, (QStringList{u"l"_s, u"\r"_s, QString(QChar(char16_t(3))), esc(u"[A"_s), esc(u"b"_s)}));

  const auto meaning = terminalKeyMeaning(Qt::Key_Backtab, QString(), true, false, false, false);
  ASSERT_TRUE(std::holds_alternative<TerminalKeyInput>(meaning));
  EXPECT_TRUE(std::get<TerminalKeyInput>(meaning).modifiers.shift);
  EXPECT_TRUE(std::holds_alternative<TerminalTextInput>(terminalKeyMeaning(0, u"ab"_s, false, false, false, false)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(terminalKeyMeaning(Qt::Key_Shift, {}, true, false, false, false)));
}

TEST_F(TerminalViewTest, TapsAreReportedOnlyWhenTheProgramAsks) {
  click(Qt::RightButton, cellCenter(1, 1));
  EXPECT_EQ(rightClicks, 1);
  EXPECT_TRUE(sent.isEmpty());

  terminal.write(esc(u"[?1000h"_s) + esc(u"[?1006h"_s));
  click(Qt::LeftButton, cellCenter(3, 2));
  click(Qt::RightButton, cellCenter(1, 1));
  EXPECT_EQ(sent, (QStringList{esc(u"[<0;4;3M"_s), esc(u"[<0;4;3m"_s), esc(u"[<2;2;2M"_s), esc(u"[<2;2;2m"_s)}));
  EXPECT_EQ(rightClicks, 1) << "a reported right press runs no right-click action";

  terminal.write(esc(u"[?9h"_s));
  sent.clear();
  click(Qt::LeftButton, cellCenter(0, 0));
  EXPECT_EQ(sent, (QStringList{esc(u"[<0;1;1M"_s)}));
}

TEST_F(TerminalViewTest, TheWheelScrollsTheHistoryOrReachesTheProgramOnTheAlternateScreen) {
  QString lines;
  for (int i = 0; i < 40; ++i) lines += u"x\r\n"_s;
  terminal.write(lines);
  const double bottom = scroll.offset();
  EXPECT_GT(bottom, 0);
  wheel(1);
  EXPECT_EQ(scroll.offset(), bottom - 3 * view->cellHeight());
  EXPECT_TRUE(sent.isEmpty());

  terminal.write(esc(u"[?1049h"_s));
  wheel(1);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0] == esc(u"[A"_s) || sent[0] == esc(u"OA"_s)) << "an arrow key while nothing asks for the wheel";
  terminal.write(esc(u"[?1000h"_s));
  sent.clear();
  wheel(-1);
  EXPECT_EQ(sent, QStringList{esc(u"[M"_s) + QChar(char16_t(32 + 65)) + QChar(char16_t(35)) + QChar(char16_t(34))});
}

TEST_F(TerminalViewTest, ADragSelectsAndCommandCCopies) {
  terminal.write(u"hello world\r\nsecond"_s);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, cellCenter(6, 0), Qt::LeftButton);
  mouse(QEvent::MouseMove, Qt::NoButton, cellCenter(2, 1), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, cellCenter(2, 1), Qt::NoButton);
  ASSERT_TRUE(controller.selection().has_value());
  key(Qt::Key_C, Qt::MetaModifier, u"c"_s);
  EXPECT_EQ(clipboard.stored, u"world\nsec"_s);
  EXPECT_TRUE(sent.isEmpty());

  clipboard.stored = u"pasted"_s;
  key(Qt::Key_V, Qt::MetaModifier, u"v"_s);
  EXPECT_EQ(sent, QStringList{u"pasted"_s});
  click(Qt::LeftButton, cellCenter(0, 3));
  EXPECT_FALSE(controller.selection().has_value());
}

}  // namespace
}  // namespace marovane::ui
