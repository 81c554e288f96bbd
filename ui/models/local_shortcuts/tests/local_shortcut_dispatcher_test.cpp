// Two sessions of one window sharing the fired keys: repeats and key-ups of a fired key stay
// away from the peer wherever they arrive, and a deferred action runs on the session it fired in.

#include <gtest/gtest.h>

#include "models/local_shortcuts/local_shortcut_dispatcher.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

KeyEvent keyOf(KeyEventKind kind, std::uint32_t usage) { return KeyEvent{kind, usage, {}, {}, 0}; }

class DispatcherTest : public ::testing::Test {
 protected:
  std::shared_ptr<LocalShortcutWindowState> window = std::make_shared<LocalShortcutWindowState>();
  std::vector<QString> firstRan;
  std::vector<QString> secondRan;
  LocalShortcutDispatcher first{window, [this](const QString& a) { firstRan.push_back(a); }};
  LocalShortcutDispatcher second{window, [this](const QString& a) { secondRan.push_back(a); }};
  static LocalShortcutDispatcher::Matcher matches(const char* action) {
    return [action] { return std::optional<QString>(QString::fromLatin1(action)); };
  }
};

TEST_F(DispatcherTest, AKeyUpInAnotherSessionIsConsumedAndRunsTheDeferredActionOnTheFirst) {
  const std::uint32_t n = 0x70011;
  EXPECT_TRUE(first.tryDispatch(keyOf(KeyEventKind::down, n), false, matches("switch_tab_next")));
  EXPECT_TRUE(firstRan.empty());
  EXPECT_TRUE(second.tryDispatch(keyOf(KeyEventKind::repeat, n)));
  EXPECT_TRUE(second.tryDispatch(keyOf(KeyEventKind::up, n)));
  EXPECT_EQ(firstRan, std::vector<QString>{u"switch_tab_next"_s});
  EXPECT_TRUE(secondRan.empty());
  // The key is idle again.
  EXPECT_FALSE(second.tryDispatch(keyOf(KeyEventKind::up, n)));
}

TEST_F(DispatcherTest, ImmediateActionsRunOnceAndClearDropsADeferredOneButStillSwallowsItsKeyUp) {
  EXPECT_TRUE(first.tryDispatch(keyOf(KeyEventKind::down, 0x70004), true, matches("toggle_view_only")));
  EXPECT_TRUE(first.tryDispatch(keyOf(KeyEventKind::down, 0x70004), true, matches("toggle_view_only")));
  EXPECT_EQ(firstRan.size(), 1u);
  EXPECT_TRUE(first.pausedAfterViewOnly());

  EXPECT_TRUE(first.tryDispatch(keyOf(KeyEventKind::down, 0x70005), false, matches("close_tab")));
  first.clear();
  EXPECT_FALSE(first.pausedAfterViewOnly());
  EXPECT_TRUE(first.tryDispatch(keyOf(KeyEventKind::up, 0x70005)));
  EXPECT_EQ(firstRan.size(), 1u);
}

TEST_F(DispatcherTest, ModifiersToRestoreComeWithTheNextOrdinaryKeyWhileStillHeld) {
  first.tryDispatch(keyOf(KeyEventKind::down, 0x70019), true, matches("toggle_view_only"));
  const std::set<std::uint32_t> held{0x700E0, 0x700E2, 0x70019};
  EXPECT_TRUE(first.resumeModifiersAfterViewOnly(0x70005, held));
  EXPECT_FALSE(first.resumeModifiersAfterViewOnly(0x70005, held));
  // A modifier key itself takes nothing; Alt was let go meanwhile.
  EXPECT_TRUE(first.takeModifiersToRestore(keyOf(KeyEventKind::down, 0x700E1), held).empty());
  EXPECT_EQ(first.takeModifiersToRestore(keyOf(KeyEventKind::down, 0x70005), {0x700E0, 0x70005}),
            std::vector<std::uint32_t>{0x700E0});
  EXPECT_TRUE(first.takeModifiersToRestore(keyOf(KeyEventKind::down, 0x70005), held).empty());
}

}  // namespace
}  // namespace marovane::ui

namespace marovane::ui {
namespace {

// A release that ends only when the test opens it.
struct HeldRelease {
  int started = 0;
  bool open = false;
  std::vector<std::coroutine_handle<>> waiting;
  struct Awaiter {
    HeldRelease* held;
    bool await_ready() const noexcept { return held->open; }
    void await_suspend(std::coroutine_handle<> h) { held->waiting.push_back(h); }
    void await_resume() const noexcept {}
  };
  LocalShortcutDispatcher::Release function() {
    return [this]() -> QCoro::Task<void> {
      ++started;
      co_await Awaiter{this};
    };
  }
  void finish() {
    open = true;
    for (auto h : std::exchange(waiting, {})) h.resume();
  }
};

TEST_F(DispatcherTest, TheClipboardShortcutsKeyUpWaitsForTheReleaseItsKeyDownStarted) {
  HeldRelease held;
  RawKeyEvent down{};
  down.physicalKey = 0x70019;
  down.down = true;
  RawKeyEvent up = down;
  up.down = false;
  EXPECT_TRUE(first.tryDispatchRaw(down, false, matches("send_clipboard_keystrokes"), held.function()));
  EXPECT_TRUE(first.tryDispatchRaw(up, false, {}, held.function()));
  // One release for both, and the keystrokes wait for it.
  EXPECT_EQ(held.started, 1);
  EXPECT_TRUE(firstRan.empty());
  held.finish();
  EXPECT_EQ(firstRan, std::vector<QString>{u"send_clipboard_keystrokes"_s});
  EXPECT_EQ(held.started, 1);
}

}  // namespace
}  // namespace marovane::ui
