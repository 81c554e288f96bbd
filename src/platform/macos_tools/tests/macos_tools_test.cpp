// The stand-in tools run as the updater's script runs them: as their own processes, below a
// root of the test's.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::platform {
namespace {

namespace fs = std::filesystem;
using vqx::config::testing::read_file;
using vqx::config::testing::write_file;
using vqx::testing::run_tool;
using vqx::testing::ToolRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class MacosTools : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = vqx::testing::make_temp_folder("macos-tools");
    ASSERT_EQ(run_tool({MACOS_TOOLS, "install", root_}).exit_code, 0);
  }
  void TearDown() override { fs::remove_all(root_); }

  ToolRun tool(const std::string& place, std::vector<std::string> args) {
    args.insert(args.begin(), root_ + place);
    return run_tool(args, {{"MAROVANE_ROOT", root_}});
  }
  ToolRun launchctl(std::vector<std::string> args) { return tool("/bin/launchctl", std::move(args)); }

  // A job definition that runs `seconds` of sleep from inside an app bundle below the root.
  std::string sleeper(const std::string& label) {
    const fs::path macos = fs::path(root_) / "Applications/Sleeper.app/Contents/MacOS";
    fs::create_directories(macos);
    if (!fs::exists(macos / "sleeper")) fs::create_symlink("/bin/sleep", macos / "sleeper");
    const std::string plist = root_ + "/" + label + ".plist";
    write_file(plist, "<plist version=\"1.0\"><dict><key>Label</key><string>" + label +
                          "</string><key>ProgramArguments</key><array><string>/Applications/Sleeper.app/Contents/MacOS/"
                          "sleeper</string><string>30</string></array></dict></plist>");
    return plist;
  }
  pid_t pid_of(const std::string& printed) {
    const auto at = printed.find("pid = ");
    return at == std::string::npos ? -1 : std::stoi(printed.substr(at + 6));
  }
  // The descriptors open in a process, in ascending order.
  static std::vector<int> descriptors_of(pid_t pid) {
    std::vector<int> open;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
      open.push_back(std::stoi(entry.path().filename().string()));
    }
    std::sort(open.begin(), open.end());
    return open;
  }

  std::string root_;
};

TEST_F(MacosTools, LaunchctlRunsJobsInTheirDomainsAndStopsThem) {
  const std::string plist = sleeper("org.test.sleeper");
  ASSERT_EQ(launchctl({"bootstrap", "system", plist}).exit_code, 0);
  const ToolRun printed = launchctl({"print", "system/org.test.sleeper"});
  ASSERT_EQ(printed.exit_code, 0);
  EXPECT_THAT(printed.out, HasSubstr("\tstate = running\n"));
  const pid_t pid = pid_of(printed.out);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), 0);
  // A job has its standard three and nothing of the tool's: not the definition it was read from.
  EXPECT_THAT(descriptors_of(pid), ElementsAre(0, 1, 2));
  // Loaded twice is refused while it runs.
  EXPECT_EQ(launchctl({"bootstrap", "system", plist}).exit_code, 5);

  ASSERT_EQ(launchctl({"bootout", "system/org.test.sleeper"}).exit_code, 0);
  EXPECT_NE(::kill(pid, 0), 0);  // gone, not even a zombie
  EXPECT_EQ(launchctl({"print", "system/org.test.sleeper"}).exit_code, 113);
  EXPECT_EQ(launchctl({"bootout", "system/org.test.sleeper"}).exit_code, 3);

  // The legacy forms: the login window's session with -S LoginWindow.
  ASSERT_EQ(launchctl({"load", "-w", "-S", "LoginWindow", plist}).exit_code, 0);
  const ToolRun loaded = launchctl({"print", "login/100008/org.test.sleeper"});
  EXPECT_THAT(loaded.out, HasSubstr("state = running"));
  EXPECT_THAT(descriptors_of(pid_of(loaded.out)), ElementsAre(0, 1, 2));
  EXPECT_EQ(launchctl({"print", "system/org.test.sleeper"}).exit_code, 113);
  ASSERT_EQ(launchctl({"unload", "-w", "-S", "LoginWindow", plist}).exit_code, 0);
  EXPECT_EQ(launchctl({"print", "login/100008/org.test.sleeper"}).exit_code, 113);
}

TEST_F(MacosTools, LaunchctlDomainsFollowTheConsole) {
  EXPECT_THAT(launchctl({"print", "user/0"}).out, MatchesRegex("(.|\n)*\tasid = [0-9]+\n(.|\n)*"));
  const std::string me = std::to_string(::geteuid());
  EXPECT_EQ(launchctl({"print", "gui/" + me}).exit_code, 113);  // nobody owns the console yet
  fs::create_directories(fs::path(root_) / "dev");
  write_file(fs::path(root_) / "dev/console", "");
  EXPECT_EQ(launchctl({"print", "gui/" + me}).exit_code, 0);
  EXPECT_EQ(launchctl({"bootstrap", "gui/" + std::to_string(::geteuid() + 1), sleeper("a.b")}).exit_code, 125);
  const ToolRun as_me = launchctl({"asuser", me, "/usr/bin/id", "-u"});
  EXPECT_EQ(as_me.out, me + "\n");
}

TEST_F(MacosTools, HdiutilAttachesATarImageAndDetachEmptiesIt) {
  const fs::path image_root = fs::path(root_) / "image";
  fs::create_directories(image_root / "Marovane.app/Contents/MacOS");
  write_file(image_root / "Marovane.app/Contents/MacOS/service", "#!/bin/sh\n");
  fs::permissions(image_root / "Marovane.app/Contents/MacOS/service", fs::perms(0755));
  const std::string image = root_ + "/Marovane.dmg";
  ASSERT_EQ(run_tool({"/usr/bin/tar", "-cf", image, "-C", image_root.string(), "Marovane.app"}).exit_code, 0);
  const fs::path mount = fs::path(root_) / "mnt";
  fs::create_directory(mount);

  ASSERT_EQ(tool("/usr/bin/hdiutil", {"attach", "-readonly", "-nobrowse", "-mountpoint", mount.string(), image}).exit_code, 0);
  EXPECT_EQ(fs::status(mount / "Marovane.app/Contents/MacOS/service").permissions(), fs::perms(0755));
  ASSERT_EQ(tool("/usr/bin/hdiutil", {"detach", mount.string(), "-force"}).exit_code, 0);
  EXPECT_TRUE(fs::is_empty(mount));

  write_file(root_ + "/not-an-image.dmg", "just bytes");
  const ToolRun refused =
      tool("/usr/bin/hdiutil", {"attach", "-readonly", "-nobrowse", "-mountpoint", mount.string(), root_ + "/not-an-image.dmg"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "hdiutil: attach failed - image not recognized\n");

  const std::string escaping = root_ + "/escaping.dmg";
  ASSERT_EQ(run_tool({"/usr/bin/tar", "-cf", escaping, "-C", mount.string(), "--transform", "s|^|../|", "."}).exit_code, 0);
  EXPECT_EQ(tool("/usr/bin/hdiutil", {"attach", "-mountpoint", mount.string(), escaping}).exit_code, 1);
}

TEST_F(MacosTools, DittoPlistBuddyXattrAndOpen) {
  const fs::path source = fs::path(root_) / "source";
  fs::create_directories(source / "Versions/A");
  write_file(source / "Versions/A/tool", "x");
  fs::permissions(source / "Versions/A/tool", fs::perms(0750));
  fs::create_directory_symlink("A", source / "Versions/Current");
  ASSERT_EQ(tool("/usr/bin/ditto", {source.string(), root_ + "/copy"}).exit_code, 0);
  EXPECT_EQ(fs::status(root_ + "/copy/Versions/A/tool").permissions(), fs::perms(0750));
  EXPECT_EQ(fs::read_symlink(root_ + "/copy/Versions/Current"), "A");

  write_file(root_ + "/Info.plist",
             "<plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key><string>1.6.0</string></dict></plist>");
  EXPECT_EQ(tool("/usr/libexec/PlistBuddy", {"-c", "Print :CFBundleShortVersionString", root_ + "/Info.plist"}).out,
            "1.6.0\n");
  const ToolRun missing = tool("/usr/libexec/PlistBuddy", {"-c", "Print :Nope", root_ + "/Info.plist"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.err, HasSubstr("Does Not Exist"));

  EXPECT_EQ(tool("/usr/bin/xattr", {"-r", "-d", "com.apple.quarantine", root_ + "/copy"}).exit_code, 0);
  EXPECT_EQ(tool("/usr/bin/open", {"-a", "/Applications/Marovane.app"}).exit_code, 0);
  EXPECT_EQ(read_file(root_ + "/var/log/open.log"),
            "uid=" + std::to_string(::geteuid()) + " open -a /Applications/Marovane.app\n");
}

}  // namespace
}  // namespace marovane::platform
