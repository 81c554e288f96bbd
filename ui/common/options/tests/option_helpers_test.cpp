#include "common/options/option_helpers.h"

#include <gtest/gtest.h>

#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using testing::deliverReplies;
using testing::journal;
using testing::queueAnswer;
using testing::settle;

class OptionHelpersTest : public testing::StandinTest {
 protected:
  // The values main_set_option stored, oldest first.
  static std::vector<std::pair<std::string, std::string>> storedOptions() {
    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& call : journal()) {
      if (call["op"] == "main_set_option" || call["op"] == "main_set_local_option") {
        stored.emplace_back(call["args"]["key"], call["args"]["value"]);
      }
    }
    return stored;
  }

  std::vector<std::pair<std::string, std::string>> writeSwitches(OptionHelpers& options) {
    settle(options.mainSetBoolOption(QStringLiteral("enable-keyboard"), true));
    settle(options.mainSetBoolOption(QStringLiteral("enable-keyboard"), false));
    settle(options.mainSetBoolOption(QStringLiteral("allow-auto-update"), false));
    settle(options.mainSetLocalBoolOption(QStringLiteral("keep-awake-during-outgoing-sessions"), false));
    deliverReplies();
    return storedOptions();
  }
};

TEST_F(OptionHelpersTest, AnOrdinaryBuildStoresDefaultsAsEmpty) {
  OptionHelpers options(bridge);
  using Stored = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(writeSwitches(options), (Stored{{"enable-keyboard", ""},
                                            {"enable-keyboard", "N"},
                                            {"allow-auto-update", ""},
                                            {"keep-awake-during-outgoing-sessions", "N"}}));
}

TEST_F(OptionHelpersTest, ACustomClientBuildStoresExplicitValuesAndAsksOnce) {
  queueAnswer("is_custom_client", true);
  OptionHelpers options(bridge);
  using Stored = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(writeSwitches(options), (Stored{{"enable-keyboard", "Y"},
                                            {"enable-keyboard", "N"},
                                            {"allow-auto-update", "N"},
                                            {"keep-awake-during-outgoing-sessions", "N"}}));
  EXPECT_EQ(options.defaultOptionApproveMode(), QStringLiteral("password-click"));
  int asked = 0;
  for (const auto& call : journal()) asked += call["op"] == "is_custom_client" ? 1 : 0;
  EXPECT_EQ(asked, 1) << "the flag is kept for the life of the window";
}

TEST_F(OptionHelpersTest, GettersApplyTheReadingRuleOfTheSameKey) {
  OptionHelpers options(bridge);
  queueAnswer("main_get_option", "");
  auto remoteConfig = settle(options.mainGetBoolOption(QStringLiteral("allow-remote-config-modification")));
  deliverReplies();
  EXPECT_EQ(remoteConfig->value, false) << "an unset allow- key is off";

  queueAnswer("main_get_option_sync", "");
  EXPECT_TRUE(options.mainGetBoolOptionSync(QStringLiteral("enable-audio")));
  queueAnswer("main_get_local_option", "N");
  EXPECT_FALSE(options.mainGetLocalBoolOptionSync(QStringLiteral("keep-awake-during-outgoing-sessions")));
  queueAnswer("main_get_peer_option_sync", "Y");
  EXPECT_TRUE(options.mainGetPeerBoolOptionSync(QStringLiteral("123456789")));
  EXPECT_EQ(journal().back()["args"], (nlohmann::ordered_json{{"id", "123456789"}, {"key", "allow-wayland-keyboard"}}));
}

TEST_F(OptionHelpersTest, WhiteListsCountAsEmptyWhenUnsetOrAComma) {
  OptionHelpers options(bridge);
  const std::pair<const char*, bool> cases[] = {{"", false}, {",", false}, {"10.0.0.1", true}, {",,", true}};
  for (const auto& [value, notEmpty] : cases) {
    queueAnswer("main_get_option_sync", value);
    EXPECT_EQ(options.whitelistNotEmpty(), notEmpty) << value;
    EXPECT_EQ(journal().back()["args"]["key"], "whitelist");
    queueAnswer("main_get_option_sync", value);
    EXPECT_EQ(options.idWhitelistNotEmpty(), notEmpty) << value;
    EXPECT_EQ(journal().back()["args"]["key"], "id-whitelist");
  }
}

TEST_F(OptionHelpersTest, BuiltInSwitchesAreOnOnlyForY) {
  OptionHelpers options(bridge);
  using Check = bool (OptionHelpers::*)();
  const std::pair<Check, const char*> checks[] = {
      {&OptionHelpers::isUnlockPinDisabled, "disable-unlock-pin"},
      {&OptionHelpers::isChangeIdDisabled, "disable-change-id"},
      {&OptionHelpers::isChangePermanentPasswordDisabled, "disable-change-permanent-password"},
      {&OptionHelpers::orlenaAudioDisabled, "orlena-no-audio"},
  };
  for (const auto& [check, key] : checks) {
    queueAnswer("main_get_buildin_option", "Y");
    EXPECT_TRUE((options.*check)()) << key;
    EXPECT_EQ(journal().back()["args"]["key"], key);
    queueAnswer("main_get_buildin_option", "N");
    EXPECT_FALSE((options.*check)()) << key;
    EXPECT_FALSE((options.*check)()) << key << " unset";
  }
}

TEST_F(OptionHelpersTest, TheAppNameIsKeptOnceItIsNotEmpty) {
  OptionHelpers options(bridge);
  queueAnswer("main_get_app_name_sync", "");
  EXPECT_EQ(options.appName(), QString());
  queueAnswer("main_get_app_name_sync", "Marovane");
  EXPECT_EQ(options.appName(), QStringLiteral("Marovane"));
  EXPECT_EQ(options.appName(), QStringLiteral("Marovane"));
  EXPECT_EQ(testing::journalOps(), (std::vector<std::string>{"main_get_app_name_sync", "main_get_app_name_sync"}));
}

TEST_F(OptionHelpersTest, VersionsCompareByTheCoresNumbers) {
  OptionHelpers options(bridge);
  queueAnswer("version_to_number", 1'004'005);
  queueAnswer("version_to_number", 1'004'010);
  EXPECT_LT(options.versionCmp(QStringLiteral("1.4.5"), QStringLiteral("1.4.10")), 0);
  EXPECT_EQ(journal()[0]["args"]["v"], "1.4.5");
  EXPECT_EQ(journal()[1]["args"]["v"], "1.4.10");
}

}  // namespace
}  // namespace marovane::ui
