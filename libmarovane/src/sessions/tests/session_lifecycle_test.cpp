// Sessions as the UI registers, joins, counts and closes them, and the per-session settings
// that the session pages read and set.

#include <gtest/gtest.h>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

class SessionLifecycleTest : public SessionCoreTest {
 protected:
  std::uint64_t count(const std::string& peer, std::int32_t connType) {
    return syncAnswer(wire_peer_get_sessions_count(wireText(peer), connType)).get<std::uint64_t>();
  }
  Json joinExisting(const std::string& peer, const TestSession& s) {
    return syncAnswer(wire_session_add_existed_sync(wireText(peer), s.wire(), wireInts({0}), false));
  }
  void close(const TestSession& s) {
    const std::int64_t port = newPort();
    wire_session_close(port, s.wire());
    EXPECT_EQ(asyncAnswer(port), nullptr);
  }
};

TEST_F(SessionLifecycleTest, ASessionIsJoinedOnlyUnderItsOwnPeerAndUntilItCloses) {
  const TestSession a = session(1);
  EXPECT_NE(joinExisting("111", a), "") << "never added";
  addSession(a, "111");
  EXPECT_EQ(joinExisting("111", a), "");
  EXPECT_NE(joinExisting("222", a), "") << "another peer";
  EXPECT_NE(joinExisting("111", session(2)), "") << "another session";
  close(a);
  EXPECT_NE(joinExisting("111", a), "");
}

TEST_F(SessionLifecycleTest, SessionsAreCountedPerPeerByTheIndexOfTheirKind) {
  addSession(session(1), "111");
  addSession(session(2), "111");
  addSession(session(3), "111", /*fileTransfer=*/true);
  addSession(session(4), "111", false, /*viewCamera=*/true);
  addSession(session(5), "111", false, false, /*portForward=*/true, /*rdp=*/true);  // an RDP session as the UI adds it
  addSession(session(6), "111", false, false, false, false, /*terminal=*/true);
  addSession(session(7), "222");
  struct Case {
    const char* peer;
    std::int32_t connType;
    std::uint64_t expected;
  };
  for (const Case& c : {Case{"111", 0, 2}, Case{"111", 1, 1}, Case{"111", 2, 1}, Case{"111", 3, 0}, Case{"111", 4, 1},
                        Case{"111", 5, 1}, Case{"222", 0, 1}, Case{"333", 0, 0}}) {
    EXPECT_EQ(count(c.peer, c.connType), c.expected) << c.peer << " kind " << c.connType;
  }
  close(session(1));
  EXPECT_EQ(count("111", 0), 1u);
}

TEST_F(SessionLifecycleTest, ClosingEndsEveryStreamOfTheSessionWithCloseAndForgetsThem) {
  const TestSession a = session(1);
  addSession(a, "111");
  const std::int64_t first = start(a, "111");
  const std::int64_t moved = start(a, "111");  // the same session in a second window
  const std::int64_t other = start(session(2), "222");
  takeItems(first), takeItems(moved), takeItems(other);

  close(a);
  EXPECT_EQ(takeItems(first), std::vector<Json>{Json::array({0, "close"})});
  EXPECT_EQ(takeItems(moved), std::vector<Json>{Json::array({0, "close"})});
  EXPECT_TRUE(takeItems(other).empty());
  EXPECT_EQ(mvtest_post_session_event(a.text.c_str(), R"({"name":"toast"})"), 0);
  EXPECT_EQ(mvtest_post_session_event(session(2).text.c_str(), R"({"name":"toast"})"), 1);
}

TEST_F(SessionLifecycleTest, MultiUiSessionsNeedVersionOneTwoFourOrLater) {
  struct Case {
    const char* version;
    bool expected;
  };
  for (const Case& c : {Case{"1.2.4", true}, Case{"1.2.10", true}, Case{"1.3", true}, Case{"2.0.0", true},
                        Case{"1.2.3", false}, Case{"1.2", false}, Case{"0.9.9", false}, Case{"", false}}) {
    EXPECT_EQ(syncAnswer(wire_is_support_multi_ui_session(wireText(c.version))), c.expected) << c.version;
  }
}

TEST_F(SessionLifecycleTest, SettingsAreKeptPerSession) {
  configure(R"({"peer": {"fps": 0, "toggles": {"show-remote-cursor": true}}})");
  const TestSession a = session(1);
  const TestSession b = session(2);
  auto async = [this](auto call) {
    const std::int64_t port = newPort();
    call(port);
    return asyncAnswer(port);
  };
  auto toggle = [&](const TestSession& s, const char* name) {
    return syncAnswer(wire_session_get_toggle_option_sync(s.wire(), wireText(name)));
  };

  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_keyboard_mode(p, a.wire()); }), "map");
  async([&](std::int64_t p) { wire_session_set_keyboard_mode(p, a.wire(), wireText("translate")); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_keyboard_mode(p, a.wire()); }), "translate");
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_keyboard_mode(p, b.wire()); }), "map");
  for (const char* mode : {"map", "translate", "legacy"}) {
    EXPECT_EQ(syncAnswer(wire_session_is_keyboard_mode_supported(a.wire(), wireText(mode))), true) << mode;
  }
  EXPECT_EQ(syncAnswer(wire_session_is_keyboard_mode_supported(a.wire(), wireText("other"))), false);

  EXPECT_EQ(toggle(a, "show-remote-cursor"), true) << "configured";
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_toggle_option(p, a.wire(), wireText("privacy-mode")); }),
            false);
  async([&](std::int64_t p) { wire_session_toggle_option(p, a.wire(), wireText("show-remote-cursor")); });
  async([&](std::int64_t p) { wire_session_toggle_option(p, a.wire(), wireText("privacy-mode")); });
  EXPECT_EQ(toggle(a, "show-remote-cursor"), false);
  EXPECT_EQ(toggle(a, "privacy-mode"), true);
  EXPECT_EQ(toggle(b, "show-remote-cursor"), true) << "another session keeps its own";

  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_ui_option(p, a.wire(), wireText("custom_scale_percent")); }),
            nullptr);
  async([&](std::int64_t p) {
    wire_session_set_ui_option(p, a.wire(), wireText("custom_scale_percent"), wireText("150"));
  });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_ui_option(p, a.wire(), wireText("custom_scale_percent")); }),
            "150");
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_ui_option(p, b.wire(), wireText("custom_scale_percent")); }),
            nullptr);

  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, a.wire(), wireText("touch-mode")); }), nullptr);
  async([&](std::int64_t p) { wire_session_peer_option(p, a.wire(), wireText("touch-mode"), wireText("Y")); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, a.wire(), wireText("touch-mode")); }), "Y");

  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_trackpad_speed(p, a.wire()); }), 100);
  async([&](std::int64_t p) { wire_session_peer_option(p, a.wire(), wireText("trackpad-speed"), wireText("250")); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_trackpad_speed(p, a.wire()); }), 250);
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_trackpad_speed(p, b.wire()); }), 100);
  EXPECT_EQ(syncAnswer(wire_session_get_use_all_my_displays_for_the_remote_session(a.wire())), "");
  EXPECT_EQ(syncAnswer(wire_main_has_gpu_texture_render()), false);
  EXPECT_EQ(syncAnswer(wire_main_get_use_texture_render()), false);
}

}  // namespace
}  // namespace marovane::standin::testing
