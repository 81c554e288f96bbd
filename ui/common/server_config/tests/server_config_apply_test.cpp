#include "common/server_config/server_config_apply.h"

#include <gtest/gtest.h>

#include "common/translate/translate.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using testing::deliverReplies;
using testing::journal;
using testing::queueAnswer;
using testing::settle;

class ServerConfigApplyTest : public testing::StandinTest {
 protected:
  // Translation marks each text, so the tests see which texts went through it.
  Translator translate{[](const QString& text, const QString&) {
                         return text.isEmpty() ? text : QStringLiteral("T(") + text + QStringLiteral(")");
                       },
                       QStringLiteral("en")};
  QStringList toasts;
  QString userName;
  QStringList logOuts;
  ServerErrorLines errors;
  std::array<QLineEdit, 4> edits;

  ServerConfigServices services() {
    return ServerConfigServices{bridge, translate, [this](const QString& text) { toasts << text; },
                                [this] { return userName; },
                                [this](const QString& apiServer) { logOuts << apiServer; }};
  }
  ServerFields fields() { return {&edits[0], &edits[1], &edits[2], &edits[3]}; }

  // The core options stored, in order.
  static std::vector<std::pair<std::string, std::string>> stored() {
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto& call : journal()) {
      if (call["op"] == "main_set_option") options.emplace_back(call["args"]["key"], call["args"]["value"]);
    }
    return options;
  }

  std::shared_ptr<testing::Outcome<bool>> apply(ServerConfig config) {
    auto outcome = settle(setServerConfig(services(), fields(), &errors, std::move(config)));
    EXPECT_TRUE(testing::pumpUntil([&] { return outcome->done; }));
    return outcome;
  }
};

TEST_F(ServerConfigApplyTest, StoresNormalisedValuesInOrder) {
  queueAnswer("main_test_if_valid_server", "");
  queueAnswer("main_test_if_valid_server", "");
  auto result = apply(ServerConfig{QStringLiteral("  id.example.com/ "), QStringLiteral("relay.example.com//"),
                                   QStringLiteral("https://api.example.com/"), QStringLiteral(" key= ")});
  EXPECT_EQ(result->value, true);
  using Stored = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(stored(), (Stored{{"custom-rendezvous-server", "id.example.com"},
                              {"relay-server", "relay.example.com/"},
                              {"api-server", "https://api.example.com"},
                              {"key", "key="}}));
  EXPECT_EQ(edits[0].text(), QStringLiteral("id.example.com"));
  EXPECT_EQ(edits[1].text(), QStringLiteral("relay.example.com/"));
  EXPECT_EQ(edits[3].text(), QStringLiteral("key="));
  auto calls = journal();
  EXPECT_EQ(calls[0]["op"], "main_test_if_valid_server");
  EXPECT_EQ(calls[0]["args"], (nlohmann::ordered_json{{"server", "id.example.com"}, {"testWithProxy", true}}));
  EXPECT_EQ(calls[1]["args"]["server"], "relay.example.com/");
}

TEST_F(ServerConfigApplyTest, AnApiServerWithoutHttpFillsItsLineAndStoresNothing) {
  auto result = apply(ServerConfig{QStringLiteral("id"), {}, QStringLiteral("ftp://x"), {}});
  EXPECT_EQ(result->value, false);
  EXPECT_EQ(errors.line(ServerErrorLines::apiServer), QStringLiteral("T(API Server): T(invalid_http)"));
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(edits[2].text(), QStringLiteral("ftp://x")) << "the form shows the values before any check";
}

TEST_F(ServerConfigApplyTest, ARejectedIdServerStopsTheChecks) {
  queueAnswer("main_test_if_valid_server", "invalid_server");
  errors.setLine(ServerErrorLines::apiServer, QStringLiteral("old"));
  auto result = apply(ServerConfig{QStringLiteral("bad host"), QStringLiteral("relay"), QStringLiteral("ftp://x"), {}});
  EXPECT_EQ(result->value, false);
  EXPECT_EQ(errors.line(ServerErrorLines::idServer), QStringLiteral("T(invalid_server)"));
  EXPECT_EQ(errors.line(ServerErrorLines::apiServer), QStringLiteral("old"));
  EXPECT_EQ(testing::journalOps(), std::vector<std::string>{"main_test_if_valid_server"});
}

TEST_F(ServerConfigApplyTest, ChangingTheApiServerLogsTheAccountOutAtTheOldOne) {
  struct Case {
    const char* before;
    const char* after;
    const char* user;
    bool logsOut;
  };
  const Case cases[] = {
      {"https://old", "https://new", "alice", true},
      {"https://same", "https://same", "alice", false},
      {"", "https://new", "alice", false},
      {"https://old", "https://new", "", false},
  };
  for (const auto& c : cases) {
    logOuts.clear();
    userName = QString::fromUtf8(c.user);
    queueAnswer("main_get_api_server", c.before);
    queueAnswer("main_get_api_server", c.after);
    auto result = apply(ServerConfig{QStringLiteral("id"), {}, QString::fromUtf8(c.after), {}});
    EXPECT_EQ(result->value, true);
    EXPECT_EQ(logOuts, c.logsOut ? QStringList{QString::fromUtf8(c.before)} : QStringList())
        << c.before << c.after << c.user;
  }
}

TEST_F(ServerConfigApplyTest, ImportingDecodesAppliesAndTells) {
  const QString text = ServerConfig{QStringLiteral("id.example.com"), {}, QStringLiteral("https://api"), {}}.encode();
  auto record = importConfig(services(), fields(), &errors, QStringLiteral("  ") + text + QStringLiteral("\n"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->idServer, QStringLiteral("id.example.com"));
  ASSERT_TRUE(testing::pumpUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{QStringLiteral("T(Import server configuration successfully)")});
  EXPECT_EQ(stored().size(), 4u);
}

TEST_F(ServerConfigApplyTest, ImportingRefusesEmptyOrInvalidTexts) {
  struct Case {
    std::optional<QString> text;
    const char* toast;
    bool gives;
  };
  const Case cases[] = {
      {std::nullopt, "T(Clipboard is empty)", false},
      {QStringLiteral(" \n\t"), "T(Clipboard is empty)", false},
      {QStringLiteral("garbage"), "T(Invalid server configuration)", false},
      {QStringLiteral(R"({"relay":"r"})"), "T(Invalid server configuration)", true},
      {QStringLiteral(R"({"host":""})"), "T(Invalid server configuration)", true},
  };
  for (const auto& c : cases) {
    toasts.clear();
    auto record = importConfig(services(), fields(), &errors, c.text);
    deliverReplies();
    EXPECT_EQ(record.has_value(), c.gives) << c.toast;
    EXPECT_EQ(toasts, QStringList{QString::fromUtf8(c.toast)});
  }
  EXPECT_TRUE(testing::journal().empty()) << "nothing checked, nothing stored";
}

TEST_F(ServerConfigApplyTest, AnImportTheCoreRejectsSaysSo) {
  queueAnswer("main_test_if_valid_server", "invalid_server");
  importConfig(services(), std::nullopt, &errors, QStringLiteral(R"({"host":"bad"})"));
  ASSERT_TRUE(testing::pumpUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{QStringLiteral("T(Invalid server configuration)")});
  EXPECT_EQ(errors.line(ServerErrorLines::idServer), QStringLiteral("T(invalid_server)"));
  EXPECT_TRUE(stored().empty());
}

}  // namespace
}  // namespace marovane::ui
