// What the home page reads of the stand-in core: the configured peer lists and their online
// state, the recent sessions it keeps, the favourites and the removals of peers, the permissions granted after the prompt, and the
// permanent password.

#include <QJsonDocument>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "window_test_support.h"

namespace marovane::ui::testing {
namespace {

using bridge::MarovaneImpl;
using namespace Qt::StringLiterals;

constexpr const char* kConfiguration = R"json({
  "recent_peers": [{"id": "111", "alias": "Lab PC", "remembered": true}, {"id": "222"}],
  "recent_ids": ["111", "333"],
  "favorites": ["444"],
  "lan_peers": [{"id": "555"}, {"id": "666"}],
  "online_peers": ["222", "444"],
  "core_error": "disk full",
  "update": {"version": "9.9.9", "url": "https://example.com/9.9.9"},
  "installed": true,
  "macos_permissions": {"screen_recording": "denied", "accessibility": "after_prompt"},
  "connect_status": {"status_num": 1, "video_conn_count": 2}
})json";

class HomeStateTest : public StandinWindowTest {
 protected:
  void SetUp() override {
    StandinWindowTest::SetUp();
    const auto path = home() / "standin.json";
    std::ofstream(path) << kConfiguration;
    ::setenv("MAROVANE_STANDIN_CONFIG", path.c_str(), 1);
    mvtest_restart_core();
    PlatformFFI& ffi = openWindow(u"main"_s, DesktopType::main).platformFFI();
    for (const char* name : {"load_recent_peers", "load_fav_peers", "load_lan_peers", "callback_query_onlines"}) {
      ffi.registerEventHandler(QString::fromUtf8(name), u"probe"_s, [this](GlobalEvent event) -> QCoro::Task<void> {
        events.push_back(QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString());
        co_return;
      });
    }
    core = &ffi.ffiBind();
  }
  void TearDown() override {
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    StandinWindowTest::TearDown();
  }

  MarovaneImpl* core = nullptr;
  std::vector<std::string> events;
};

TEST_F(HomeStateTest, PeerListsRecentSessionsAndOnlineAnswers) {
  await(core->mainLoadRecentPeers());
  await(core->mainLoadFavPeers());
  await(core->queryOnlines({u"111"_s, u"222"_s}));
  settle();
  EXPECT_EQ(events, (std::vector<std::string>{
                        R"({"ids":"111,222,333","name":"load_recent_peers","peers":"[{\"id\":\"111\",\"alias\":\"Lab PC\",\"remembered\":true},{\"id\":\"222\"}]"})",
                        R"({"name":"load_fav_peers","peers":"[{\"id\":\"444\"}]"})",
                        R"({"name":"callback_query_onlines","offlines":"111","onlines":"222"})"}));
  EXPECT_EQ(await(core->mainGetLastRemoteId()), QString());

  // An added session goes to the front of the recent sessions, keeping its record, and is the
  // last remote ID from then on.
  ASSERT_TRUE(core->sessionAddSync(QUuid::createUuid(), u"222"_s, false, false, false, false, false, QString(), false,
                                   QString(), false, std::nullopt, QString())
                  .ok());
  events.clear();
  await(core->mainLoadRecentPeers());
  settle();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find(R"(ids":"222,111,333")"), std::string::npos) << events[0];
  EXPECT_EQ(await(core->mainGetLastRemoteId()), u"222"_s);

  // The address book's sync reads the same store: both peers are new to it, and their records
  // come with the members the sync compares.
  EXPECT_EQ(await(core->mainGetNewStoredPeers()), uR"(["222","111"])"_s);
  EXPECT_EQ(await(core->mainGetNewStoredPeers()), QString());
  EXPECT_EQ(await(core->mainLoadRecentPeersForAb(uR"(["111"])"_s)),
            uR"([{"id":"111","hash":"","username":"","hostname":"","platform":"","alias":"Lab PC","tags":[]}])"_s);
  EXPECT_TRUE(await(core->mainPeerExists(u"222"_s)));
  EXPECT_FALSE(await(core->mainPeerExists(u"333"_s)));
}

TEST_F(HomeStateTest, FavouritesTakeTheRecentRecordsAndRemovalsLast) {
  EXPECT_EQ(await(core->mainGetFav()).toStringList(), QStringList{u"444"_s});
  await(core->mainStoreFav({u"222"_s, u"111"_s, u"999"_s}));
  EXPECT_EQ(await(core->mainGetFav()).toStringList(), (QStringList{u"222"_s, u"111"_s, u"999"_s}));
  await(core->mainLoadFavPeers());
  await(core->mainRemovePeer(u"111"_s));
  await(core->mainRemovePeer(u"nobody"_s));
  await(core->mainLoadRecentPeers());
  await(core->mainRemoveDiscovered(u"555"_s));
  await(core->mainLoadLanPeers());
  settle();
  EXPECT_EQ(events, (std::vector<std::string>{
                        R"({"name":"load_fav_peers","peers":"[{\"id\":\"222\"},{\"id\":\"111\",\"alias\":\"Lab PC\",\"remembered\":true},{\"id\":\"999\"}]"})",
                        R"({"ids":"222,111,333","name":"load_recent_peers","peers":"[{\"id\":\"222\"}]"})",
                        R"({"name":"load_lan_peers","peers":"[{\"id\":\"666\"}]"})"}));
  // An emptied list stays empty: the configuration's favourites were only the start.
  await(core->mainStoreFav({}));
  EXPECT_TRUE(await(core->mainGetFav()).empty());
}

TEST_F(HomeStateTest, APeersAliasAndRememberedPasswordLiveInItsRecentRecord) {
  EXPECT_TRUE(await(core->mainPeerHasPassword(u"111"_s)));
  EXPECT_FALSE(await(core->mainPeerHasPassword(u"222"_s)));
  EXPECT_FALSE(await(core->mainPeerHasPassword(u"nobody"_s)));
  // The record's alias is the peer's option until one is set; setting it changes both.
  EXPECT_EQ(await(core->mainGetPeerOption(u"111"_s, u"alias"_s)), u"Lab PC"_s);
  await(core->mainSetPeerAlias(u"111"_s, u"Lab 2"_s));
  await(core->mainSetPeerAlias(u"333"_s, u"No record"_s));
  EXPECT_EQ(await(core->mainGetPeerOption(u"111"_s, u"alias"_s)), u"Lab 2"_s);
  EXPECT_EQ(await(core->mainGetPeerOption(u"333"_s, u"alias"_s)), u"No record"_s);
  await(core->mainForgetPassword(u"111"_s));
  EXPECT_FALSE(await(core->mainPeerHasPassword(u"111"_s)));
  await(core->mainWol(u"111"_s));
  await(core->mainLoadRecentPeers());
  settle();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find(R"([{\"id\":\"111\",\"alias\":\"Lab 2\"},{\"id\":\"222\"}])"), std::string::npos)
      << events[0];
  const std::vector<std::string> calls = journalOperations();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "main_wol"), 1);
}

TEST_F(HomeStateTest, StateAndPermissions) {
  EXPECT_EQ(await(core->mainGetError()), u"disk full"_s);
  EXPECT_EQ(await(core->mainGetConnectStatus()), uR"({"status_num":1,"video_conn_count":2})"_s);
  EXPECT_EQ(core->mainGetNewVersion().value(), u"9.9.9"_s);
  EXPECT_TRUE(core->mainIsInstalled().value());
  EXPECT_FALSE(core->mainIsInstalledDaemon(false).value());
  EXPECT_FALSE(core->mainIsCanScreenRecording(true).value());
  EXPECT_TRUE(core->mainIsCanInputMonitoring(false).value());
  EXPECT_FALSE(core->mainIsProcessTrusted(false).value());
  EXPECT_FALSE(core->mainIsProcessTrusted(true).value());  // asked now, granted from now on
  EXPECT_TRUE(core->mainIsProcessTrusted(false).value());
}

TEST_F(HomeStateTest, ThePermanentPasswordIsStoredAndAnEmptyOneRemovesIt) {
  EXPECT_TRUE(await(core->mainSetPermanentPasswordWithResult(u"Abcdefg1"_s)));
  EXPECT_EQ(await(core->mainGetCommon(u"local-permanent-password-set"_s)), u"true"_s);
  EXPECT_TRUE(await(core->mainSetPermanentPasswordWithResult(QString())));
  EXPECT_EQ(await(core->mainGetCommon(u"local-permanent-password-set"_s)), u"false"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
