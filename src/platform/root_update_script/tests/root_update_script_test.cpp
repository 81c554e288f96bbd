#include "platform/root_update_script/root_update_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/config_test_home.h"

namespace marovane::platform {
namespace {

using ::testing::HasSubstr;

RootUpdateScriptParameters parameters() {
  return {"/Library/LaunchAgents/com.tolbryn.Marovane_server.plist",
          "0 501",
          "com.tolbryn.Marovane_server",
          "Marovane",
          "com.tolbryn.Marovane_service",
          "/Library/LaunchDaemons/com.tolbryn.Marovane_service.plist",
          "/tmp/.marovaneupdate-root-ab12CD",
          "/Applications/Marovane.app",
          "/tmp/.marovaneupdate-root-ab12CD/daemon_plist.bak",
          "/tmp/.marovaneupdate-root-ab12CD/agent_plist.bak",
          "/tmp/.marovaneupdate-root-ab12CD/Marovane.app"};
}

TEST(RootUpdateScript, IsValidShellWithEveryValueQuoted) {
  RootUpdateScriptSetting setting;
  setting.daemon_socket = "/tmp/Marovane-service/ipc_service";
  setting.agent_socket_prefix = "/tmp/Marovane-";
  RootUpdateScriptParameters values = parameters();
  // A relocated root may hold a blank, even a quote.
  values.work_dir = "/var/folders/my root/it's/.marovaneupdate-root-ab12CD";
  setting.tool_path_prefix = "/var/folders/my root/bin:/var/folders/my root/usr/bin";
  const std::string script = root_update_script(values, setting);
  EXPECT_THAT(script, HasSubstr("work_dir='/var/folders/my root/it'\\''s/.marovaneupdate-root-ab12CD'\n"));
  EXPECT_THAT(script, HasSubstr("agent_uids='0 501'\n"));
  EXPECT_THAT(script, HasSubstr("PATH='/var/folders/my root/bin:/var/folders/my root/usr/bin':\"$PATH\"\n"));

  const std::string folder = vqx::testing::make_temp_folder("root-update-script");
  const std::string path = folder + "/marovane_update.sh";
  vqx::config::testing::write_file(path, script);
  const auto checked = vqx::testing::run_tool({"/bin/bash", "-n", path});
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  // The values read back exactly as given.
  const auto printed = vqx::testing::run_tool(
      {"/bin/bash", "-c", "eval \"$(sed -n '3,14p' \"$0\")\"; printf '%s|%s' \"$work_dir\" \"$agent_uids\"", path});
  EXPECT_EQ(printed.out, values.work_dir + "|0 501");
  std::filesystem::remove_all(folder);
}

TEST(ShellQuote, MakesOneWordOfAnything) {
  EXPECT_EQ(shell_quote(""), "''");
  EXPECT_EQ(shell_quote("a b"), "'a b'");
  EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_quote("$(x) `y`"), "'$(x) `y`'");
}

}  // namespace
}  // namespace marovane::platform
