#include "platform/console_users/console_users.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/root_dir.h"
#include "process/tool_paths.h"
#include "vqx_common/testing/fake_command_runner.h"

namespace marovane::platform {
namespace {

using vqx::process::CommandResult;
using vqx::process::FakeCommandRunner;
using vqx::process::Tool;
using vqx::process::tool_path;
using ::testing::ElementsAre;

// A machine whose tools answer as the case says; anything not scripted cannot start.
struct Machine {
  FakeCommandRunner runner;

  void who(const std::string& out) { runner.answer(tool_path(Tool::Who), {}, CommandResult::exited(0, out)); }
  void id(const std::string& user, const std::string& out, int status = 0) {
    runner.answer(tool_path(Tool::Id), {"-u", user}, CommandResult::exited(status, out));
  }
  void gui_domain(uid_t uid, bool present) {
    runner.answer(tool_path(Tool::Launchctl), {"print", "gui/" + std::to_string(uid)},
                  CommandResult::exited(present ? 0 : 113, ""));
  }
  void console(const std::string& listing) {
    runner.answer(tool_path(Tool::Ls), {"-n", resolve("/dev/console").string()}, CommandResult::exited(0, listing));
  }
  std::vector<uid_t> uids() const { return gui_session_uids(runner); }
};

TEST(GuiSessionUids, TheTableOfSessions) {
  {  // Nobody logged in, the console at the login window.
    Machine machine;
    machine.who("");
    machine.console("crw-------  1 0  0  0, 0 Jun  1 10:00 /dev/console\n");
    EXPECT_THAT(machine.uids(), ElementsAre(0u));
  }
  {  // One graphical user also on two terminals.
    Machine machine;
    machine.who("anna  console  Jun  1 09:00\nanna  ttys000  Jun  1 09:01\nanna  ttys001  Jun  1 09:02\n");
    machine.id("anna", "501\n");
    machine.gui_domain(501, true);
    machine.console("crw-------  1 501  20  0, 0 Jun  1 10:00 /dev/console\n");
    EXPECT_THAT(machine.uids(), ElementsAre(501u));
    EXPECT_EQ(machine.runner.calls().size(), 9u);  // who, three id and launchctl pairs, ls, launchctl
  }
  {  // Fast user switching; a remote-only user has no graphical domain.
    Machine machine;
    machine.who("bert console\nanna console\nremote ttys003\n");
    machine.id("anna", " 501 ");
    machine.id("bert", "+502\r\n");
    machine.id("remote", "503\n");
    machine.gui_domain(501, true);
    machine.gui_domain(502, true);
    machine.gui_domain(503, false);
    machine.console("crw-------  1 502  20  0, 0 Jun  1 10:00 /dev/console\n");
    EXPECT_THAT(machine.uids(), ElementsAre(501u, 502u));
  }
  {  // Unusable ids are dropped; the console's owner whose domain is gone is not added.
    Machine machine;
    machine.who("carl console\ndora console\n");
    machine.id("carl", "-501\n");
    machine.id("dora", "4294967296\n");
    machine.console("crw-------  1 505  20  0, 0 Jun  1 10:00 /dev/console\n");
    machine.gui_domain(505, false);
    EXPECT_THAT(machine.uids(), ElementsAre(0u));
  }
  {  // Nothing can run at all.
    Machine machine;
    EXPECT_THAT(machine.uids(), ElementsAre(0u));
  }
}

TEST(ConsoleOwnerField, IsTheThirdColumnOfTheFirstLineThatHasOne) {
  Machine machine;
  machine.console("total 0\ncrw-------  1 501  20  0, 0 Jun  1 10:00 /dev/console\n");
  EXPECT_EQ(console_owner_field(machine.runner, "-n"), "501");
  Machine silent;
  silent.console("\n\n");
  EXPECT_EQ(console_owner_field(silent.runner, "-n"), "");
}

TEST(ParseUid, TakesOnlyPlainDecimals) {
  const std::pair<const char*, std::optional<uid_t>> cases[] = {
      {"0", 0u}, {"+501", 501u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
      {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt}, {"5a", std::nullopt}, {" 5", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    uid_t uid = 7;
    const bool parsed = parse_uid(text, uid);
    EXPECT_EQ(parsed ? std::optional(uid) : std::nullopt, expected) << text;
  }
}

}  // namespace
}  // namespace marovane::platform
