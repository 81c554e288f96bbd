// The per-peer options of sessions: one store with main_get_peer_option for a registered session;
// and held replies, which a test lets go when it wants.

#include <gtest/gtest.h>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

class SessionPeerOptionsTest : public SessionCoreTest {
 protected:
  template <typename Call>
  Json async(Call call) {
    const std::int64_t port = newPort();
    call(port);
    return asyncAnswer(port);
  }
};

TEST_F(SessionPeerOptionsTest, ARegisteredSessionSharesThePeersOptionStore) {
  const TestSession a = session(11);
  const TestSession b = session(12);
  const TestSession loose = session(13);
  addSession(a, "peer-options-1");
  addSession(b, "peer-options-1");
  async([&](std::int64_t p) {
    wire_session_peer_option(p, a.wire(), wireText("remote-menubar-edge"), wireText("left"));
  });
  EXPECT_EQ(syncAnswer(wire_main_get_peer_option_sync(wireText("peer-options-1"), wireText("remote-menubar-edge"))),
            "left");
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, b.wire(), wireText("remote-menubar-edge")); }),
            "left")
      << "the next session to the peer finds it";
  async([&](std::int64_t p) {
    wire_main_set_peer_option(p, wireText("peer-options-1"), wireText("remote-menubar-frac"), wireText("0.25"));
  });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, a.wire(), wireText("remote-menubar-frac")); }),
            "0.25");
  // An empty value removes it.
  async([&](std::int64_t p) { wire_session_peer_option(p, a.wire(), wireText("remote-menubar-frac"), wireText("")); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, b.wire(), wireText("remote-menubar-frac")); }),
            nullptr);
  // A session never added keeps its own.
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, loose.wire(), wireText("remote-menubar-edge")); }),
            nullptr);
}

TEST_F(SessionPeerOptionsTest, AHeldReplyWaitsUntilReleasedAndOthersPass) {
  const TestSession a = session(21);
  addSession(a, "peer-options-2");
  mvtest_hold("session_get_option");
  const std::int64_t held = newPort();
  wire_session_get_option(held, a.wire(), wireText("remote-menubar-edge"));
  const std::int64_t second = newPort();
  wire_session_get_option(second, a.wire(), wireText("remote-menubar-frac"));
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_keyboard_mode(p, a.wire()); }), "map") << "not held";
  EXPECT_TRUE(takeItems(held).empty());
  EXPECT_TRUE(takeItems(second).empty());
  mvtest_release("session_get_option");
  EXPECT_EQ(takeItems(held).size(), 1u);
  EXPECT_EQ(takeItems(second).size(), 1u);
  // Released: later calls answer at once.
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_option(p, a.wire(), wireText("remote-menubar-edge")); }),
            nullptr);
}

}  // namespace
}  // namespace marovane::standin::testing
