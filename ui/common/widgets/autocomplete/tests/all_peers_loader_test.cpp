// The suggestions' loader: it loads the sources once, merges on every change, follows online
// answers, asks about the shown IDs at most once per 300 ms and per 5 s for an unchanged set,
// and does nothing at all once cleared.

#include <gtest/gtest.h>

#include "common/widgets/autocomplete/all_peers_loader.h"
#include "common/widgets/autocomplete/autocomplete_peer_tile.h"
#include "common/window_context/window_context.h"
#include "libmarovane_test_controls.h"
#include "models/peer_model/account_peer_sources.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class FakeAccount final : public AccountPeerSources {
 public:
  QList<Peer> addressBookPeers() const override { return ab; }
  QList<Peer> groupPeers() const override { return {}; }
  QColor tagColor(const QString&) const override { return Qt::red; }
  void addPeerUpdateListener(const QString& name, std::function<void()> listener) override { listeners[name] = listener; }
  void removePeerUpdateListener(const QString& name) override { listeners.erase(name); }
  QList<Peer> ab;
  std::map<QString, std::function<void()>> listeners;
};

class AllPeersLoaderTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    PlatformFFI& ffi = context->platformFFI();
    recent = std::make_unique<Peers>(ffi, u"recent peer"_s, Peers::InitialPeers(), u"load_recent_peers"_s);
    lan = std::make_unique<Peers>(ffi, u"discovered peer"_s, Peers::InitialPeers(), u"load_lan_peers"_s);
    loader = std::make_unique<AllPeersLoader>(ffi, time.clock(), *recent, *lan, account);
    loader->queryOnlinesFn = [this](QStringList ids) -> QCoro::Task<void> {
      queries.push_back(ids);
      if (failQueries) throw std::runtime_error("no server");
      co_return;
    };
    loader->init([this](std::function<void()> update) {
      update();
      ++rebuilds;
    });
  }
  void TearDown() override {
    loader.reset();
    recent.reset();
    lan.reset();
    context.reset();
    StandinTest::TearDown();
  }
  void event(const GlobalEvent& e) {
    auto handled = context->platformFFI().tryHandle(e);
    (void)handled;
  }
  QList<Peer> options(int count) {
    QList<Peer> peers;
    for (int i = 0; i < count; ++i) peers << Peer::withId(QString::number(1200 + i));
    return peers;
  }

  ManualClock time;
  std::unique_ptr<WindowContext> context;
  FakeAccount account;
  std::unique_ptr<Peers> recent;
  std::unique_ptr<Peers> lan;
  std::unique_ptr<AllPeersLoader> loader;
  std::vector<QStringList> queries;
  bool failQueries = false;
  int rebuilds = 0;
};

TEST_F(AllPeersLoaderTest, LoadsOnceAndMergesOnEverySourceChange) {
  account.ab = {Peer::withId(u"1"_s)};
  mvtest_reset();
  loader->getAllPeers();
  EXPECT_TRUE(loader->loaded());
  EXPECT_FALSE(loader->loading());
  loader->getAllPeers();
  deliverReplies();
  const auto ops = journalOps();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "main_load_recent_peers"), 1);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "main_load_lan_peers"), 1);

  event({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"2"}])"_s}, {u"ids"_s, u"2,3"_s}});
  ASSERT_EQ(loader->allPeers().size(), 3);
  EXPECT_EQ(loader->allPeers()[2].id, u"3"_s);
  account.ab << Peer::withId(u"4"_s);
  account.listeners.at(u"AllPeersLoader"_s)();
  EXPECT_EQ(loader->allPeers().size(), 4);
}

TEST_F(AllPeersLoaderTest, OnlineAnswersMarkTheCopiesAndTheShownSuggestions) {
  event({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"1"},{"id":"2"}])"_s}});
  loader->queryOnlines({Peer::withId(u"2"_s)});
  const int before = rebuilds;
  event({{u"name"_s, u"callback_query_onlines"_s}, {u"onlines"_s, u"2"_s}, {u"offlines"_s, u"1"_s}});
  EXPECT_TRUE(loader->allPeers()[1].online);
  EXPECT_TRUE(loader->shownPeers()[0].online);
  // The recent list's own change merges once, the loader's answer rebuilds once.
  EXPECT_EQ(rebuilds, before + 2);
  // A later merge keeps the last answer.
  event({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"2"}])"_s}});
  EXPECT_TRUE(loader->allPeers()[0].online);
}

TEST_F(AllPeersLoaderTest, QueriesAreDebouncedAndAnUnchangedSetIsAskedAgainOnlyAfterFiveSeconds) {
  loader->queryOnlines(options(1));
  time.advance(100ms);
  loader->queryOnlines(options(2));
  time.advance(100ms);
  loader->queryOnlines(options(30));
  time.advance(299ms);
  EXPECT_TRUE(queries.empty());
  time.advance(1ms);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].size(), 20);
  EXPECT_EQ(queries[0].first(), u"1200"_s);

  time.advance(1000ms);
  loader->queryOnlines(options(30));  // the same set within 5 s
  time.advance(1000ms);
  EXPECT_EQ(queries.size(), 1u);
  time.advance(3000ms);
  loader->queryOnlines(options(30));  // 5.3 s after the last query
  time.advance(300ms);
  EXPECT_EQ(queries.size(), 2u);
}

TEST_F(AllPeersLoaderTest, AFailedQueryIsLoggedAndAskedAgainAtTheNextChange) {
  vqx::config::testing::LogCapture logs({"App::autocomplete"});
  failQueries = true;
  loader->queryOnlines(options(2));
  time.advance(300ms);
  deliverReplies();
  ASSERT_EQ(logs.texts().size(), 1u);
  EXPECT_EQ(logs.texts()[0], "query autocomplete online state failed: no server");
  failQueries = false;
  loader->queryOnlines(options(2));  // the same set: the failure stored nothing
  time.advance(300ms);
  EXPECT_EQ(queries.size(), 2u);
}

TEST_F(AllPeersLoaderTest, AfterClearNothingChangesAndNothingRebuilds) {
  event({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"1"}])"_s}});
  loader->queryOnlines(options(1));
  loader->clear();
  const int before = rebuilds;
  event({{u"name"_s, u"callback_query_onlines"_s}, {u"onlines"_s, u"1"_s}, {u"offlines"_s, u""_s}});
  event({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"1"},{"id":"5"}])"_s}});
  time.advance(1000ms);
  EXPECT_EQ(rebuilds, before);
  EXPECT_TRUE(queries.empty());
  EXPECT_EQ(loader->allPeers().size(), 1);
  EXPECT_FALSE(loader->allPeers()[0].online);
  EXPECT_TRUE(account.listeners.empty());
}

TEST_F(AllPeersLoaderTest, TilesShowAliasOrGroupedIdAndTags) {
  auto translate = [](const QString& text) { return text; };
  Peer plain = Peer::withId(u"123456789"_s);
  plain.hostname = u"box"_s;
  AutocompletePeerTile tile(plain, {}, translate, {});
  EXPECT_EQ(tile.title(), u"123 456 789"_s);
  EXPECT_EQ(tile.subtitle(), u"box"_s);
  EXPECT_TRUE(tile.toolTip().isEmpty());

  Peer tagged = Peer::withId(u"12"_s);
  tagged.alias = u"Lab PC"_s;
  tagged.username = u"ann"_s;
  tagged.hostname = u"box"_s;
  for (int i = 0; i < 30; ++i) tagged.tags << QString::number(i);
  Peer chosen;
  AutocompletePeerTile tagTile(tagged, [&](const Peer& p) { chosen = p; }, translate, {});
  EXPECT_EQ(tagTile.title(), u"Lab PC"_s);
  EXPECT_EQ(tagTile.subtitle(), u"ann@box"_s);
  EXPECT_EQ(tagTile.tagMarkCount(), 25);
  EXPECT_TRUE(tagTile.toolTip().startsWith(u"Tags: 0, 1, "_s));
  EXPECT_TRUE(tagTile.toolTip().endsWith(u"28, 29"_s));
}

}  // namespace
}  // namespace marovane::ui::testing
