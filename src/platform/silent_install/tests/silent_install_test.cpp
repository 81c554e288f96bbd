#include "platform/silent_install/silent_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/root_dir.h"
#include "platform/testing/manual_clock.h"
#include "process/system_command_runner.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::platform {
namespace {

namespace fs = std::filesystem;
using vqx::config::testing::read_file;
using vqx::config::testing::write_file;
using vqx::testing::run_tool;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string info_plist(const std::string& identifier, const std::string& version) {
  return "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>" + identifier +
         "</string><key>CFBundleShortVersionString</key><string>" + version + "</string></dict></plist>";
}

// A bundle folder with its Info.plist and the two executables.
void make_bundle(const fs::path& bundle, const std::string& identifier, const std::string& version) {
  fs::create_directories(bundle / "Contents/MacOS");
  write_file(bundle / "Contents/Info.plist", info_plist(identifier, version));
  for (const char* name : {"Marovane", "service"}) {
    write_file(bundle / "Contents/MacOS" / name, "#!/bin/sh\n");
    fs::permissions(bundle / "Contents/MacOS" / name, fs::perms(0755));
  }
}

TEST(ValidateStagedTree, LinksOnlyInsideTheirFramework) {
  const fs::path root = vqx::testing::make_temp_folder("staged-tree");
  const fs::path framework = root / "App.app/Contents/Frameworks/Kit.framework";
  fs::create_directories(framework / "Versions/A/Resources");
  write_file(framework / "Versions/A/Kit", "binary");
  fs::create_directory_symlink("A", framework / "Versions/Current");
  fs::create_symlink("Versions/Current/Kit", framework / "Kit");
  fs::create_directory_symlink("Versions/Current/Resources", framework / "Resources");
  const std::string bundle = (root / "App.app").string();
  EXPECT_TRUE(validate_staged_tree(bundle).ok()) << validate_staged_tree(bundle).error();

  struct Case {
    const char* name;
    std::function<fs::path()> add;  // gives the path the message names
    std::string message;
  };
  const Case cases[] = {
      {"a link outside any framework",
       [&] {
         fs::create_symlink("Info.plist", root / "App.app/Contents/Link");
         return root / "App.app/Contents/Link";
       },
       "[root-update] symlink outside framework: "},
      {"a link out of its framework",
       [&] {
         fs::create_directory_symlink("/usr/lib", framework / "System");
         return framework / "System";
       },
       "[root-update] symlink in update bundle: "},
      {"a FIFO",
       [&] {
         ::mkfifo((root / "App.app/Contents/pipe").c_str(), 0600);
         return root / "App.app/Contents/pipe";
       },
       "[root-update] unsupported file in update bundle: "},
  };
  for (const Case& c : cases) {
    const fs::path added = c.add();
    EXPECT_EQ(validate_staged_tree(bundle).error(), c.message + added.string()) << c.name;
    fs::remove(added);
  }
  // A dangling link in a framework fails when it is resolved.
  fs::create_symlink("Versions/B/Kit", framework / "Gone");
  EXPECT_THAT(validate_staged_tree(bundle).error(), HasSubstr("No such file or directory"));
  fs::remove_all(root);
}

// A daemon's installation below a test root, with the stand-in macOS tools, and a release image.
class SilentInstall : public vqx::config::testing::ConfigTestHome {
 protected:
  void SetUp() override {
    ConfigTestHome::SetUp();
    root_ = home() / "root";
    fs::create_directories(root_ / "tmp");
    ASSERT_EQ(run_tool({MACOS_TOOLS, "install", root_.string()}).exit_code, 0);
    install_root(root_);
    make_bundle(installed(), "com.tolbryn.marovane", "1.5.5");
    for (const char* place : {"Library/LaunchDaemons/com.tolbryn.Marovane_service.plist",
                              "Library/LaunchAgents/com.tolbryn.Marovane_server.plist"}) {
      fs::create_directories((root_ / place).parent_path());
      write_file(root_ / place, "<plist/>");
    }
    environment_.runner = &vqx::process::system_command_runner();
    environment_.clock = &clock_;
    environment_.no_active_connections = [this] { return !busy_; };
    environment_.gui_session_uids = [this] { return users_.empty() ? std::vector<uid_t>{0} : next_users(); };
    environment_.launch = [this](const std::vector<std::string>& argv) -> vqx::Result<pid_t, std::string> {
      launched_.push_back(argv);
      return pid_t{4242};
    };
  }
  void TearDown() override {
    install_root("/");
    ConfigTestHome::TearDown();
  }
  fs::path installed() const { return root_ / "Applications/Marovane.app"; }
  std::vector<uid_t> next_users() {
    auto users = users_.front();
    if (users_.size() > 1) users_.erase(users_.begin());
    return users;
  }

  // A tar image holding `bundle_name` made by `make`.
  std::string image(const std::function<void(const fs::path&)>& make, const std::string& bundle_name = "Marovane.app") {
    const fs::path content = home() / "image";
    fs::remove_all(content);
    make(content / bundle_name);
    const std::string path = (home() / "release.dmg").string();
    EXPECT_EQ(run_tool({"/usr/bin/tar", "-cf", path, "-C", content.string(), bundle_name}).exit_code, 0);
    return path;
  }
  std::string release(const std::string& version = "1.6.0", const std::string& identifier = "com.tolbryn.marovane") {
    return image([&](const fs::path& bundle) { make_bundle(bundle, identifier, version); });
  }
  std::vector<std::string> work_dirs() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(root_ / "tmp")) found.push_back(entry.path().filename().string());
    return found;
  }

  fs::path root_;
  testing::ManualClock clock_;
  bool busy_ = false;
  std::vector<std::vector<uid_t>> users_;
  std::vector<std::vector<std::string>> launched_;
  InstallEnvironment environment_;
};

TEST_F(SilentInstall, AVerifiedImageIsStagedCheckedAndItsScriptLaunched) {
  const auto before = clock_.now();
  const auto installed_result = install_root_update(release(), "1.6.0", environment_);
  ASSERT_TRUE(installed_result.ok()) << installed_result.error();
  EXPECT_EQ(clock_.now() - before, std::chrono::seconds(3));
  ASSERT_EQ(launched_.size(), 1u);
  const fs::path script = launched_[0].at(1);
  EXPECT_EQ(launched_[0][0], "/bin/bash");
  const fs::path work = script.parent_path();
  EXPECT_EQ(work.parent_path(), root_ / "tmp");
  EXPECT_TRUE(work.filename().string().starts_with(".marovaneupdate-root-"));
  EXPECT_EQ(fs::status(work).permissions(), fs::perms(0700));
  EXPECT_NE(fs::status(script).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_THAT(read_file(script), HasSubstr("agent_uids='0'\n"));
  EXPECT_THAT(read_file(script), HasSubstr("installed_bundle='" + installed().string() + "'\n"));
  EXPECT_TRUE(fs::exists(work / "Marovane.app/Contents/MacOS/service"));
  EXPECT_EQ(read_file(work / "daemon_plist.bak"), "<plist/>");
  // Only the work folder is left: the image's mount point is gone, the installation untouched.
  EXPECT_THAT(work_dirs(), ElementsAre(work.filename().string()));
  EXPECT_THAT(read_file(installed() / "Contents/Info.plist"), HasSubstr("1.5.5"));
}

TEST_F(SilentInstall, EveryRefusalLeavesTheInstallationAndLaunchesNothing) {
  struct Case {
    const char* name;
    std::function<std::string()> arrange;  // gives the image
    std::string version;
    std::string error;
    bool work_dir_left;
  };
  const Case cases[] = {
      {"another identifier", [&] { return release("1.6.0", "com.example.other"); }, "1.6.0",
       "[root-update] candidate bundle identifier mismatch", true},
      {"another version", [&] { return release("1.6.0-beta"); }, "1.6.0",
       "[root-update] staged bundle version mismatch: expected \"1.6.0\", found \"1.6.0-beta\"", false},
      {"a link outside a framework",
       [&] {
         return image([](const fs::path& bundle) {
           make_bundle(bundle, "com.tolbryn.marovane", "1.6.0");
           fs::create_symlink("/etc/passwd", bundle / "Contents/Resources");
         });
       },
       "1.6.0", "[root-update] symlink outside framework: ", true},
      {"a stale backup bundle",
       [&] {
         fs::create_directories(root_ / "Applications/Marovane.app.bak");
         return release();
       },
       "1.6.0", "[root-update] stale application recovery path requires inspection: " + installed().string() + ".bak",
       false},
      {"not an image", [&] {
         write_file(home() / "bytes.dmg", "bytes");
         return (home() / "bytes.dmg").string();
       },
       "1.6.0", "Failed to attach DMG image at ", true},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_ / "tmp");
    fs::create_directories(root_ / "tmp");
    const auto result = install_root_update(c.arrange(), c.version, environment_);
    fs::remove_all(root_ / "Applications/Marovane.app.bak");
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << c.name << ": " << result.error();
    EXPECT_EQ(work_dirs().size(), c.work_dir_left ? 1u : 0u) << c.name;
    EXPECT_THAT(launched_, IsEmpty()) << c.name;
  }
  EXPECT_THAT(read_file(installed() / "Contents/Info.plist"), HasSubstr("1.5.5"));
}

TEST_F(SilentInstall, ALateLoginOrSessionStopsTheLaunch) {
  users_ = {{0}, {0, 501}};
  EXPECT_EQ(install_root_update(release(), "1.6.0", environment_).error(),
            "[root-update] GUI session set changed before update launch");
  users_.clear();
  busy_ = true;
  EXPECT_EQ(install_root_update(release(), "1.6.0", environment_).error(),
            "[root-update] Active session detected, deferring update.");
  EXPECT_THAT(launched_, IsEmpty());
}

}  // namespace
}  // namespace marovane::platform
