// Which windows the core's global events reach: the main window's theme and language reach
// the others, links and answers reach the main window, the connection manager's events reach
// the connection-manager window.

#include <QJsonDocument>
#include <gtest/gtest.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::MarovaneImpl;
// "window: event" lines, in arrival order.
using Arrivals = std::vector<std::string>;

const char* const kWatchedEvents[] = {"theme", "language", "on_url_scheme_received", "callback_query_onlines",
                                      "check_software_update_finish", "download-new-version", "update-me",
                                      "add_connection"};

class GlobalEventRoutingTest : public StandinWindowTest {
 protected:
  void SetUp() override {
    StandinWindowTest::SetUp();
    main = &watched("main", QStringLiteral("main"), DesktopType::main);
    cm = &watched("cm", QStringLiteral("cm"), DesktopType::cm);
    remote = &watched("remote 3", QStringLiteral("remote"), DesktopType::remote, 3);
    fileTransfer = &watched("file transfer", QStringLiteral("file transfer"), DesktopType::fileTransfer, 4);
  }

  MarovaneImpl& watched(const std::string& label, const QString& appType, DesktopType type,
                        std::optional<int> id = std::nullopt) {
    PlatformFFI& ffi = openWindow(appType, type, id).platformFFI();
    for (const char* name : kWatchedEvents) {
      ffi.registerEventHandler(QString::fromUtf8(name), QStringLiteral("probe"), [this, label](GlobalEvent event) -> QCoro::Task<void> {
        arrivals.push_back(label + ": " + QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString());
        co_return;
      });
    }
    return ffi.ffiBind();
  }

  MarovaneImpl* main = nullptr;
  MarovaneImpl* cm = nullptr;
  MarovaneImpl* remote = nullptr;
  MarovaneImpl* fileTransfer = nullptr;
  Arrivals arrivals;
};

TEST_F(GlobalEventRoutingTest, EachEventReachesTheWindowsItsNameRoutesItTo) {
  struct Case {
    const char* what;
    std::function<void()> act;
    Arrivals expected;
  };
  const Case cases[] = {
      {"the main window's theme reaches every other window",
       [&] { await(main->mainChangeTheme(QStringLiteral("dark"))); },
       {R"(cm: {"dark":"dark","name":"theme"})", R"(remote 3: {"dark":"dark","name":"theme"})",
        R"(file transfer: {"dark":"dark","name":"theme"})"}},
      {"so does its language",
       [&] { await(main->mainChangeLanguage(QStringLiteral("de"))); },
       {R"(cm: {"lang":"de","name":"language"})", R"(remote 3: {"lang":"de","name":"language"})",
        R"(file transfer: {"lang":"de","name":"language"})"}},
      {"a link handed to the core reaches the main window",
       [&] { await(fileTransfer->sendUrlScheme(QStringLiteral("marovane://connection/new/123"))); },
       {R"(main: {"name":"on_url_scheme_received","url":"marovane://connection/new/123"})"}},
      {"online queries are answered to the main window: no peer is reachable",
       [&] { await(main->queryOnlines({QStringLiteral("111"), QStringLiteral("222")})); },
       {R"(main: {"name":"callback_query_onlines","offlines":"111,222","onlines":""})"}},
      {"the update check finds no newer release",
       [&] { await(main->mainGetSoftwareUpdateUrl()); },
       {R"(main: {"name":"check_software_update_finish","url":""})"}},
      {"a download cannot start without a release server",
       [&] { await(main->mainSetCommon(QStringLiteral("download-new-version"), QStringLiteral("https://example.com/x"))); },
       {R"(main: {"error":"This build names no release server","name":"download-new-version"})"}},
      {"an update without a download fails to the main window",
       [&] { await(main->mainSetCommon(QStringLiteral("update-me"), QStringLiteral("https://example.com/x"))); },
       {R"(main: {"error":"There is no complete download of https://example.com/x","name":"update-me"})"}},
      {"the connection manager's events reach the connection-manager window only",
       [&] { EXPECT_EQ(mvtest_core_event(R"({"name":"add_connection","client":"{}"})"), 1); },
       {R"(cm: {"client":"{}","name":"add_connection"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrivals.clear();
    c.act();
    settle();
    EXPECT_EQ(arrivals, c.expected);
  }
}

TEST_F(GlobalEventRoutingTest, AnEventThatIsNotAnObjectIsRefused) {
  EXPECT_EQ(mvtest_core_event("[1]"), -1);
  EXPECT_EQ(mvtest_core_event("{"), -1);
}

}  // namespace
}  // namespace marovane::ui::testing
