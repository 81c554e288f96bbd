// The peer's login questions and what the session dialogs ask of it, through the core's exports:
// a password, a remembered one, a second factor, an administrator's account, elevation, the
// custom quality, the note of the connection and the sealed OS password.

#include <gtest/gtest.h>

#include <cstdlib>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

class SessionLoginTest : public SessionCoreTest {
 protected:
  void TearDown() override {
    ::unsetenv("IS_TERMINAL_ADMIN");
    SessionCoreTest::TearDown();
  }
  void add(const TestSession& s, const std::string& peer, const std::string& password, bool terminal = false) {
    EXPECT_EQ(syncAnswer(wire_session_add_sync(s.wire(), wireText(peer), false, false, false, false, terminal, wireText(""),
                                               false, wireText(password), false, nullptr, wireText(""))),
              "");
  }
  // The events of the stream so far, as "name" or "msgbox TYPE".
  std::vector<std::string> events(std::int64_t port) {
    std::vector<std::string> names;
    for (const Json& item : takeItems(port)) {
      if (item[0] != 0) continue;
      const Json event = Json::parse(item[1].get<std::string>());
      const std::string name = event["name"];
      names.push_back(name == "msgbox" ? "msgbox " + event["type"].get<std::string>() : name);
    }
    return names;
  }
  template <typename Call>
  Json async(Call call) {
    const std::int64_t port = newPort();
    call(port);
    return asyncAnswer(port);
  }
  void login(const TestSession& s, const std::string& user, const std::string& osPassword, const std::string& password,
             bool remember = false) {
    async([&](std::int64_t p) {
      wire_session_login(p, s.wire(), wireText(user), wireText(osPassword), wireText(password), remember);
    });
  }

  const std::vector<std::string> opening{"connection_ready", "peer_info", "permission"};
};

TEST_F(SessionLoginTest, APasswordPeerAnswersOnlyTheRightPasswordAndRemembersItWhenAsked) {
  configure(R"({"peer": {"fps": 0, "password": "pw-1"}})");
  const TestSession given = session(1);
  add(given, "login-1", "pw-1");
  EXPECT_EQ(events(start(given, "login-1")), opening) << "a session added with the password starts at once";

  const TestSession asked = session(2);
  add(asked, "login-1", "");
  const std::int64_t port = start(asked, "login-1");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox input-password"});
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_remember(p, asked.wire()); }), false);
  login(asked, "", "", "wrong");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox re-input-password"});
  async([&](std::int64_t p) { wire_session_reconnect(p, asked.wire(), false); });
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox input-password"}) << "a reconnect asks again";
  login(asked, "", "", "pw-1", true);
  EXPECT_EQ(events(port), opening);

  // Remembered, sealed: the next session to the peer is not asked.
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_remember(p, asked.wire()); }), true);
  const std::string kept = syncAnswer(wire_main_get_peer_option_sync(wireText("login-1"), wireText("remembered-password")));
  EXPECT_TRUE(kept.starts_with("00")) << kept;
  EXPECT_EQ(kept.find("pw-1"), std::string::npos);
  const TestSession later = session(3);
  add(later, "login-1", "");
  EXPECT_EQ(events(start(later, "login-1")), opening);
}

TEST_F(SessionLoginTest, ASecondFactorFollowsThePasswordAndOnlyItsCodeLetsThePeerAnswer) {
  configure(R"({"peer": {"fps": 0, "password": "pw-2", "2fa_code": "123456", "trusted_devices": true}})");
  const TestSession s = session(4);
  add(s, "login-2", "");
  const std::int64_t port = start(s, "login-2");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox input-password"});
  async([&](std::int64_t p) { wire_session_send2fa(p, s.wire(), wireText("123456"), false); });
  EXPECT_TRUE(events(port).empty()) << "the code counts only once it is asked for";
  login(s, "", "", "pw-2");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox input-2fa"});
  EXPECT_EQ(syncAnswer(wire_session_get_enable_trusted_devices(s.wire())), true);
  async([&](std::int64_t p) { wire_session_send2fa(p, s.wire(), wireText("654321"), true); });
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox input-2fa"});
  async([&](std::int64_t p) { wire_session_send2fa(p, s.wire(), wireText("123456"), true); });
  EXPECT_EQ(events(port), opening);
}

TEST_F(SessionLoginTest, AnAdministratorsTerminalAsksForTheAccount) {
  configure(R"({"peer": {"fps": 0, "password": "pw-3", "os_login": {"user": "admin", "password": "os-pw"}}})");
  ::setenv("IS_TERMINAL_ADMIN", "Y", 1);
  const TestSession both = session(5);
  add(both, "login-3", "", true);
  std::int64_t port = start(both, "login-3");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox terminal-admin-login-password"});
  login(both, "admin", "wrong", "pw-3");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox terminal-admin-login"}) << "the password passed, the account not";
  login(both, "admin", "os-pw", "");
  EXPECT_EQ(events(port), opening);

  const TestSession account = session(6);
  add(account, "login-3", "pw-3", true);
  port = start(account, "login-3");
  EXPECT_EQ(events(port), std::vector<std::string>{"msgbox terminal-admin-login"});
  ::unsetenv("IS_TERMINAL_ADMIN");
  const TestSession plain = session(7);
  add(plain, "login-3", "pw-3", true);
  EXPECT_EQ(events(start(plain, "login-3")), opening) << "an ordinary terminal needs no account";
}

TEST_F(SessionLoginTest, TheDialogsRequestsReachThePeerAndItsStores) {
  configure(R"({"peer": {"fps": 0, "os_login": {"user": "admin", "password": "os-pw"}}})");
  const TestSession s = session(8);
  add(s, "requests-1", "");
  const std::int64_t port = start(s, "requests-1");
  EXPECT_EQ(events(port), opening);

  async([&](std::int64_t p) { wire_session_elevate_direct(p, s.wire()); });
  async([&](std::int64_t p) { wire_session_elevate_with_logon(p, s.wire(), wireText("admin"), wireText("nope")); });
  async([&](std::int64_t p) { wire_session_elevate_with_logon(p, s.wire(), wireText("admin"), wireText("os-pw")); });
  EXPECT_EQ(events(port), (std::vector<std::string>{"msgbox wait-uac", "msgbox elevation-error", "msgbox wait-uac"}));

  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_custom_image_quality(p, s.wire()); }), nullptr);
  async([&](std::int64_t p) { wire_session_set_custom_image_quality(p, s.wire(), 80); });
  async([&](std::int64_t p) { wire_session_set_custom_fps(p, s.wire(), 60); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_custom_image_quality(p, s.wire()); }),
            Json::parse(R"({"bytes":[80]})"));
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, s.wire(), wireText("custom-fps")); }), "60");
  async([&](std::int64_t p) { wire_session_set_trackpad_speed(p, s.wire(), 250); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_trackpad_speed(p, s.wire()); }), 250);

  EXPECT_EQ(syncAnswer(wire_session_get_last_audit_note(s.wire())), "");
  async([&](std::int64_t p) { wire_session_send_note(p, s.wire(), wireText("a\nb")); });
  EXPECT_EQ(syncAnswer(wire_session_get_last_audit_note(s.wire())), "a\nb");
  EXPECT_EQ(syncAnswer(wire_will_session_close_close_session(s.wire())), true);
  start(s, "requests-1");
  EXPECT_EQ(syncAnswer(wire_will_session_close_close_session(s.wire())), false) << "another window shows it too";

  // The OS password is kept sealed and read back in the clear; "" turns auto-login off.
  async([&](std::int64_t p) { wire_session_peer_option(p, s.wire(), wireText("os-password"), wireText("os-secret")); });
  const std::string kept = syncAnswer(wire_main_get_peer_option_sync(wireText("requests-1"), wireText("os-password")));
  EXPECT_TRUE(kept.starts_with("00")) << kept;
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, s.wire(), wireText("os-password")); }), "os-secret");
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, s.wire(), wireText("auto-login")); }), nullptr);
  async([&](std::int64_t p) { wire_session_peer_option(p, s.wire(), wireText("auto-login"), wireText("")); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, s.wire(), wireText("auto-login")); }), "");
}

}  // namespace
}  // namespace marovane::standin::testing
