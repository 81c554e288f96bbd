// What the stand-in tells about the program and answers for the named values, the process
// environment, the proxy record and the servers.

#include <filesystem>

#include <gtest/gtest.h>

#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "version/version.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::MarovaneImpl;

class ProgramFactsTest : public StandinWindowTest {
 protected:
  void SetUp() override {
    StandinWindowTest::SetUp();
    w = &openWindow(QStringLiteral("main"), DesktopType::main).platformFFI().ffiBind();
  }

  MarovaneImpl* w = nullptr;
};

TEST_F(ProgramFactsTest, TheProgramNamesItselfAndNumbersVersionsWithTheSharedCode) {
  EXPECT_EQ(w->mainGetAppNameSync().value(), QStringLiteral("Marovane"));
  EXPECT_EQ(await(w->mainGetAppName()), QStringLiteral("Marovane"));
  EXPECT_EQ(w->mainUriPrefixSync().value(), QStringLiteral("marovane://"));
  EXPECT_EQ(await(w->mainGetVersion()), QStringLiteral("1.4.5"));
  for (const char* version : {"1.2.0", "1.4.5", "1.4.5-2", "", "x.y"}) {
    EXPECT_EQ(w->versionToNumber(QString::fromUtf8(version)).value(), vqx::version::version_number(version)) << version;
  }
  EXPECT_LT(w->versionToNumber(QStringLiteral("1.2.0")).value(), w->versionToNumber(QStringLiteral("1.4.5")).value());
}

TEST_F(ProgramFactsTest, NamedValuesAnswerWhatTheStandInKnows) {
  struct Case {
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"permanent-password-set", "false"},
      {"local-permanent-password-set", "false"},
      {"is-printer-installed", "false"},
      {"is-support-printer-driver", "false"},
      {"transfer-job-id", "1"},
      {"transfer-job-id", "2"},
      {R"(resolve-api-server:["https://api.example.com","id.example.com"])", R"({"url":"https://api.example.com"})"},
      {R"(resolve-api-server:["","id.example.com"])", R"({"url":"http://id.example.com:21114"})"},
      {R"(resolve-api-server:["","10.1.1.1:30000"])", R"({"url":"http://10.1.1.1:29998"})"},
      {R"(resolve-api-server:["",""])", R"({"url":""})"},
      {"resolve-api-server:not json", nullptr},
      {"verified-download-url-https://example.com/release", "error:This build names no release server"},
      {"download-data-7", "error:Downloader not found"},
      {"is-remote-modify-enabled-by-control-permissions", ""},
      {"no-such-key", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QString answer = w->mainGetCommonSync(QString::fromUtf8(c.key)).value();
    if (c.expected == nullptr) {
      EXPECT_TRUE(nlohmann::json::parse(answer.toStdString()).contains("error")) << answer.toStdString();
    } else {
      EXPECT_EQ(answer, QString::fromUtf8(c.expected));
    }
  }
  EXPECT_EQ(await(w->mainGetCommon(QStringLiteral("download-data-7"))), QStringLiteral("error:Downloader not found"));
  EXPECT_THROW(await(w->mainSetCommon(QStringLiteral("install-printer"), QString())), bridge::BridgeError);
  EXPECT_NO_THROW(await(w->mainSetCommon(QStringLiteral("cancel-downloader"), QStringLiteral("7"))));
}

TEST_F(ProgramFactsTest, ServerAddressesAreCheckedForForm) {
  struct Case {
    const char* address;
    bool usable;
  };
  const Case cases[] = {
      {"", true},
      {"id.example.com", true},
      {"id.example.com:21116", true},
      {"10.0.0.1:21117", true},
      {"[::1]:21116", true},
      {"fe80::1", true},
      {"host:0", false},
      {"host:99999", false},
      {"host:", false},
      {"bad host", false},
      {"[::1", false},
      {"-host", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const QString answer = await(w->mainTestIfValidServer(QString::fromUtf8(c.address), true));
    EXPECT_EQ(answer.isEmpty(), c.usable) << answer.toStdString();
  }
}

TEST_F(ProgramFactsTest, ProxyEnvironmentAndServersAreKept) {
  EXPECT_TRUE(await(w->mainGetSocks()).empty());
  EXPECT_FALSE(await(w->mainGetProxyStatus()));
  await(w->mainSetSocks(QStringLiteral("socks5://127.0.0.1:1080"), QStringLiteral("user"), QStringLiteral("secret")));
  EXPECT_EQ(await(w->mainGetSocks()).toStringList(), (QStringList{QStringLiteral("socks5://127.0.0.1:1080"), QStringLiteral("user"),
                                                   QStringLiteral("secret")}));
  EXPECT_TRUE(await(w->mainGetProxyStatus()));
  await(w->mainSetSocks(QString(), QString(), QString()));
  EXPECT_TRUE(await(w->mainGetSocks()).empty());

  ::unsetenv("IS_TERMINAL_ADMIN");
  EXPECT_EQ(w->mainGetEnv(QStringLiteral("IS_TERMINAL_ADMIN")).value(), QString());
  ASSERT_TRUE(w->mainSetEnv(QStringLiteral("IS_TERMINAL_ADMIN"), QStringLiteral("Y")).ok());
  EXPECT_EQ(w->mainGetEnv(QStringLiteral("IS_TERMINAL_ADMIN")).value(), QStringLiteral("Y"));
  ::unsetenv("IS_TERMINAL_ADMIN");

  EXPECT_EQ(await(w->mainGetApiServer()), QString());
  EXPECT_TRUE(await(w->mainIsUsingPublicServer()));
  await(w->mainSetOption(QStringLiteral("custom-rendezvous-server"), QStringLiteral("id.example.com")));
  EXPECT_EQ(await(w->mainGetApiServer()), QStringLiteral("http://id.example.com:21114"));
  await(w->mainSetOption(QStringLiteral("api-server"), QStringLiteral("https://api.example.com/")));
  EXPECT_EQ(await(w->mainGetApiServer()), QStringLiteral("https://api.example.com"));
  EXPECT_FALSE(await(w->mainIsUsingPublicServer()));
}

TEST_F(ProgramFactsTest, StatusFoldersAndSmallValues) {
  EXPECT_EQ(await(w->mainGetConnectStatus()), QStringLiteral(R"({"status_num":-1,"video_conn_count":0})"));
  EXPECT_EQ(await(w->mainGetHomeDir()), QString::fromStdString(home().string()));
  EXPECT_EQ(w->mainVideoSaveDirectory(false).value(),
            QString::fromStdString((home() / "Movies" / "Marovane").string()));
  await(w->mainSetLocalOption(QStringLiteral("video-save-directory"), QStringLiteral("/videos")));
  EXPECT_EQ(w->mainVideoSaveDirectory(false).value(), QStringLiteral("/videos"));

  EXPECT_EQ(await(w->cmGetConfig()), QStringLiteral("false"));
  await(w->mainSetOption(QStringLiteral("approve-mode"), QStringLiteral("password")));
  await(w->mainSetOption(QStringLiteral("verification-method"), QStringLiteral("use-permanent-password")));
  await(w->mainSetOption(QStringLiteral("allow-hide-cm"), QStringLiteral("Y")));
  EXPECT_EQ(await(w->cmGetConfig()), QStringLiteral("true"));

  const std::int32_t first = w->getNextTextureKey().value();
  EXPECT_EQ(w->getNextTextureKey().value(), first + 1);
  EXPECT_EQ(w->getDoubleClickTime().value(), 500);
  EXPECT_EQ(w->getLocalKbLayoutType().value(), QString());
  EXPECT_EQ(await(w->getVoiceCallInputDevice(true)), QString());
  await(w->setVoiceCallInputDevice(true, QStringLiteral("Microphone")));
  EXPECT_EQ(await(w->getVoiceCallInputDevice(true)), QStringLiteral("Microphone"));
  EXPECT_EQ(await(w->getVoiceCallInputDevice(false)), QString());
  EXPECT_TRUE(await(w->optionSynced()));
  EXPECT_EQ(w->installInstallOptions().value(), QStringLiteral("{}"));
  // An installation needs a folder to go to.
  EXPECT_THROW(await(w->installInstallMe(QStringLiteral(" printer"), QString())), bridge::BridgeError);
}

TEST_F(ProgramFactsTest, BehavioursCanBeTakenAwayForTestsOfTheBareStandIn) {
  mvtest_set_behaviours(0);
  EXPECT_EQ(w->versionToNumber(QStringLiteral("1.4.5")).value(), 0);
  await(w->mainSetOption(QStringLiteral("approve-mode"), QStringLiteral("click")));
  EXPECT_FALSE(std::filesystem::exists(home() / "Library")) << "no file is touched";
  mvtest_set_behaviours(1);
  EXPECT_EQ(w->versionToNumber(QStringLiteral("1.4.5")).value(), vqx::version::version_number("1.4.5"));
  EXPECT_EQ(await(w->mainGetOption(QStringLiteral("approve-mode"))), QString());
}

}  // namespace
}  // namespace marovane::ui::testing
