// The connection page's life: the last remote ID shown at start, one load of all peers on the
// first focus, the window events, and the field registrations that `connect` writes into.

#include <gtest/gtest.h>

#include "common/url_links/url_link_env.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/connection_page/connection_page_state.h"
#include "libmarovane_test_controls.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"
#include "shell_test_support.h"
#include "testing/fake_multi_window.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class ConnectionPageStateTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    windows->add(0);
    context = startedWindow(time.clock(), windows);
    ASSERT_TRUE(context);
    PlatformFFI& ffi = context->platformFFI();
    recent = std::make_unique<Peers>(ffi, u"recent peer"_s, Peers::InitialPeers(), u"load_recent_peers"_s);
    lan = std::make_unique<Peers>(ffi, u"discovered peer"_s, Peers::InitialPeers(), u"load_lan_peers"_s);
    state = std::make_unique<ConnectionPageState>(*context, *recent, *lan, [this] { ++rebuilds; });
  }
  void TearDown() override {
    state.reset();
    recent.reset();
    lan.reset();
    context.reset();
    StandinTest::TearDown();
  }
  std::size_t count(const char* op) {
    const auto ops = journalOps();
    return std::size_t(std::count(ops.begin(), ops.end(), op));
  }

  ManualClock time;
  std::shared_ptr<FakeMultiWindowPlugin> windows = std::make_shared<FakeMultiWindowPlugin>();
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<Peers> recent;
  std::unique_ptr<Peers> lan;
  std::unique_ptr<ConnectionPageState> state;
  int rebuilds = 0;
};

TEST_F(ConnectionPageStateTest, TheLastRemoteIdIsShownAfterTheFirstFrame) {
  queueAnswer("main_get_last_remote_id", "123456789");
  state->initState();
  time.advance(0ms);
  ASSERT_TRUE(pumpUntil([&] { return !state->idController().text().isEmpty(); }));
  EXPECT_EQ(state->idController().text(), u"123 456 789"_s);
}

TEST_F(ConnectionPageStateTest, NoLastRemoteIdKeepsTheFieldEmpty) {
  state->initState();
  time.advance(0ms);
  deliverReplies();
  deliverReplies();
  EXPECT_TRUE(state->idController().text().isEmpty());
  EXPECT_EQ(rebuilds, 0);
}

// The last remote ID only fills a field that is still empty when it comes: an ID typed before
// the first frame, or while the core is asked, stays.
TEST_F(ConnectionPageStateTest, AnIdTypedBeforeTheLastRemoteIdComesIsKept) {
  for (const bool beforeTheFrame : {true, false}) {
    SCOPED_TRACE(beforeTheFrame ? "typed before the first frame" : "typed while the core is asked");
    state = std::make_unique<ConnectionPageState>(*context, *recent, *lan, [this] { ++rebuilds; });
    rebuilds = 0;
    mvtest_hold("main_get_last_remote_id");
    queueAnswer("main_get_last_remote_id", "123456789");
    state->initState();
    if (beforeTheFrame) state->idController().setText(u"555 000"_s);
    time.advance(0ms);
    deliverReplies();
    if (!beforeTheFrame) {
      ASSERT_EQ(count("main_get_last_remote_id"), 1u);
      state->idController().setText(u"555 000"_s);
    }
    mvtest_release("main_get_last_remote_id");
    deliverReplies();
    deliverReplies();
    EXPECT_EQ(state->idController().text(), u"555 000"_s);
    EXPECT_EQ(rebuilds, 0);
    state->dispose();
    mvtest_reset();
  }
}

TEST_F(ConnectionPageStateTest, TheFirstFocusLoadsAllPeersOnceAndSelectsTheText) {
  state->initState();
  mvtest_reset();
  state->autocompleteFieldController().setText(u"123 456"_s);
  state->onFocusChanged(true);
  EXPECT_TRUE(state->idFieldFocused().value());
  EXPECT_EQ(state->autocompleteFieldController().selectionBase(), 0);
  EXPECT_EQ(state->autocompleteFieldController().selectionExtent(), 7);
  state->onFocusChanged(false);
  state->onFocusChanged(true);
  deliverReplies();
  EXPECT_EQ(count("main_load_recent_peers"), 1u);
  EXPECT_TRUE(state->idFieldFocused().value());
}

TEST_F(ConnectionPageStateTest, WindowEvents) {
  state->initState();
  StateGlobal& global = context->stateGlobal();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool minimized;
    double edge;
  };
  const Case cases[] = {
      {"minimize", [&] { state->onWindowEvent(u"minimize"_s); }, true, 5},
      {"resize leaves it", [&] { state->onWindowEvent(u"resize"_s); }, true, 5},
      {"restore", [&] { state->onWindowEvent(u"restore"_s); }, false, 5},
      {"maximize", [&] { state->onWindowEvent(u"minimize"_s), state->onWindowEvent(u"maximize"_s); }, false, 5},
      {"full screen", [&] { state->onWindowEnterFullScreen(); }, false, 0},
      {"left from a normal window", [&] { state->onWindowLeaveFullScreen(); }, false, 5},
      {"left while maximised", [&] { global.setMaximized(true), state->onWindowLeaveFullScreen(); }, false, 0},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(state->windowMinimized, c.minimized) << c.what;
    EXPECT_EQ(global.resizeEdgeSize(), c.edge) << c.what;
  }
  mvtest_reset();
  state->onWindowClose();
  deliverReplies();
  EXPECT_EQ(count("main_on_main_window_close"), 1u);
}

TEST_F(ConnectionPageStateTest, TheMainWindowsEventsReachThePageUntilItIsDisposed) {
  const std::size_t before = windows->listenerCount();
  state->initState();
  ASSERT_EQ(windows->listenerCount(), before + 1);
  StateGlobal& global = context->stateGlobal();
  windows->raise(0, WindowEvent::minimize);
  EXPECT_TRUE(state->windowMinimized);
  windows->raise(0, WindowEvent::resized);
  EXPECT_TRUE(state->windowMinimized);
  windows->raise(0, WindowEvent::restore);
  EXPECT_FALSE(state->windowMinimized);
  windows->raise(0, WindowEvent::enterFullScreen);
  EXPECT_EQ(global.resizeEdgeSize(), 0);
  windows->raise(0, WindowEvent::leaveFullScreen);
  EXPECT_EQ(global.resizeEdgeSize(), 5);
  mvtest_reset();
  windows->raise(0, WindowEvent::close);
  deliverReplies();
  EXPECT_EQ(count("main_on_main_window_close"), 1u);

  state->dispose();
  EXPECT_EQ(windows->listenerCount(), before);
  windows->raise(0, WindowEvent::minimize);
  windows->raise(0, WindowEvent::close);
  deliverReplies();
  EXPECT_FALSE(state->windowMinimized);
  EXPECT_EQ(count("main_on_main_window_close"), 1u);
}

TEST_F(ConnectionPageStateTest, ConnectWritesIntoTheRegisteredFieldsUntilDisposed) {
  state->initState();
  UrlLinkEnv& env = urlLinkEnv(*context);
  ASSERT_TRUE(env.idTextController);
  env.idTextController(u"1 234"_s);
  env.textController(u"1 234"_s);
  EXPECT_EQ(state->idController().id(), u"1234"_s);
  EXPECT_EQ(state->autocompleteFieldController().text(), u"1 234"_s);
  state->dispose();
  EXPECT_FALSE(env.idTextController);
  EXPECT_FALSE(env.textController);
  EXPECT_TRUE(state->peersLoader().disposed());
}

}  // namespace
}  // namespace marovane::ui::testing
