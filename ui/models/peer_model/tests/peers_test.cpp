// A window's peer lists: load events replace them with only the rows that differ reported, online
// answers flip exactly the named peers, and only the first list under a name hears its events.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "common/window_context/window_context.h"
#include "vqx_common/testing/log_capture.h"
#include "models/peer_model/peers.h"
#include "models/platform_model/platform_ffi.h"
#include "testing/fake_platform_plugins.h"
#include "testing/model_signal_log.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

GlobalEvent loadEvent(const QString& peers, std::optional<QString> ids = std::nullopt) {
  GlobalEvent event{{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, peers}};
  if (ids) event.insert(u"ids"_s, *ids);
  return event;
}

GlobalEvent onlineEvent(const QString& onlines, const QString& offlines) {
  return {{u"name"_s, u"callback_query_onlines"_s}, {u"onlines"_s, onlines}, {u"offlines"_s, offlines}};
}

QStringList onlineIds(const Peers& peers) {
  QStringList ids;
  for (const Peer& peer : peers.peers()) {
    if (peer.online) ids << peer.id;
  }
  return ids;
}

class PeersTest : public ::testing::Test {
 protected:
  void deliver(const GlobalEvent& event) {
    auto handled = context.platformFFI().tryHandle(event);
    (void)handled;
  }
  WindowContext context{std::make_shared<FakePlatformPlugins>()};
  Peers recent{context.platformFFI(), u"recent peer"_s, {}, u"load_recent_peers"_s};
  QAbstractItemModelTester tester{&recent, QAbstractItemModelTester::FailureReportingMode::Fatal};
  ModelSignalLog log{recent};
};

TEST_F(PeersTest, LoadEventsReplaceTheListKeepingOnlineFlags) {
  QSignalSpy changed(&recent, &Peers::changed);
  deliver(loadEvent(uR"([{"id":"1"},{"id":"2"}])"_s, u"1,2,3"_s));
  EXPECT_EQ(recent.size(), 2);
  EXPECT_EQ(recent.ids(), QStringList({u"1"_s, u"2"_s, u"3"_s}));
  EXPECT_EQ(log.take(), QStringList({u"insert 0"_s, u"insert 1"_s}));

  deliver(onlineEvent(u"2"_s, u""_s));
  EXPECT_EQ(recent.lastEvent(), UpdateEvent::online);
  EXPECT_EQ(log.take(), QStringList{u"change 1 online"_s});

  // "2" stays online, the new "4" starts offline; only row 1 and the new row are reported.
  deliver(loadEvent(uR"([{"id":"1"},{"id":"2","alias":"Lab"},{"id":"4"}])"_s));
  EXPECT_EQ(onlineIds(recent), QStringList{u"2"_s});
  EXPECT_TRUE(recent.ids().isEmpty());
  EXPECT_EQ(recent.lastEvent(), UpdateEvent::load);
  EXPECT_EQ(log.take(), QStringList({u"change 1 all"_s, u"insert 2"_s}));

  deliver(loadEvent(u""_s));
  EXPECT_EQ(recent.size(), 0);
  EXPECT_EQ(changed.count(), 4);
  EXPECT_EQ(changed.last().at(0).value<UpdateEvent>(), UpdateEvent::load);
}

TEST_F(PeersTest, AnUnreadablePeersTextEmptiesTheListAndIsLogged) {
  vqx::config::testing::LogCapture logs({"App::peers"});
  deliver(loadEvent(uR"([{"id":"1"}])"_s));
  QSignalSpy changed(&recent, &Peers::changed);
  deliver(loadEvent(uR"([{"id":"1"},{"id":"2","username":5}])"_s));
  EXPECT_EQ(recent.size(), 0);
  EXPECT_EQ(changed.count(), 1);
  ASSERT_EQ(logs.texts().size(), 1u);
  EXPECT_EQ(logs.texts()[0].rfind("peers(): ", 0), 0u) << logs.texts()[0];
}

TEST_F(PeersTest, OnlineAnswersChangeOnlyNamedPeersInAnotherState) {
  deliver(loadEvent(uR"([{"id":"1"},{"id":"2"},{"id":"1"}])"_s));
  log.take();
  QSignalSpy changed(&recent, &Peers::changed);

  deliver(onlineEvent(u"9"_s, u"1,2"_s));  // unknown, or already offline
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(log.take().isEmpty());

  deliver(onlineEvent(u"1"_s, u""_s));  // both rows of "1"
  EXPECT_EQ(onlineIds(recent), QStringList({u"1"_s, u"1"_s}));
  EXPECT_EQ(log.take(), QStringList({u"change 0 online"_s, u"change 2 online"_s}));

  // Named in both: it ends offline, after a change each way.
  deliver(onlineEvent(u"2"_s, u"2"_s));
  EXPECT_EQ(onlineIds(recent), QStringList({u"1"_s, u"1"_s}));
  EXPECT_EQ(log.take(), QStringList({u"change 1 online"_s, u"change 1 online"_s}));
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(PeersTest, TheFirstListUnderANameKeepsTheEventsAndASourceFillsTheList) {
  {
    Peers second(context.platformFFI(), u"recent peer"_s, {}, u"load_recent_peers"_s);
    deliver(loadEvent(uR"([{"id":"1"}])"_s));
    EXPECT_EQ(recent.size(), 1);
    EXPECT_EQ(second.size(), 0);
  }
  // The second list going away leaves the first one's handlers in place.
  deliver(loadEvent(uR"([{"id":"1"},{"id":"2"}])"_s));
  EXPECT_EQ(recent.size(), 2);

  QList<Peer> held{Peer::withId(u"7"_s)};
  Peers ab(context.platformFFI(), u"address book peer"_s, [&held] { return std::optional(held); },
           u"load_address_book_peers"_s);
  EXPECT_EQ(ab.size(), 1);
  held << Peer::withId(u"8"_s);
  deliver(GlobalEvent{{u"name"_s, u"load_address_book_peers"_s}});
  EXPECT_EQ(ab.size(), 2);
  deliver(onlineEvent(u"8,2"_s, u""_s));  // one answer reaches every list
  EXPECT_EQ(onlineIds(ab), QStringList{u"8"_s});
  EXPECT_EQ(onlineIds(recent), QStringList{u"2"_s});
}

}  // namespace
}  // namespace marovane::ui::testing
