// The daemon as launchd would run it, under a temporary root, with real clients.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "service/testing/daemon_harness.h"

namespace marovane::service {
namespace {

using testing::DaemonHarness;
using ::testing::HasSubstr;

struct stat status_of(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t found = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++found;
  return found;
}

TEST(ServiceDaemon, CreatesSocketFolderSocketAndPidFileWithTheirModesAndOwner) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start());

  const auto folder = status_of(daemon.socket_dir());
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  EXPECT_EQ(folder.st_mode & 07777, 0711u);
  EXPECT_EQ(folder.st_uid, 0u);
  const auto socket = status_of(daemon.socket_path());
  EXPECT_TRUE(S_ISSOCK(socket.st_mode));
  EXPECT_EQ(socket.st_mode & 07777, 0666u);
  EXPECT_EQ(socket.st_uid, 0u);
  const auto pid_file = daemon.socket_path().string() + ".pid";
  EXPECT_EQ(status_of(pid_file).st_mode & 07777, 0600u);
  EXPECT_EQ(read_file(pid_file), std::to_string(daemon.pid()));
  EXPECT_THAT(daemon.log(), HasSubstr("Started protected ipc service server: postfix=_service"));
}

TEST(ServiceDaemon, SecondStartFailsWithAddressInUseAndRemovesNothing) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start());
  const auto socket_inode = status_of(daemon.socket_path()).st_ino;
  // The second start's liveness probe waits at most 1 s for an answer; let the first daemon load
  // its records once, so a busy machine cannot make it miss that window.
  ASSERT_EQ(daemon.send(daemon.sibling_client(), R"({"t":"SyncConfig","c":null})").exit_status, 0);

  EXPECT_EQ(daemon.start_again(), 0);

  EXPECT_EQ(status_of(daemon.socket_path()).st_ino, socket_inode);
  EXPECT_EQ(read_file(daemon.socket_path().string() + ".pid"), std::to_string(daemon.pid()));
  EXPECT_THAT(daemon.log(), HasSubstr("Failed to start ipc_service: Address already in use"));
  // The first daemon still answers.
  EXPECT_EQ(daemon.send(daemon.sibling_client(), R"({"t":"SyncConfig","c":null})").exit_status, 0);

  // The second start left the first daemon's log file in place, so the first daemon's later
  // lines still land in the current file.
  EXPECT_EQ(daemon.send(DaemonHarness::foreign_client(), R"({"t":"SyncConfig","c":null})").exit_status, 1);
  std::vector<std::string> logs;
  for (const auto& entry : std::filesystem::directory_iterator(daemon.log_folder())) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(logs, std::vector<std::string>{"service_rCURRENT.log"});
  const std::string current = read_file(daemon.log_folder() / "service_rCURRENT.log");
  EXPECT_THAT(current, HasSubstr("Started protected ipc service server: postfix=_service"));
  EXPECT_THAT(current, HasSubstr("Failed to start ipc_service: Address already in use"));
  EXPECT_THAT(current.substr(current.find("Failed to start ipc_service")),
              HasSubstr("Rejected unauthorized connection on protected service-scoped IPC channel due to executable "
                        "mismatch"));
}

TEST(ServiceDaemon, StaleSocketWithoutListenerIsReplaced) {
  DaemonHarness daemon;
  {
    ASSERT_TRUE(daemon.start());
    daemon.stop();  // killed: socket and pid file stay behind
  }
  ASSERT_TRUE(std::filesystem::exists(daemon.socket_path()));

  ASSERT_TRUE(daemon.start());
  EXPECT_EQ(daemon.send(daemon.sibling_client(), R"({"t":"SyncConfig","c":null})").exit_status, 0);
  EXPECT_EQ(read_file(daemon.socket_path().string() + ".pid"), std::to_string(daemon.pid()));
}

TEST(ServiceDaemon, SymlinkedSocketFolderIsRefused) {
  DaemonHarness daemon;
  const auto elsewhere = daemon.root() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, daemon.socket_dir());

  EXPECT_EQ(daemon.start_again(), 0);

  EXPECT_THAT(daemon.log(), HasSubstr("Failed to start ipc_service: failed to open ipc parent dir (no-follow): "
                                      "postfix=_service, parent=" + daemon.socket_dir().string() + ", err="));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(ServiceDaemon, SyncConfigReadsAndStoresRootsPair) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start());
  const auto client = daemon.sibling_client();

  const auto first = daemon.send(client, R"({"t":"SyncConfig","c":null})");
  ASSERT_EQ(first.exit_status, 0);
  EXPECT_THAT(first.out, HasSubstr(R"({"t":"SyncConfig","c":[{"id":")"));

  const auto pushed = daemon.send(
      client, R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch"},)"
              R"({"rendezvous_server":"rs.example.net","options":{"direct-server":"Y"}}]})");
  ASSERT_EQ(pushed.exit_status, 0);
  EXPECT_EQ(pushed.out, "{\"t\":\"SyncConfig\",\"c\":null}\n");

  const std::string config2 = read_file(daemon.preferences() / "Marovane2.toml");
  EXPECT_THAT(config2, HasSubstr("rs.example.net"));
  EXPECT_THAT(config2, HasSubstr("direct-server"));
  EXPECT_THAT(read_file(daemon.preferences() / "Marovane.toml"), HasSubstr("pinch"));

  const auto again = daemon.send(client, R"({"t":"SyncConfig","c":null})");
  EXPECT_THAT(again.out, HasSubstr(R"("id":"123456789")"));
  EXPECT_THAT(again.out, HasSubstr(R"("rendezvous_server":"rs.example.net")"));
}

TEST(ServiceDaemon, SyncConfigCarriesTheUsersGrantsOrKeepsRootsOwnBesideTheUsersSettings) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start());
  const auto client = daemon.sibling_client();

  const auto pushed = daemon.send(client, R"({"t":"SyncConfig","c":[{"id":"123456789","salt":"pinch"},)"
                                          R"({"rendezvous_server":"rs.example.net","trusted_devices_v2":"00sealed"}]})");
  ASSERT_EQ(pushed.exit_status, 0);
  EXPECT_EQ(pushed.out, "{\"t\":\"SyncConfig\",\"c\":null}\n");
  EXPECT_THAT(read_file(daemon.preferences() / "Marovane2.toml"), HasSubstr("trusted_devices_v2 = '00sealed'"));

  // A grant field of another kind fails once the user's settings are stored; root's grants stay.
  const auto refused = daemon.send(client, R"({"t":"SyncConfig","c":[{"id":"987654321","salt":"other"},)"
                                           R"({"rendezvous_server":"other.example","trusted_devices_v2":5}]})");
  ASSERT_EQ(refused.exit_status, 0);
  EXPECT_EQ(refused.out, "{\"t\":\"SecurityConfigError\",\"c\":\"Invalid trusted-device grants field\"}\n");
  EXPECT_THAT(read_file(daemon.preferences() / "Marovane.toml"), HasSubstr("salt = 'other'"));
  const std::string config2 = read_file(daemon.preferences() / "Marovane2.toml");
  EXPECT_THAT(config2, HasSubstr("rendezvous_server = 'other.example'"));
  EXPECT_THAT(config2, HasSubstr("trusted_devices_v2 = '00sealed'"));
}

TEST(ServiceDaemon, AnyOtherMessageClosesTheConnectionWithoutReply) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start());

  const auto run = daemon.send(daemon.sibling_client(), R"({"t":"Options"})");

  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(daemon.log(), HasSubstr("Rejected non-sync data on protected _service IPC channel: postfix=_service, "
                                      "data_kind=Discriminant(11), peer_uid=Some(0)"));

  // Requests the user's channels serve, "Close" among them, never reach the daemon's dispatcher.
  for (const char* request : {R"({"t":"Close"})", R"({"t":"Config","c":["id",null]})", R"({"t":"Deployed"})"}) {
    const auto other = daemon.send(daemon.sibling_client(), request);
    EXPECT_EQ(other.exit_status, 1) << request;
    EXPECT_EQ(other.out, "") << request;
  }
  EXPECT_THAT(daemon.send(daemon.sibling_client(), R"({"t":"SyncConfig","c":null})").out, HasSubstr("SyncConfig"));
}

// Authorised peers that pipeline requests without reading and leave: each connection ends at
// its first failed reply, so a daemon short of descriptors still serves the next peer and holds
// as many descriptors as before.
TEST(ServiceDaemon, PeersThatLeaveWithRepliesPendingGiveTheirDescriptorsBack) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start(64));
  const std::string sync = R"({"t":"SyncConfig","c":null})";
  // The records and the log are open once a first request has been served.
  ASSERT_EQ(daemon.send(daemon.sibling_client(), sync).exit_status, 0);
  const std::size_t before = daemon.open_descriptors();
  ASSERT_GT(before, 0u);

  for (int burst = 0; burst < 100; ++burst) daemon.send_without_reading(daemon.sibling_client(), sync, 1000);

  const auto served = daemon.send(daemon.sibling_client(), sync);
  EXPECT_EQ(served.exit_status, 0);
  EXPECT_THAT(served.out, HasSubstr(R"({"t":"SyncConfig","c":[{"id":")"));
  // The last connections may still be closing: the count is read until it settles, within a
  // bound that only a daemon keeping its descriptors reaches.
  std::size_t after = daemon.open_descriptors();
  for (int look = 0; look < 500 && after != before; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    after = daemon.open_descriptors();
  }
  EXPECT_EQ(after, before);
}

TEST(ServiceDaemon, RealPeersAreCheckedByUidAndExecutable) {
  DaemonHarness daemon;
  ASSERT_TRUE(daemon.start());
  const std::string sync = R"({"t":"SyncConfig","c":null})";

  // Another user, while nobody owns the console: refused three times, logged once.
  for (int i = 0; i < 3; ++i) {
    const auto refused = daemon.send(daemon.sibling_client(), sync, 65534);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.out, "");
  }
  const std::string uid_line =
      "Rejected unauthorized connection on protected service-scoped IPC channel: postfix=_service, "
      "peer_uid=Some(65534), active_uid=None";
  EXPECT_EQ(count(daemon.log(), uid_line), 1u);

  // Root, but another executable.
  const auto foreign = daemon.send(DaemonHarness::foreign_client(), sync);
  EXPECT_EQ(foreign.exit_status, 1);
  EXPECT_THAT(daemon.log(),
              HasSubstr("Rejected unauthorized connection on protected service-scoped IPC channel due to executable "
                        "mismatch: postfix=_service, peer_pid=Some("));
  EXPECT_THAT(daemon.log(), HasSubstr("err=Peer executable path mismatch on ipc channel '_service': peer_pid="));
  EXPECT_THAT(daemon.log(), HasSubstr("peer_exe='" + std::filesystem::canonical(DaemonHarness::foreign_client()).string() +
                                      "', current_exe='" + daemon.daemon().string() + "'"));

  // The same client as the daemon's bundle sibling.
  EXPECT_EQ(daemon.send(daemon.sibling_client(), sync).exit_status, 0);

  // The console's owner is admitted like root.
  std::filesystem::create_directories(daemon.root() / "dev");
  std::ofstream(daemon.root() / "dev/console").put('\n');
  ASSERT_EQ(::chown((daemon.root() / "dev/console").c_str(), 65534, 65534), 0);
  EXPECT_EQ(daemon.send(daemon.sibling_client(), sync, 65534).exit_status, 0);
}

}  // namespace
}  // namespace marovane::service
