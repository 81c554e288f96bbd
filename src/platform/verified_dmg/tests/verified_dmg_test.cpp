#include "platform/verified_dmg/verified_dmg.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/root_dir.h"
#include "process/tool_paths.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/fake_command_runner.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::platform {
namespace {

namespace fs = std::filesystem;
using vqx::process::CommandResult;
using vqx::process::FakeCommandRunner;
using vqx::process::Tool;
using vqx::process::tool_path;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VerifiedDmg : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    mount_ = home() / "mnt";
    fs::create_directory(mount_);
  }
  // Each step's tools answer afresh.
  void mktemp_answers(CommandResult result) {
    runner_.emplace();
    runner_->answer(tool_path(Tool::Mktemp), {"-d", resolve("/tmp/.marovanemount-XXXXXX").string()}, std::move(result));
  }
  void attach_answers(CommandResult result) {
    runner_->answer(tool_path(Tool::Hdiutil), {"attach", "-readonly", "-nobrowse", "-mountpoint", mount_.string(), "/img.dmg"},
                   std::move(result));
  }
  std::string mount_error() {
    auto mounted = mount_update_dmg(*runner_, "/img.dmg");
    return mounted ? "(mounted at " + mounted->mount_dir + ")" : mounted.error();
  }

  std::optional<FakeCommandRunner> runner_;
  fs::path mount_;
  vqx::config::testing::LogCapture log_{{"libmarovane::platform::macos::verified_dmg"}};
};

TEST_F(VerifiedDmg, MountFailuresNameTheirCauseAndLeaveNoMountPoint) {
  mktemp_answers(CommandResult::exited(1, "", "mktemp: failed to create directory\n"));
  EXPECT_EQ(mount_error(), "Failed to create a private DMG mount directory: mktemp: failed to create directory");
  mktemp_answers(CommandResult::exited(0, "\xff\xfe\n"));
  EXPECT_EQ(mount_error(), "Invalid DMG mount directory: invalid utf-8 sequence");
  mktemp_answers(CommandResult::exited(0, " \n"));
  EXPECT_EQ(mount_error(), "Failed to create a private DMG mount directory");

  mktemp_answers(CommandResult::exited(0, mount_.string() + "\n"));
  attach_answers(CommandResult::exited(1, "", "  hdiutil: attach failed - image not recognized\n"));
  EXPECT_EQ(mount_error(), "Failed to attach DMG image at /img.dmg to " + mount_.string() +
                               ": exit status: 1: hdiutil: attach failed - image not recognized");
  EXPECT_FALSE(fs::exists(mount_));
  EXPECT_THAT(log_.problems(), IsEmpty());
}

TEST_F(VerifiedDmg, AnAttachedImageIsDetachedAndItsMountPointRemoved) {
  mktemp_answers(CommandResult::exited(0, mount_.string() + "\n"));
  attach_answers(CommandResult::exited(0, "/dev/disk4\t" + mount_.string() + "\n"));
  auto mounted = mount_update_dmg(*runner_, "/img.dmg");
  ASSERT_TRUE(mounted.ok()) << mounted.error();
  EXPECT_EQ(mounted->mount_dir, mount_.string());
  runner_->answer(tool_path(Tool::Hdiutil), {"detach", mount_.string(), "-force"}, CommandResult::exited(0, ""));
  detach_update_dmg(*runner_, *mounted);
  EXPECT_FALSE(fs::exists(mount_));
  EXPECT_THAT(log_.problems(), IsEmpty());
}

TEST_F(VerifiedDmg, AFailedDetachIsLoggedTwiceAndNeverReturned) {
  fs::create_directory(mount_ / "Marovane.app");  // still mounted: the folder is not empty
  FakeCommandRunner runner;
  runner.answer(tool_path(Tool::Hdiutil), {"detach", mount_.string(), "-force"},
                CommandResult::exited(16, "", "hdiutil: couldn't unmount disk4 - Resource busy"));
  detach_update_dmg(runner, DmgMount{mount_.string()});
  const auto problems = log_.problems();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "Failed to detach DMG mount " + mount_.string() + ": exit status: 16");
  EXPECT_EQ(problems[1].rfind("Failed to remove DMG mount directory " + mount_.string() + ": Directory not empty", 0), 0u);

  log_.clear();
  remove_dmg_mount_dir((home() / "already-gone").string());
  EXPECT_THAT(log_.problems(), IsEmpty());
}

}  // namespace
}  // namespace marovane::platform
