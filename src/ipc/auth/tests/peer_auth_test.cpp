#include "ipc/auth/peer_auth.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/app_name.h"
#include "platform/process_info.h"
#include "platform/testing/manual_clock.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ipc::auth {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class PeerAuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/mv-auth-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "MacOS");
    std::filesystem::create_directories(dir_ / "other");
    for (const char* name : {"MacOS/service", "MacOS/Service", "MacOS/MAROVANE", "MacOS/helper", "other/Marovane"}) {
      std::ofstream(dir_ / name) << name;
    }
    vqx::config::set_monotonic_clock(&clock_);
  }
  void TearDown() override {
    vqx::config::set_monotonic_clock(nullptr);
    std::filesystem::remove_all(dir_);
  }

  PeerFacts facts(std::optional<uid_t> uid, std::optional<uid_t> console, std::string peer, std::string own) const {
    return {1234, uid, console, [peer] { return PathResult::success(peer); }, [own] { return PathResult::success(own); }};
  }
  std::string at(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  platform::testing::ManualClock clock_;
  vqx::config::LogThrottle uid_refusals_{kUidRefusalLogInterval};
  vqx::config::testing::LogCapture log_{{"libmarovane::ipc::ipc_auth"}};
};

TEST_F(PeerAuthTest, UidAndExecutableRules) {
  struct Case {
    const char* name;
    PeerFacts facts;
    std::string postfix;
    bool accepted;
  };
  const std::string daemon = at("MacOS/service");
  const std::vector<Case> cases = {
      {"root, same file by another spelling", facts(0, std::nullopt, at("MacOS//./service"), daemon), "_service", true},
      {"console owner", facts(501, 501, daemon, daemon), "_service", true},
      {"other user", facts(502, 501, daemon, daemon), "_service", false},
      {"no console owner", facts(501, std::nullopt, daemon, daemon), "_service", false},
      {"sibling named like the app", facts(0, std::nullopt, at("MacOS/MAROVANE"), daemon), "_service", true},
      {"sibling named service", facts(0, std::nullopt, at("MacOS/Service"), daemon), "_service", true},
      {"sibling on an input channel", facts(0, std::nullopt, at("MacOS/MAROVANE"), daemon), "_uinput_1", false},
      {"sibling of another name", facts(0, std::nullopt, at("MacOS/helper"), daemon), "_service", false},
      {"right name elsewhere", facts(0, std::nullopt, at("other/Marovane"), daemon), "_service", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vqx::config::LogThrottle uid_refusals(kUidRefusalLogInterval);
    EXPECT_EQ(authorize_peer(c.facts, c.postfix, uid_refusals), c.accepted);
  }
}

TEST_F(PeerAuthTest, RefusalsNameTheirReason) {
  PeerFacts no_pid = facts(0, std::nullopt, at("MacOS/service"), at("MacOS/service"));
  no_pid.peer_pid.reset();
  EXPECT_FALSE(authorize_peer(no_pid, "_service"));
  EXPECT_FALSE(authorize_peer(facts(0, std::nullopt, at("MacOS/helper"), at("MacOS/service")), "_service"));
  EXPECT_THAT(log_.texts(),
              ElementsAre("Rejected unauthorized connection on protected service-scoped IPC channel due to executable "
                          "mismatch: postfix=_service, peer_pid=None, err=Failed to resolve peer pid on ipc channel "
                          "'_service'",
                          "Rejected unauthorized connection on protected service-scoped IPC channel due to executable "
                          "mismatch: postfix=_service, peer_pid=Some(1234), err=Peer executable path mismatch on ipc "
                          "channel '_service': peer_pid=1234, peer_exe='" +
                              at("MacOS/helper") + "', current_exe='" + at("MacOS/service") + "'"));
}

TEST_F(PeerAuthTest, UidRefusalsAreThrottledAndCounted) {
  const auto stranger = facts(502, std::nullopt, at("MacOS/service"), at("MacOS/service"));
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(authorize_peer(stranger, "_service", uid_refusals_));
  const std::string line =
      "Rejected unauthorized connection on protected service-scoped IPC channel: postfix=_service, "
      "peer_uid=Some(502), active_uid=None";
  EXPECT_THAT(log_.texts(), ElementsAre(line));

  clock_.advance(std::chrono::seconds(6));
  EXPECT_FALSE(authorize_peer(stranger, "_service", uid_refusals_));
  EXPECT_THAT(log_.texts(), ElementsAre(line, line + " (x20)"));
}

TEST_F(PeerAuthTest, PeerExecutableMustStillBelongToTheProcessThatConnected) {
  const auto self = platform::process_identity(::getpid());
  ASSERT_TRUE(self);
  const auto own = own_executable_path();
  ASSERT_TRUE(own);

  const auto same = peer_executable_path(::getpid(), self->uid, platform::boot_ticks_now());
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, *own);

  // A process that started after the connection, or runs as another user, is another one.
  const auto later = peer_executable_path(::getpid(), self->uid, self->start_ticks - 1);
  ASSERT_FALSE(later);
  EXPECT_THAT(later.error(), HasSubstr("Peer process identity changed while checking pid"));
  EXPECT_FALSE(peer_executable_path(::getpid(), self->uid + 1, platform::boot_ticks_now()));
  const auto gone = peer_executable_path(0x3ffffff0, 0, platform::boot_ticks_now());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "Failed to query peer process path from pid " + std::to_string(0x3ffffff0));
}

}  // namespace
}  // namespace marovane::ipc::auth
