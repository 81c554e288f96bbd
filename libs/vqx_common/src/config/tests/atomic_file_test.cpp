#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/atomic_file.h"
#include "vqx_common/testing/config_test_home.h"

namespace vqx::config {
namespace {

using testing::file_mode;
using testing::read_file;
using testing::write_file;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vqx-atomic-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::vector<std::string> names_in(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  }
  std::filesystem::path dir_;
};

TEST_F(AtomicFile, FileIsOwnerOnlyWhateverTheUmaskOrTheOldMode) {
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const std::filesystem::path path = dir_ / "nested/folders" / ("Marovane" + std::to_string(mask) + ".toml");
    write_file(path, "old");
    ::chmod(path.c_str(), 0644);
    const mode_t previous = ::umask(mask);
    const auto error = write_file_atomically(path, "new");
    ::umask(previous);
    ASSERT_FALSE(error.has_value()) << error->message();
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(file_mode(path), 0600u);
  }
  EXPECT_EQ(names_in(dir_ / "nested/folders").size(), 4u);  // no temporary file left behind
}

TEST_F(AtomicFile, FailuresNameTheStepAndLeaveNothingBehind) {
  write_file(dir_ / "plain-file", "x");
  std::filesystem::create_directories(dir_ / "folder-as-target");
  struct Case {
    std::filesystem::path path;
    std::string message;
  };
  const std::vector<Case> cases = {
      // The path is named between quotes: an empty one shows, and so does where one ends.
      {"", "Bad configuration directory: \"\" is a root or prefix"},
      {"/", "Bad configuration directory: \"/\" is a root or prefix"},
      {dir_.string() + "/a \"b\" /",
       "Bad configuration directory: \"" + dir_.string() + "/a \\\"b\\\" /\" is a root or prefix"},
      {dir_ / "plain-file/below/Marovane.toml", "Failed to create directory"},
      {dir_ / "folder-as-target", "Failed to write configuration file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto error = write_file_atomically(c.path, "text");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), c.message);
  }
  EXPECT_EQ(names_in(dir_).size(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder-as-target"));
}

// Kills a process that keeps replacing the file, at a random moment of its work, many times
// over: whatever the moment, the file must hold one complete version, and so must every read
// made while the writer runs.
TEST_F(AtomicFile, KilledWriterLeavesTheOldOrTheNewFileNeverATornOne) {
  const std::filesystem::path path = dir_ / "Marovane.toml";
  // Large enough that writing the bytes is a sizeable part of each store.
  const std::string first(1 << 20, 'a');
  const std::string second = std::string(3 << 18, 'b') + "end";
  ASSERT_FALSE(write_file_atomically(path, first).has_value());
  const auto complete = [&](const std::string& content) { return content == first || content == second; };

  std::mt19937 random(20240611);
  constexpr int kKills = 40;
  for (int round = 0; round < kKills; ++round) {
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(started[0]);
      const char ready = 1;
      (void)!::write(started[1], &ready, 1);
      for (unsigned n = 0;; ++n) (void)write_file_atomically(path, n % 2 == 0 ? second : first);
    }
    ::close(started[1]);
    char ready = 0;
    (void)!::read(started[0], &ready, 1);
    ::close(started[0]);
    // Read while the writer runs for a random stretch, so the kill lands anywhere in a store.
    bool reads_complete = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 8000);
    do {
      reads_complete = reads_complete && complete(read_file(path));
    } while (std::chrono::steady_clock::now() < until);
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);

    EXPECT_TRUE(reads_complete) << "round " << round;
    const std::string content = read_file(path);
    ASSERT_TRUE(complete(content)) << "round " << round << ": " << content.size() << " bytes";
    EXPECT_EQ(file_mode(path), 0600u);
    // The next store clears whatever temporary file the killed writer left behind.
    ASSERT_FALSE(write_file_atomically(path, first).has_value());
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"Marovane.toml"}) << "round " << round;
  }
}

// A pid that no process has: a child that has exited and been reaped.
pid_t dead_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(AtomicFile, StoreRemovesOnlyItsOwnTemporariesWhoseWriterIsGone) {
  const std::string dead = std::to_string(dead_pid());
  const std::string live = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"Marovane2." + dead + "_ThreadId(3)_1700000000000000000", true},
      {"Marovane2." + live + "_ThreadId(3)_1700000000000000000", false},    // writer alive
      {"Marovane2." + std::to_string(::getpid()) + "_ThreadId(9)_17", false},  // this process's own
      {"Marovane2." + dead + "_ThreadId(4)_locked", false},                   // a writer holds the lock
      {"Marovane." + dead + "_ThreadId(3)_17", false},                        // another record's
      {"Marovane2." + dead + ".rejected-17", false},
      {"Marovane2.toml.rejected-17", false},
  };
  for (const auto& c : cases) write_file(dir_ / c.name, "partial");
  const int held = ::open((dir_ / cases[3].name).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // A flock belongs to the open file, so the store's own open of it still finds it taken.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_FALSE(write_file_atomically(dir_ / "Marovane2.toml", "new").has_value());
  ::close(held);
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir_ / c.name), !c.removed) << c.name;
  }
  EXPECT_EQ(read_file(dir_ / "Marovane2.toml"), "new");
}

}  // namespace
}  // namespace vqx::config
