#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vqx_common/testing/child_process.h"

namespace marovane::ipc {
namespace {

using ::testing::ElementsAre;

struct Closed {
  int status = -1;
  std::vector<std::string> lines;  // what the services were asked to do
  bool socket_kept = false;
};

Closed close_in_child(const std::string& role) {
  const std::filesystem::path root = vqx::testing::make_temp_folder("close-child");
  vqx::testing::ChildProcess child({MAROVANE_CLOSE_CHILD_BINARY, role, root.string()});
  Closed closed;
  for (std::string line = child.read_line(); !line.empty(); line = child.read_line()) closed.lines.push_back(line);
  closed.status = child.wait_for_exit();
  closed.socket_kept = std::filesystem::exists(root / ("tmp/Marovane-" + std::to_string(::geteuid())) / "ipc");
  std::filesystem::remove_all(root);
  return closed;
}

TEST(CloseSequence, UsersServerEndsPrivacyModeAndKeepsItsSocket) {
  const Closed closed = close_in_child("--server");
  EXPECT_EQ(closed.status, 255);
  EXPECT_THAT(closed.lines, ElementsAre("keys released 1", "key-ups waited for 1000 ms", "privacy off 0 OffByPeer"));
  EXPECT_TRUE(closed.socket_kept);
}

TEST(CloseSequence, MainProcessRemovesItsSocketAndRelaunchesByAbsolutePath) {
  const std::filesystem::path root = vqx::testing::make_temp_folder("close-main");
  vqx::testing::ChildProcess child({MAROVANE_CLOSE_CHILD_BINARY, "main", root.string()});
  std::vector<std::string> lines;
  for (std::string line = child.read_line(); !line.empty(); line = child.read_line()) lines.push_back(line);
  EXPECT_EQ(child.wait_for_exit(), 255);
  // Under a relocated root the root's own open is run, as every macOS-only tool is.
  EXPECT_THAT(lines, ElementsAre("keys released 1", "key-ups waited for 1000 ms",
                                 "ran " + (root / "usr/bin/open").string() + " -n " +
                                     (root / "Applications/Marovane.app").string()));
  EXPECT_FALSE(std::filesystem::exists(root / ("tmp/Marovane-" + std::to_string(::geteuid())) / "ipc"));
  std::filesystem::remove_all(root);
}

TEST(CloseSequence, OtherRolesOnlyExit) {
  const Closed closed = close_in_child("--cm");
  EXPECT_EQ(closed.status, 255);
  EXPECT_THAT(closed.lines, ElementsAre("keys released 1", "key-ups waited for 1000 ms"));
  EXPECT_TRUE(closed.socket_kept);
}

}  // namespace
}  // namespace marovane::ipc
