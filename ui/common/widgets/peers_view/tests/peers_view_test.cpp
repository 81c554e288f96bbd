// A tab's peer view: the shown model's signals, the cap of 1,000, the order of the recent tab,
// the empty tip, the online queries after a load, after scrolling and periodically, and an
// online answer that repaints one card without building any card again.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <cstdint>

#include "common/widgets/peer_card/connect_in_peer_tab.h"
#include "common/widgets/peers_view/peer_card_view.h"
#include "common/widgets/peers_view/peers_view.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "common/window_context/window_context.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"
#include "shell_test_support.h"
#include "testing/fake_platform_plugins.h"
#include "testing/model_signal_log.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

Peer peer(const QString& id, const QString& alias = {}) {
  Peer p = Peer::withId(id);
  p.alias = alias;
  p.platform = u"Linux"_s;
  p.hostname = u"host"_s + id;
  return p;
}

QString peersText(int count) {
  QStringList objects;
  // IDs that sort in reverse of their position, so the order shows.
  for (int i = 0; i < count; ++i) objects << uR"({"id":"%1","hostname":"h%2","platform":"Linux"})"_s.arg(900'000'000 - i).arg(i);
  return u"["_s + objects.join(u',') + u"]"_s;
}

GlobalEvent loadEvent(const QString& name, const QString& peers) { return {{u"name"_s, name}, {u"peers"_s, peers}}; }

GlobalEvent onlineEvent(const QString& onlines, const QString& offlines = {}) {
  return {{u"name"_s, u"callback_query_onlines"_s}, {u"onlines"_s, onlines}, {u"offlines"_s, offlines}};
}

TEST(ShownPeersModelTest, ReportsOnlyTheRowsThatChangeAndAnOnlineFlagAlone) {
  ShownPeersModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ModelSignalLog log(model);
  model.setPeers({peer(u"1"_s), peer(u"2"_s), peer(u"3"_s)});
  EXPECT_EQ(log.take(), QStringList{u"insert 0..2"_s});

  Peer online = peer(u"2"_s);
  online.online = true;
  model.setPeers({peer(u"1"_s), online, peer(u"3"_s)});
  EXPECT_EQ(log.take(), QStringList{u"change 1 online"_s});

  model.setPeers({peer(u"3"_s), online});
  EXPECT_EQ(log.take(), QStringList({u"change 0 all"_s, u"remove 2"_s}));
  EXPECT_EQ(model.rowOf(u"2"_s), 1);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"3"_s);

  model.setPeers({});
  EXPECT_EQ(log.take(), QStringList{u"remove 0..1"_s});
}

TEST(PeerTabPasswordTest, ChoosesTheSharedPasswordOnlyInASharedBook) {
  Peer withPassword = peer(u"1"_s);
  withPassword.password = u"stored"_s;
  const Peer without = peer(u"2"_s);
  struct Case {
    const Peer& peer;
    PeerTabIndex tab;
    bool personal;
    std::optional<QString> defaultShared;
    std::optional<PeerTabPassword> expected;
  };
  const Case cases[] = {
      {withPassword, PeerTabIndex::recent, false, u"default"_s, std::nullopt},
      {withPassword, PeerTabIndex::ab, true, u"default"_s, std::nullopt},
      {withPassword, PeerTabIndex::ab, false, u"default"_s, PeerTabPassword{u"stored"_s, true}},
      {without, PeerTabIndex::ab, false, u"default"_s, PeerTabPassword{u"default"_s, true}},
      {without, PeerTabIndex::ab, false, std::nullopt, std::nullopt},
      {without, PeerTabIndex::group, false, u"default"_s, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(peerTabPassword(c.peer, c.tab, c.personal, c.defaultShared), c.expected) << c.peer.id.toStdString();
  }
}

class PeersViewTest : public ::testing::Test {
 protected:
  void TearDown() override { view.reset(); }

  PeerTabEnvironment tabEnvironment() {
    PeerTabEnvironment env;
    env.getLocalUiOption = [this](const QString& key) { return uiOptions.value(key); };
    env.setLocalUiOption = [this](const QString& key, const QString& value) { uiOptions[key] = value; };
    env.getLocalOption = [](const QString&) { return QString(); };
    env.isDisableAb = [] { return false; };
    env.isDisableAccount = [] { return false; };
    env.isDisableGroupPanel = [] { return false; };
    env.translate = [](const QString& text) { return text; };
    return env;
  }

  void show(Peers& holder, PeerTabIndex tab, bool publicServer = true) {
    PeersViewEnvironment env;
    env.clock = time.clock();
    env.queryOnlines = [this](const QStringList& ids) {
      queries.push_back(ids);
      queryTimes.push_back(time.now() - shownAt);
    };
    env.followWindowFocus = [this](std::function<void(bool)> listener) -> std::function<void()> {
      focusListener = std::move(listener);
      return [this] { focusListener = nullptr; };
    };
    shownAt = time.now();
    env.isUsingPublicServer = [publicServer]() -> QCoro::Task<bool> { co_return publicServer; };
    env.translate = [](const QString& text) -> QString { return u"<"_s + text + u">"_s; };
    env.setLocalUiOption = [this](const QString& key, const QString& value) { uiOptions[key] = value; };
    PeerCardContext card;
    card.tab = tab;
    card.translate = env.translate;
    card.multiSelection = [this] { return tabModel.multiSelectionMode(); };
    card.isSelected = [this](const QString& id) { return tabModel.isPeerSelected(id); };
    PeersView::Setup setup{holder, tab, {}, values, tabModel, std::move(card), {}, {}, std::move(env)};
    setup.connect = [this](const Peer& p) { connected << p.id; };
    view = std::make_unique<PeersView>(std::move(setup));
    view->resize(1000, 600);
    view->show();
    QCoreApplication::processEvents();
  }

  PeerCardView& cards() { return view->cardView(); }
  QStringList shownIds() {
    QStringList ids;
    for (const Peer& p : view->shownModel().peers()) ids << p.id;
    return ids;
  }

  WindowContext context{std::make_shared<FakePlatformPlugins>()};
  ManualClock time;
  QMap<QString, QString> uiOptions;
  PeerTabModel tabModel{tabEnvironment()};
  PeerViewValues values{[this](const QString& key) { return uiOptions.value(key); }};
  Peers recent{context.platformFFI(), u"recent peer"_s, {}, u"load_recent_peers"_s};
  Peers fav{context.platformFFI(), u"fav peer"_s, {}, u"load_fav_peers"_s};
  Peers group{context.platformFFI(), u"group peer"_s, {}, u"load_group_peers"_s};
  std::vector<QStringList> queries;
  // When each query went, in ms after the view was made.
  std::vector<std::int64_t> queryTimes;
  std::int64_t shownAt = 0;
  std::function<void(bool)> focusListener;
  QStringList connected;
  std::unique_ptr<PeersView> view;
};

TEST_F(PeersViewTest, ALoadShowsTheFirstThousandSortedAndQueriesThemAllAtOnce) {
  show(fav, PeerTabIndex::fav);
  QAbstractItemModelTester tester(&view->shownModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(1500)));
  QCoreApplication::processEvents();

  ASSERT_EQ(view->shownModel().rowCount(), 1000);
  QStringList expected;
  for (int i = 1499; i >= 500; --i) expected << QString::number(900'000'000 - i);
  EXPECT_EQ(shownIds(), expected);
  EXPECT_EQ(tabModel.currentTabCachedPeers().size(), 1000);
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].size(), 1000);
  // A stored order that is none of the four was repaired in the store.
  EXPECT_EQ(uiOptions.value(u"peer-sorting"_s), u"Remote ID"_s);

  // The cards on screen take over: once still for more than 1 s they are queried, and again at
  // the next pass of the loop.
  const QSet<QString> onScreen = cards().visibleIds();
  EXPECT_GT(onScreen.size(), 0);
  EXPECT_LT(onScreen.size(), 60);
  EXPECT_EQ(view->visiblePeerIds(), onScreen);
  time.advance(900ms);
  EXPECT_EQ(queries.size(), 1u);
  time.advance(300ms);
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(QSet<QString>(queries[1].begin(), queries[1].end()), onScreen);
  time.advance(300ms);
  EXPECT_EQ(queries.size(), 3u);
}

TEST_F(PeersViewTest, TheRecentTabKeepsTheCoresOrderUnderAnySort) {
  show(recent, PeerTabIndex::recent);
  recent.loadPeers(loadEvent(u"load_recent_peers"_s, peersText(30)));
  QStringList order;
  for (const Peer& p : recent.peers()) order << p.id;
  for (const QString& sort : peerSortTypes()) {
    values.peerSort().set(sort);
    EXPECT_EQ(shownIds(), order) << sort.toStdString();
  }
}

TEST_F(PeersViewTest, AnEmptyListShowsTheTipOfItsEvent) {
  show(recent, PeerTabIndex::recent);
  EXPECT_TRUE(view->showsEmptyTip());
  view.reset();
  show(group, PeerTabIndex::group);
  EXPECT_TRUE(view->showsEmptyTip());
  EXPECT_EQ(emptyPeersTip(u"load_recent_peers"_s), u"empty_recent_tip"_s);
  EXPECT_EQ(emptyPeersTip(u"load_group_peers"_s), u"Empty"_s);
  group.loadPeers(GlobalEvent{{u"name"_s, u"load_group_peers"_s}});
  EXPECT_TRUE(view->showsEmptyTip());
}

TEST_F(PeersViewTest, AnOnlineAnswerRepaintsOneCardAndBuildsNone) {
  show(fav, PeerTabIndex::fav);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(12)));
  QCoreApplication::processEvents();
  view->grab();
  const int built = view->delegate().facesBuilt();
  EXPECT_EQ(built, 12);
  const std::size_t queried = queries.size();

  ModelSignalLog log(view->shownModel());
  const QString id = view->shownModel().at(3).id;
  fav.updateOnlineState(onlineEvent(id));
  EXPECT_EQ(log.take(), QStringList{u"change 3 online"_s});
  EXPECT_TRUE(view->shownModel().at(3).online);
  view->grab();
  EXPECT_EQ(view->delegate().facesBuilt(), built);
  // An online answer queries nothing.
  EXPECT_EQ(queries.size(), queried);

  // A new list builds the faces again: the book's tag colours may have changed with it.
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(12).replace(u"\"h3\""_s, u"\"renamed\""_s)));
  view->grab();
  EXPECT_EQ(view->delegate().facesBuilt(), built + 12);
}

TEST_F(PeersViewTest, PeriodicQueriesStopAfterThreeOnThePublicServerAndWhileBlurred) {
  show(fav, PeerTabIndex::fav);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(3)));
  QCoreApplication::processEvents();
  ASSERT_EQ(queries.size(), 1u);
  time.advance(70s);
  EXPECT_EQ(queries.size(), 4u);
  time.advance(60s);
  EXPECT_EQ(queries.size(), 4u);
  view->onWindowFocus();
  time.advance(20s);
  EXPECT_EQ(queries.size(), 5u);
  view->onWindowBlur();
  time.advance(60s);
  EXPECT_EQ(queries.size(), 5u);
}

TEST_F(PeersViewTest, OffThePublicServerItQueriesEverySixSecondsAndStopsWhenGone) {
  show(fav, PeerTabIndex::fav, false);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(3)));
  QCoreApplication::processEvents();
  EXPECT_EQ(view->queryInterval(), 6s);
  time.advance(60s);
  EXPECT_EQ(queries.size(), 11u);
  view.reset();
  time.advance(60s);
  EXPECT_EQ(queries.size(), 11u);
}

TEST_F(PeersViewTest, ThePollingTableOnTheInjectedClock) {
  struct Case {
    const char* name;
    bool publicServer;
    bool focused;
    std::vector<std::int64_t> times;
  };
  // The load's query at once, the cards on screen once still for more than 1 s (the check at
  // 1.2 s), the next periodic query at the following check, then one a period.
  const Case cases[] = {
      {"public server, focused", true, true, {0, 1200, 1500, 21600, 41700}},
      {"own server, focused", false, true, {0, 1200, 1500, 7500, 13500, 19500, 25500, 31500, 37500, 43500, 49500, 55500}},
      {"own server, blurred", false, false, {0, 1200}},
      {"public server, blurred", true, false, {0, 1200}},
  };
  std::vector<std::unique_ptr<Peers>> lists;
  for (const Case& c : cases) {
    queries.clear();
    queryTimes.clear();
    view.reset();
    lists.push_back(std::make_unique<Peers>(context.platformFFI(), QString::fromUtf8(c.name), Peers::InitialPeers{},
                                            u"load_fav_peers"_s));
    show(*lists.back(), PeerTabIndex::fav, c.publicServer);
    ASSERT_TRUE(focusListener) << "the view follows its window's focus";
    if (!c.focused) focusListener(false);
    lists.back()->loadPeers(loadEvent(u"load_fav_peers"_s, peersText(200)));
    QCoreApplication::processEvents();
    time.advance(60s);
    EXPECT_EQ(queryTimes, c.times) << c.name;
    EXPECT_EQ(queries.front().size(), 200) << c.name;
    for (std::size_t i = 1; i < queries.size(); ++i) EXPECT_EQ(queries[i].size(), queries[1].size()) << c.name;
    EXPECT_LT(queries.back().size(), 60) << "only the cards on screen: " << c.name;
  }
  // The loop waits 300 ms after each check, and a refocused window may query three times again.
  for (const auto& sleep : time.requestedSleeps()) EXPECT_EQ(sleep, 300ms);
  focusListener(true);
  time.advance(70s);
  EXPECT_EQ(queries.size(), 5u);
  view.reset();
  EXPECT_FALSE(focusListener) << "a view that is gone stops listening";
}

TEST_F(PeersViewTest, ScrollingQueriesTheNewCardsOnceStill) {
  show(fav, PeerTabIndex::fav);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(200)));
  QCoreApplication::processEvents();
  time.advance(1500ms);
  const std::size_t before = queries.size();
  // Scrolling for 5 s, a step every 200 ms, queries nothing until it stops.
  for (int step = 1; step <= 25; ++step) {
    cards().verticalScrollBar()->setValue(step * 40);
    time.advance(200ms);
  }
  EXPECT_EQ(queries.size(), before);
  // Still for more than 1 s: one query of the new set.
  for (int pass = 0; pass < 6 && queries.size() == before; ++pass) time.advance(300ms);
  ASSERT_EQ(queries.size(), before + 1);
  EXPECT_EQ(QSet<QString>(queries.back().begin(), queries.back().end()), cards().visibleIds());
  EXPECT_FALSE(cards().visibleIds().contains(view->shownModel().at(0).id));
}

TEST_F(PeersViewTest, InMultiSelectionAClickSelectsAndADoubleClickDoesNotConnect) {
  show(fav, PeerTabIndex::fav);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(4)));
  QCoreApplication::processEvents();
  const QPoint first = cards().visualRect(view->shownModel().index(0, 0)).center();
  QTest::mouseDClick(cards().viewport(), Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_EQ(connected, QStringList{view->shownModel().at(0).id});

  tabModel.setMultiSelectionMode(true);
  QTest::mouseClick(cards().viewport(), Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_TRUE(tabModel.isPeerSelected(view->shownModel().at(0).id));
  QTest::mouseDClick(cards().viewport(), Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_EQ(connected.size(), 1);
}

TEST_F(PeersViewTest, TheLayoutsPlaceCardsInTheirCells) {
  show(fav, PeerTabIndex::fav);
  fav.loadPeers(loadEvent(u"load_fav_peers"_s, peersText(10)));
  const auto rect = [this](int row) { return cards().cardRect(row); };
  EXPECT_EQ(rect(0), QRect(0, 0, 220, 140));
  EXPECT_EQ(rect(1), QRect(232, 0, 220, 140));
  EXPECT_EQ(rect(4), QRect(0, 146, 220, 140));  // four columns in 1000 px
  values.peerCardUiType.set(int(PeerUiType::tile));
  EXPECT_EQ(rect(4), QRect(0, 48, 220, 42));
  values.peerCardUiType.set(int(PeerUiType::list));
  EXPECT_EQ(rect(0).height(), 45);
  EXPECT_EQ(rect(1).top(), 57);
  EXPECT_EQ(rect(1).width(), cards().viewport()->width() - 12);
}

}  // namespace
}  // namespace marovane::ui::testing
