#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

#include "config/home_dir.h"
#include "config/paths.h"
#include "platform/main_queue.h"
#include "platform/process_info.h"
#include "platform/root_dir.h"
#include "platform/socket_probe.h"
#include "platform/thread_name.h"
#include "platform/testing/manual_clock.h"

namespace marovane::platform {
namespace {

// Back to no root at all: "/" and no configuration folder overrides.
void forget_root() {
  install_root("/");
  vqx::config::set_home_dir_override(std::nullopt);
}

TEST(RootDir, FixedPathsAndConfigurationLandUnderTheRoot) {
  install_root("/srv/test-root");
  EXPECT_EQ(resolve("/Library/LaunchDaemons"), "/srv/test-root/Library/LaunchDaemons");
  EXPECT_EQ(vqx::config::ipc_path("_service"), "/srv/test-root/tmp/Marovane-service/ipc_service");
  EXPECT_EQ(vqx::config::ipc_path(""), "/srv/test-root/tmp/Marovane-" + std::to_string(::geteuid()) + "/ipc");
  EXPECT_EQ(vqx::config::config_file_path("2"),
            "/srv/test-root/var/root/Library/Preferences/com.tolbryn.Marovane/Marovane2.toml");

  install_root("/");
  EXPECT_EQ(resolve("/Library/LaunchDaemons"), "/Library/LaunchDaemons");
  EXPECT_EQ(vqx::config::ipc_path("_service"), "/tmp/Marovane-service/ipc_service");
  EXPECT_EQ(vqx::config::config_file_path("").parent_path(), "/var/root/Library/Preferences/com.tolbryn.Marovane");
  forget_root();
}

TEST(Clock, ManualClockSleepsWithoutWaiting) {
  testing::ManualClock manual;
  set_clock(&manual);
  const auto start = clock().now();
  clock().sleep_for(std::chrono::seconds(86'400));
  EXPECT_EQ(clock().now() - start, std::chrono::seconds(86'400));
  set_clock(nullptr);
}

TEST(ThreadName, LongNamesAreCutToWhatTheSystemTakes) {
  struct Case {
    std::string name;
    std::string fitting;
  };
  const Case cases[] = {
      {"main", "main"},
      {"exactly-15-byte", "exactly-15-byte"},
      {"marovane-auto-update", "marovane-auto-u"},
      // "\u00e9" is two bytes: a cut between them drops the whole character.
      {"marovane-updat\u00e9", "marovane-updat"},
      {"marovane-upda\u00e9\u00e9", "marovane-upda\u00e9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitting_thread_name(c.name), c.fitting) << c.name;
    EXPECT_LE(fitting_thread_name(c.name).size(), max_thread_name_bytes());
  }

  // The system takes the cut name where it refuses the long one.
  std::string applied;
  std::thread named([&] {
    set_current_thread_name("marovane-auto-update");
    char buffer[64] = {};
    ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
    applied = buffer;
  });
  named.join();
  EXPECT_EQ(applied, "marovane-auto-u");
}

// A process's snapshot: its owner, its start (also when its name holds blanks and parentheses
// that look like further fields) and its executable; a process that is not there has none.
TEST(ProcessInfo, SnapshotOfAProcess) {
  const auto snapshot = process_snapshot(::getpid());
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->identity.uid, ::geteuid());
  EXPECT_EQ(snapshot->executable, std::filesystem::canonical("/proc/self/exe").string());
  char name[16] = {};
  ASSERT_EQ(::prctl(PR_GET_NAME, name), 0);
  ASSERT_EQ(::prctl(PR_SET_NAME, "a) 7 7 (b"), 0);
  const auto renamed = process_identity(::getpid());
  ::prctl(PR_SET_NAME, name);
  EXPECT_EQ(renamed, snapshot->identity);
  EXPECT_EQ(process_snapshot(0x3ffffff0), std::nullopt);
}

// A listening socket bound at `path`; the descriptor.
int listen_at(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  EXPECT_EQ(::listen(fd, 4), 0);
  return fd;
}

// Only a socket with a listener behind it counts; the file a stopped server left does not.
TEST(LocalSocketProbe, OnlyAListeningSocketAccepts) {
  const std::string folder = vqx::testing::make_temp_folder("socket-probe");
  const std::string listening = folder + "/listening";
  const std::string stale = folder + "/stale";
  const std::string plain = folder + "/plain";
  const int server = listen_at(listening);
  ::close(listen_at(stale));
  vqx::config::testing::write_file(plain, "");
  const std::pair<std::string, bool> cases[] = {
      {listening, true}, {stale, false}, {plain, false}, {folder + "/absent", false}, {"", false},
  };
  for (const auto& [path, accepts] : cases) {
    EXPECT_EQ(local_socket_accepts(path, std::chrono::milliseconds(1000)), accepts) << path;
  }
  ::close(server);
  EXPECT_FALSE(local_socket_accepts(listening, std::chrono::milliseconds(1000)));
  std::filesystem::remove_all(folder);
}

// The queue serves one thread of its own, in order: work queued before a sync runs before it,
// a sync from the queue itself runs at once, and delayed work waits for its delay.
TEST(SerialMainQueue, RunsItsWorkInOrderOnItsOwnThread) {
  SerialMainQueue queue;
  std::vector<std::string> ran;      // touched on the queue only
  std::vector<std::string> delayed;  // likewise
  auto note = [&](std::vector<std::string>& into, std::string what) {
    into.push_back(std::move(what) + (queue.is_main() ? " on main" : " elsewhere"));
  };
  EXPECT_FALSE(queue.is_main());
  queue.after(std::chrono::milliseconds(20), [&] { note(delayed, "late"); });
  queue.after(std::chrono::milliseconds(1), [&] { note(delayed, "soon"); });
  queue.async([&] {
    note(ran, "first");
    queue.sync([&] { note(ran, "nested sync"); });
  });
  queue.async([&] { note(ran, "second"); });
  queue.sync([&] { note(ran, "sync"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"first on main", "nested sync on main", "second on main", "sync on main"}));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::size_t count = 0;
  while (count < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    queue.sync([&] { count = delayed.size(); });
  }
  queue.sync([&] { EXPECT_EQ(delayed, (std::vector<std::string>{"soon on main", "late on main"})); });
}

}  // namespace
}  // namespace marovane::platform
