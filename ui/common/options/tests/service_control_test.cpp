#include "common/options/service_control.h"

#include <gtest/gtest.h>

#include "common/options/option_helpers.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using testing::queueAnswer;

class ServiceControlTest : public testing::StandinTest {
 protected:
  // The calls made, with the value stored for "stop-service".
  std::vector<std::string> run(bool on) {
    auto done = testing::settle(start_service(bridge, options, showWindow, on));
    EXPECT_TRUE(testing::pumpUntil([&] { return done->done; })) << done->errorText();
    testing::deliverReplies();
    std::vector<std::string> calls;
    for (const auto& call : testing::journal()) {
      std::string op = call["op"];
      if (op == "main_set_option")
        op += " " + call["args"]["key"].get<std::string>() + "=" + call["args"]["value"].get<std::string>();
      if (op != "is_custom_client") calls.push_back(op);
    }
    return calls;
  }

  OptionHelpers options{bridge};
  int shown = 0;
  ShowWindow showWindow = [this]() -> QCoro::Task<void> {
    ++shown;
    co_return;
  };
};

TEST_F(ServiceControlTest, AnAppThatIsNotInstalledSwitchesAtOnce) {
  queueAnswer("main_is_installed", false);
  EXPECT_EQ(run(true), (std::vector<std::string>{"main_is_installed", "main_set_option stop-service="}));
  EXPECT_EQ(shown, 0);
}

TEST_F(ServiceControlTest, AnInstalledAppNeedsAdministratorRights) {
  queueAnswer("main_is_installed", true);
  queueAnswer("main_check_super_user_permission", true);
  EXPECT_EQ(run(false), (std::vector<std::string>{"main_is_installed", "main_check_super_user_permission",
                                                  "main_set_option stop-service=Y"}));
  EXPECT_EQ(shown, 1) << "the window comes back after the system's prompt";
}

TEST_F(ServiceControlTest, RefusedRightsChangeNothing) {
  queueAnswer("main_is_installed", true);
  queueAnswer("main_check_super_user_permission", false);
  EXPECT_EQ(run(false), (std::vector<std::string>{"main_is_installed", "main_check_super_user_permission"}));
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace marovane::ui
