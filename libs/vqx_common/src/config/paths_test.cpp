#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/app_name.h"
#include "config/home_dir.h"
#include "config/paths.h"
#include "config/test_support/config_test_home.h"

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

}  // namespace
}  // namespace vqx::config
