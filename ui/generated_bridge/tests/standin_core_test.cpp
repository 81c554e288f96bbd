// The bridge against the stand-in core linked into this test, bound by name like in the app.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "test_support.h"

namespace marovane::bridge {
namespace {

using testing::deliverQueued;
using testing::settle;

class BridgeStandinCoreTest : public ::testing::Test {
 protected:
  // These cases check the answers of operations without behaviour, so the behaviours are off.
  void SetUp() override {
    mvtest_reset();
    mvtest_set_behaviours(0);
  }
  void TearDown() override {
    mvtest_wait_idle();
    deliverQueued();
    mvtest_set_behaviours(1);
  }

  // Lets the stand-in's worker post everything and runs what it queued for the UI thread.
  static void settleReplies() {
    mvtest_wait_idle();
    deliverQueued();
  }

  static nlohmann::ordered_json journal() {
    char* text = mvtest_journal_json();
    auto json = nlohmann::ordered_json::parse(text);
    mvtest_free_text(text);
    return json;
  }

  WindowBridgeSlot slot;
  MarovaneImpl impl{slot};
  QUuid session{QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")};
};

TEST_F(BridgeStandinCoreTest, SynchronousDefaultsDecodeAndEveryRecordIsFreed) {
  std::int64_t liveBefore = mvtest_live_records();
  EXPECT_EQ(impl.mainGetLocalOption(QStringLiteral("theme")).value(), QString());
  EXPECT_FALSE(impl.isCustomClient().value());
  EXPECT_EQ(impl.getDoubleClickTime().value(), 0);
  EXPECT_EQ(impl.versionToNumber(QStringLiteral("1.4.5")).value(), 0);
  EXPECT_EQ(impl.mainMaxEncryptLen().value(), 0u);
  EXPECT_EQ(impl.sessionGetCommonSync(session, QStringLiteral("login_method")).value(), std::nullopt);
  EXPECT_TRUE(impl.mainSetPeerUiOptionSync(QStringLiteral("1"), QStringLiteral("k"), QStringLiteral("v")).ok());
  EXPECT_EQ(impl.sessionAddExistedSync(QStringLiteral("peer"), session, {0, 1}, false).value(), QString());
  EXPECT_EQ(mvtest_free_count(), 8);
  EXPECT_EQ(mvtest_live_records(), liveBefore) << "argument records freed by the core, results by the UI";
}

TEST_F(BridgeStandinCoreTest, AsynchronousDefaultsArriveFromTheCoresThread) {
  auto text = settle(impl.mainGetOptions());
  auto flag = settle(impl.mainGetProxyStatus());
  auto list = settle(impl.mainGetSocks());
  auto real = settle(impl.mainGetMouseTime());
  auto size = settle(impl.cmGetClientsLength());
  auto optText = settle(impl.sessionGetViewStyle(session));
  auto optInt = settle(impl.sessionGetTrackpadSpeed(session));
  auto optBool = settle(impl.sessionGetRemember(session));
  auto optInts = settle(impl.sessionGetCustomImageQuality(session));
  auto cursor = settle(impl.sessionGetCursorShape(session, QStringLiteral("c")));
  auto unit = settle(impl.mainSetOption(QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_FALSE(unit->done) << "never answered inside the export";
  settleReplies();
  EXPECT_EQ(text->value, QString());
  EXPECT_EQ(flag->value, false);
  ASSERT_TRUE(list->value);
  EXPECT_TRUE(list->value->empty());
  EXPECT_EQ(real->value, 0.0);
  EXPECT_EQ(size->value, 0u);
  // Optional answers settle to a value that holds nothing.
  EXPECT_EQ(optText->value, std::make_optional(std::optional<QString>()));
  EXPECT_EQ(optInt->value, std::make_optional(std::optional<std::int32_t>()));
  EXPECT_EQ(optBool->value, std::make_optional(std::optional<bool>()));
  EXPECT_EQ(optInts->value, std::make_optional(std::optional<QList<std::int32_t>>()));
  EXPECT_EQ(cursor->value, std::make_optional(std::optional<CursorShape>()));
  EXPECT_TRUE(unit->done);
  for (bool failed : {bool(text->error), bool(list->error), bool(real->error), bool(cursor->error), bool(unit->error)}) {
    EXPECT_FALSE(failed);
  }
}

TEST_F(BridgeStandinCoreTest, InjectedFailuresReachTheCaller) {
  mvtest_fail_next("main_get_local_option", "", "no such option");
  mvtest_fail_next("main_get_option", "E_OPT", "store locked");
  BridgeResult<QString> refused = impl.mainGetLocalOption(QStringLiteral("k"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code(), kExecuteSync);
  EXPECT_EQ(refused.error().message(), "no such option");
  EXPECT_EQ(refused.error().operation(), "main_get_local_option");
  auto failed = settle(impl.mainGetOption(QStringLiteral("k")));
  auto next = settle(impl.mainGetOption(QStringLiteral("k")));
  settleReplies();
  auto error = testing::bridgeErrorOf(failed->error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), "E_OPT");
  EXPECT_EQ(error->message(), "store locked");
  EXPECT_EQ(next->value, QString()) << "one failure per injection";
  EXPECT_EQ(mvtest_free_count(), 1);
}

TEST_F(BridgeStandinCoreTest, TheJournalShowsArgumentsInWireOrderWithFixedValues) {
  impl.sessionSwitchDisplay(session, {1, 0});
  impl.cmGetConfig();
  impl.mainInit(QStringLiteral("/docs"));
  ASSERT_TRUE(impl.sessionAddExistedSync(QStringLiteral("peer"), session, {2}, true).ok());
  impl.mainHttpRequest(QStringLiteral("u"), QStringLiteral("GET"), std::nullopt, QString::fromUtf8("h\xC3\xA9"));
  impl.queryOnlines({QStringLiteral("a"), QStringLiteral("b")});
  impl.sessionSendFiles(session, 3, QStringLiteral("/a"), QStringLiteral("/b"), true, false, true);
  impl.mainTestWallpaper(5);
  settleReplies();
  const char* id = "01234567-89ab-cdef-0123-456789abcdef";
  auto expected = nlohmann::ordered_json::parse(R"([
    {"op": "session_switch_display", "args": {"isDesktop": true, "sessionId": ")" + std::string(id) +
                                                R"(", "value": [1, 0]}},
    {"op": "cm_get_config", "args": {"name": "hide_cm"}},
    {"op": "main_init", "args": {"appDir": "/docs", "customClientConfig": ""}},
    {"op": "session_add_existed_sync", "args": {"id": "peer", "sessionId": ")" +
                                                std::string(id) + R"(", "displays": [2], "isViewCamera": true}},
    {"op": "main_http_request", "args": {"url": "u", "method": "GET", "body": null, "header": "hé"}},
    {"op": "query_onlines", "args": {"ids": ["a", "b"]}},
    {"op": "session_send_files", "args": {"sessionId": ")" + std::string(id) +
                                                R"(", "actId": 3, "path": "/a", "to": "/b", "fileNum": 0,
                                          "includeHidden": true, "isRemote": false, "isDir": true}},
    {"op": "main_test_wallpaper", "args": {"second": 5}}
  ])");
  EXPECT_EQ(journal().dump(), expected.dump());
}

TEST_F(BridgeStandinCoreTest, StreamsReceiveThePostedEvents) {
  std::vector<QString> events;
  auto global = impl.startGlobalEventStream(QStringLiteral("main"));
  auto globalSubscription = global.listen([&events](QString event) { events.push_back(event); });
  std::vector<EventToUI> items;
  auto sessionStream = impl.sessionStart(session, QStringLiteral("peer"));
  auto sessionSubscription = sessionStream.listen([&items](EventToUI item) { items.push_back(item); });

  EXPECT_EQ(mvtest_post_event("cm", R"({"name":"x"})"), 0);
  EXPECT_EQ(mvtest_post_event("main", R"({"name":"theme","dark":"Y"})"), 1);
  EXPECT_EQ(mvtest_post_session_event("01234567-89ab-cdef-0123-456789abcdef", R"({"name":"msgbox"})"), 1);
  settleReplies();
  EXPECT_EQ(events, std::vector<QString>{QStringLiteral(R"({"name":"theme","dark":"Y"})")});
  EXPECT_EQ(items, std::vector<EventToUI>{EventToUI_Event{QStringLiteral(R"({"name":"msgbox"})")}});
}

TEST_F(BridgeStandinCoreTest, AFailedStreamStartEndsTheStream) {
  mvtest_fail_next("session_start", "NO_PEER", "peer not found");
  std::vector<std::string> errors;
  int done = 0;
  auto stream = impl.sessionStart(session, QStringLiteral("peer"));
  auto subscription = stream.listen([](EventToUI) {}, [&](const std::exception_ptr& e) { errors.push_back(errorText(e)); },
                                    [&] { ++done; });
  settleReplies();
  EXPECT_EQ(errors, std::vector<std::string>{"BridgeError(code: NO_PEER, message: peer not found, details: null)"});
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace marovane::bridge
