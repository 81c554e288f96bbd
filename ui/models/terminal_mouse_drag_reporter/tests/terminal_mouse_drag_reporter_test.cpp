// A primary-button drag reported to a remote program that asked for drag or motion reports: the
// press, every motion and the release, with the held modifiers, while the view's own selection
// and tap reports are held off until the release has reached the view.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <vector>

#include "models/terminal_mouse_drag_reporter/terminal_mouse_drag_reporter.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QString esc(const QString& rest) { return QChar(char16_t(0x1b)) + rest; }

// Cells of 10 x 10 pixels.
struct GridView : TerminalViewState {
  CellOffset cellAt(QPointF p) const override { return {int(p.x() / 10), int(p.y() / 10)}; }
  QPointF localPositionOf(CellOffset c) const override { return QPointF(c.x * 10, c.y * 10); }
  double lineHeight() const override { return 10; }
  QPointF globalToLocal(QPointF p) const override { return p; }
  QSizeF size() const override { return {800, 240}; }
  void selectCharacters(QPointF, QPointF) override {}
};

class DragReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal.onOutput = [this](const QString& text) { sent.append(text); };
    terminal.write(esc(u"[?1002h"_s) + esc(u"[?1006h"_s));
  }
  TerminalPointerEvent at(int column, int row, bool down = true) {
    TerminalPointerEvent event;
    event.pointer = 7;
    event.primaryDown = down;
    event.localPosition = QPointF(column * 10 + 5, row * 10 + 5);
    return event;
  }
  void runDeferred() {
    auto due = std::move(deferred);
    for (auto& step : due) step();
  }

  MarovaneTerminal terminal;
  TerminalController controller;
  GridView view;
  QStringList sent;
  TerminalModifiers held;
  std::vector<std::function<void()>> deferred;
  TerminalMouseDragReporter reporter{&controller, {[this] { return held; }, [this](std::function<void()> step) {
                                                     deferred.push_back(std::move(step));
                                                   }}};
};

TEST_F(DragReporterTest, PressMotionAndReleaseInTheSgrForm) {
  ASSERT_TRUE(reporter.handleDown(at(4, 2), terminal, &view));
  EXPECT_TRUE(controller.suspendedPointerInputs());
  EXPECT_TRUE(reporter.handleMove(at(5, 2), terminal, &view));
  EXPECT_TRUE(reporter.handleMove(at(6, 2), terminal, &view));
  EXPECT_TRUE(reporter.handleMove(at(6, 2), terminal, &view));
  EXPECT_TRUE(reporter.handleEnd(at(6, 2, false), terminal, &view));
  EXPECT_EQ(sent, (QStringList{esc(u"[<0;5;3M"_s), esc(u"[<32;6;3M"_s), esc(u"[<32;7;3M"_s), esc(u"[<32;7;3M"_s),
                               esc(u"[<0;7;3m"_s)}));
  // Held off until the release has reached the view too.
  EXPECT_TRUE(controller.suspendedPointerInputs());
  runDeferred();
  EXPECT_FALSE(controller.suspendedPointerInputs());
  EXPECT_FALSE(reporter.isActive());
}

TEST_F(DragReporterTest, ControlSetsBit16InEveryReportWhileHeldAndCommandNothing) {
  held.ctrl = true;
  reporter.handleDown(at(0, 0), terminal, &view);
  reporter.handleMove(at(1, 0), terminal, &view);
  held.ctrl = false;
  reporter.handleEnd(at(1, 0, false), terminal, &view);
  EXPECT_EQ(sent, (QStringList{esc(u"[<16;1;1M"_s), esc(u"[<48;2;1M"_s), esc(u"[<0;2;1m"_s)}));
}

TEST_F(DragReporterTest, NothingIsReportedOutsideTheDragModesOrForOtherPointers) {
  terminal.write(esc(u"[?1000h"_s));  // upDownScroll: the view reports taps itself
  EXPECT_FALSE(reporter.handleDown(at(0, 0), terminal, &view));
  terminal.write(esc(u"[?1002h"_s));
  EXPECT_FALSE(reporter.handleDown(at(0, 0), terminal, nullptr));
  TerminalPointerEvent secondary = at(0, 0, false);
  EXPECT_FALSE(reporter.handleDown(secondary, terminal, &view));
  ASSERT_TRUE(reporter.handleDown(at(0, 0), terminal, &view));
  TerminalPointerEvent other = at(1, 1);
  other.pointer = 8;
  EXPECT_FALSE(reporter.handleMove(other, terminal, &view));
  EXPECT_EQ(sent.size(), 1);
}

TEST_F(DragReporterTest, AProgramThatStopsAskingGetsNoFurtherMotionOrRelease) {
  reporter.handleDown(at(0, 0), terminal, &view);
  terminal.write(esc(u"[?1002l"_s));
  reporter.handleMove(at(3, 0), terminal, &view);
  reporter.handleEnd(at(3, 0, false), terminal, &view);
  EXPECT_EQ(sent, QStringList{esc(u"[<0;1;1M"_s)});
}

TEST_F(DragReporterTest, TheViewsOwnSelectionIsClearedAfterEveryReportedMove) {
  reporter.handleDown(at(0, 0), terminal, &view);
  controller.setSelection(terminal.createAnchor({0, 0}), terminal.createAnchor({3, 0}));
  reporter.handleMove(at(3, 0), terminal, &view);
  EXPECT_TRUE(controller.selection().has_value());
  runDeferred();
  EXPECT_FALSE(controller.selection().has_value());
}

TEST_F(DragReporterTest, AMoveWithoutTheButtonEndsTheDragWithItsRelease) {
  reporter.handleDown(at(2, 1), terminal, &view);
  reporter.handleMove(at(3, 1, false), terminal, &view);
  EXPECT_EQ(sent.back(), esc(u"[<0;4;2m"_s));
  EXPECT_FALSE(reporter.isActive());
  EXPECT_FALSE(controller.suspendedPointerInputs());
}

TEST_F(DragReporterTest, ANewControllerTakesOverTheHeldOffInput) {
  reporter.handleDown(at(0, 0), terminal, &view);
  TerminalController next;
  reporter.updateController(&next);
  EXPECT_FALSE(controller.suspendedPointerInputs());
  EXPECT_TRUE(next.suspendedPointerInputs());
  EXPECT_TRUE(reporter.motionReporting());
  reporter.cancel();
  EXPECT_FALSE(next.suspendedPointerInputs());
}

}  // namespace
}  // namespace marovane::ui
