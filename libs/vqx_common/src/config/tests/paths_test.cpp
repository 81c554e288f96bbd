#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/app_name.h"
#include "config/home_dir.h"
#include "config/paths.h"
#include "vqx_common/testing/config_test_home.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;

class ConfigPaths : public ConfigTestHome {};

TEST_F(ConfigPaths, FolderAndFileNamesFollowTheAppName) {
  struct Case {
    std::string app;
    std::string suffix;
    std::string file;  // below the home folder
  };
  const std::vector<Case> cases = {
      {"Marovane", "", "Library/Preferences/com.tolbryn.Marovane/Marovane.toml"},
      {"Marovane", "2", "Library/Preferences/com.tolbryn.Marovane/Marovane2.toml"},
      {"Marovane", "_local", "Library/Preferences/com.tolbryn.Marovane/Marovane_local.toml"},
      {"My Brand", "2", "Library/Preferences/com.tolbryn.My-Brand/My Brand2.toml"},
      {"A.B", "2", "Library/Preferences/com.tolbryn.A.B/A.B2.toml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app + c.suffix);
    set_app_name(c.app);
    EXPECT_EQ(config_file_path(c.suffix), home() / c.file);
  }
}

TEST_F(ConfigPaths, SubPathsJoinTheFolder) {
  const std::string folder = (home() / "Library/Preferences/com.tolbryn.Marovane").string();
  EXPECT_EQ(config_dir(""), folder + "/");
  EXPECT_EQ(config_dir("x/y"), folder + "/x/y");
  EXPECT_EQ(config_dir("/elsewhere"), "/elsewhere");
}

TEST_F(ConfigPaths, HomeComesFromOverrideThenHomeThenTheUserDatabase) {
  set_home_dir_override("/relocated/var/root");
  EXPECT_EQ(config_file_path("2"), "/relocated/var/root/Library/Preferences/com.tolbryn.Marovane/Marovane2.toml");
  set_home_dir_override(std::nullopt);
  EXPECT_EQ(home_dir(), home());

  ::setenv("HOME", "", 1);
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(home_dir(), user->pw_dir);
}

TEST_F(ConfigPaths, IpcFoldersSeparateTheDaemonFromEachUser) {
  struct Case {
    std::string postfix;
    std::uint32_t uid;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"_service", 501, "/tmp/Marovane-service"},
      {"_uinput_1", 0, "/tmp/Marovane-service"},
      {"_uinput_", 501, "/tmp/Marovane-service"},
      {"", 501, "/tmp/Marovane-501"},
      {"_uinput", 501, "/tmp/Marovane-501"},
      {"_service2", 0, "/tmp/Marovane-0"},
      {"_cm", 4294967295u, "/tmp/Marovane-4294967295"},
  };
  for (const Case& c : cases) EXPECT_EQ(ipc_dir(c.uid, c.postfix), c.folder) << c.postfix;

  set_app_name("Brand Name");
  EXPECT_EQ(ipc_path("_service"), "/tmp/Brand Name-service/ipc_service");
  EXPECT_EQ(ipc_path(""), "/tmp/Brand Name-" + std::to_string(::geteuid()) + "/ipc");
  set_ipc_root_override(home());
  EXPECT_EQ(ipc_path("_service"), (home() / "Brand Name-service/ipc_service").string());
  set_ipc_root_override(std::nullopt);
}

TEST_F(ConfigPaths, LogFolderFollowsHomeAndAppName) {
  set_app_name("Brand Name");
  EXPECT_EQ(log_dir(), home() / "Library/Logs/Brand Name");

  ::setenv("HOME", "", 1);
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(log_dir(), std::filesystem::path(user->pw_dir) / "Library/Logs/Brand Name");
}

}  // namespace
}  // namespace vqx::config
