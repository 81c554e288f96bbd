// The menus of the five card kinds over the stand-in core: their entries in order under each
// condition, the connection entries by platform, and what the entries do to the core's stores,
// the address books and the connections, with the toasts they tell.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/widgets/peer_card/peer_card_kinds.h"
#include "common/widgets/custom_alert_dialog.h"
#include "models/ab_model/ab_model.h"
#include "models/user_model/user_model.h"
#include "peer_tabs_fixture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

Peer peerOf(const QString& id, const QString& platform, const QString& alias = {}) {
  Peer peer = Peer::withId(id);
  peer.platform = platform;
  peer.alias = alias;
  return peer;
}

// The labels in order, a sub-menu's entries after it as "> LABEL", a divider as "-", a checked
// switch with " [on]".
QStringList labelsOf(const std::vector<MenuItemSpec>& items, const QString& prefix = {}) {
  QStringList labels;
  for (const MenuItemSpec& item : items) {
    if (item.kind == MenuItemSpec::Kind::divider) {
      labels << prefix + u"-"_s;
      continue;
    }
    QString label = prefix + item.label;
    if (item.kind == MenuItemSpec::Kind::check && item.checked && item.checked()) label += u" [on]"_s;
    labels << label;
    if (item.kind == MenuItemSpec::Kind::submenu) labels << labelsOf(item.children, u"> "_s);
  }
  return labels;
}

const MenuItemSpec* entry(const std::vector<MenuItemSpec>& items, const QString& label) {
  for (const MenuItemSpec& item : items) {
    if (item.label == label) return &item;
  }
  return nullptr;
}

QStringList connectionsWithout(const QStringList& labels, const QStringList& left) {
  QStringList kept = labels;
  for (const QString& label : left) kept.removeAll(label);
  return kept;
}

class PeerCardMenusTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
  }
  bool dialogOpen() const { return !dialogs->tags().isEmpty(); }
  PeerCardEnvironment env() {
    PeerCardEnvironment made = PeerCardEnvironment::of(*context, host.get());
    made.translate = [](const QString& text) { return text; };
    made.dialogs->translate = made.translate;
    made.dialogs->showToast = [this](const QString& text) { toasts << text; };
    made.dialogs->showErrorToast = [this](const QString& text) { toasts << u"red: "_s + text; };
    made.connect = [this](const Peer& peer, PeerTabIndex tab, PeerTabConnectOptions options) {
      events << u"connect %1 tab %2 terminal %3 tcp %4 login %5"_s.arg(peer.id)
                    .arg(int(tab))
                    .arg(options.isTerminal)
                    .arg(options.isTcpTunneling)
                    .arg(options.loginMethod);
    };
    made.setEnvTerminalAdmin = [this] { events << u"admin"_s; };
    return made;
  }
  std::shared_ptr<BasePeerCard> card(PeerTabIndex tab, const Peer& peer) { return makePeerCard(tab, peer, env()); }
  std::vector<MenuItemSpec> menuOf(PeerTabIndex tab, const Peer& peer) {
    auto built = settle(card(tab, peer)->buildPopupMenuEntry());
    EXPECT_TRUE(pumpUntil([&] { return built->done; }));
    EXPECT_FALSE(built->error) << built->errorText();
    return built->value.value_or(std::vector<MenuItemSpec>{});
  }
  void run(QCoro::Task<void> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  // The calls of an operation, each as its arguments' JSON.
  QStringList calls(const char* operation) {
    deliverReplies();
    QStringList found;
    for (const auto& call : journalCalls(operation)) found << QString::fromStdString(call.dump());
    return found;
  }
  void choose(const std::vector<MenuItemSpec>& items, const QString& label) {
    const MenuItemSpec* item = entry(items, label);
    ASSERT_NE(item, nullptr) << label.toStdString();
    item->onChosen();
  }

  QStringList toasts;
  QStringList events;
};

const QStringList kConnections{u"Connect 1"_s,         u"Transfer file"_s, u"View camera"_s, u"Terminal (beta)"_s,
                               u"Terminal (Run as administrator) (beta)"_s, u"TCP tunneling"_s, u"-"_s,
                               u"Request approval"_s, u"> Connect"_s, u"> Transfer file"_s, u"> View camera"_s,
                               u"> Terminal (beta)"_s, u"> Terminal (Run as administrator) (beta)"_s, u"> TCP tunneling"_s,
                               u"Always connect via relay"_s};

TEST_F(PeerCardMenusTest, TheConnectionEntriesFollowTheAliasAndThePlatform) {
  const auto connections = [this](const Peer& peer) {
    QStringList labels = labelsOf(menuOf(PeerTabIndex::group, peer));
    return labels;
  };
  struct Case {
    Peer peer;
    QStringList absent;
  };
  const Case cases[] = {
      {peerOf(u"1"_s, u"Windows"_s, u"Lab"_s), {}},
      {peerOf(u"1"_s, u"Android"_s, u"Lab"_s),
       {u"Terminal (Run as administrator) (beta)"_s, u"TCP tunneling"_s, u"> Terminal (Run as administrator) (beta)"_s,
        u"> TCP tunneling"_s}},
      {peerOf(u"1"_s, u"Linux"_s, u"Lab"_s), {u"Terminal (Run as administrator) (beta)"_s, u"> Terminal (Run as administrator) (beta)"_s}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(connections(c.peer), connectionsWithout(kConnections, c.absent)) << c.peer.platform.toStdString();
  }
  // Without an alias the card's title is the ID already.
  EXPECT_EQ(labelsOf(menuOf(PeerTabIndex::group, peerOf(u"1"_s, u"Linux"_s))).front(), u"Connect"_s);
}

TEST_F(PeerCardMenusTest, EachKindOffersItsEntriesUnderItsConditions) {
  const QStringList connections = connectionsWithout(
      kConnections, {u"Terminal (Run as administrator) (beta)"_s, u"> Terminal (Run as administrator) (beta)"_s});
  const auto below = [&connections](const std::vector<MenuItemSpec>& items) {
    return labelsOf(items).mid(connections.size());
  };
  const Peer lab = peerOf(u"1"_s, u"Linux"_s, u"Lab"_s);
  queueAnswer("main_get_fav", nlohmann::ordered_json::array({"1"}));
  queueAnswer("main_peer_has_password", true);
  EXPECT_EQ(below(menuOf(PeerTabIndex::recent, lab)),
            (QStringList{u"-"_s, u"Rename"_s, u"Forget Password"_s, u"Remove from Favorites"_s, u"-"_s, u"Delete"_s}));
  logIn();
  EXPECT_EQ(below(menuOf(PeerTabIndex::recent, lab)),
            (QStringList{u"-"_s, u"Rename"_s, u"Add to Favorites"_s, u"Add to address book"_s, u"-"_s, u"Delete"_s}));
  EXPECT_EQ(below(menuOf(PeerTabIndex::fav, lab)),
            (QStringList{u"-"_s, u"Rename"_s, u"Remove from Favorites"_s, u"Add to address book"_s, u"-"_s, u"Delete"_s}));
  EXPECT_EQ(below(menuOf(PeerTabIndex::lan, lab)),
            (QStringList{u"-"_s, u"WOL"_s, u"Add to Favorites"_s, u"Add to address book"_s, u"-"_s, u"Delete"_s}));
  EXPECT_EQ(below(menuOf(PeerTabIndex::group, lab)), (QStringList{u"-"_s, u"Add to address book"_s}));
  models().user.userName.set(QString());
  EXPECT_EQ(below(menuOf(PeerTabIndex::group, lab)), QStringList());
}

TEST_F(PeerCardMenusTest, TheAddressBookMenuFollowsTheBookItShows) {
  logIn();
  Peer held = peerOf(u"1"_s, u"Linux"_s, u"Lab"_s);
  held.hash = u"h"_s;
  const QStringList connections = connectionsWithout(
      kConnections, {u"Terminal (Run as administrator) (beta)"_s, u"> Terminal (Run as administrator) (beta)"_s});
  const auto below = [&](const Peer& peer) { return labelsOf(menuOf(PeerTabIndex::ab, peer)).mid(connections.size()); };
  models().peerTab.setCurrentTab(int(PeerTabIndex::ab));

  putBook(kPersonalAbName, {u"work"_s}, {held});
  // The only writable book is the one shown: nothing to add to.
  EXPECT_EQ(below(held), (QStringList{u"-"_s, u"Rename"_s, u"Forget Password"_s, u"Edit Tag"_s, u"Edit note"_s,
                                      u"Exist in"_s, u"-"_s, u"Delete"_s}));
  putBook(u"Team"_s, {}, {held}, share_rule::kReadWrite, u"bob"_s);
  Peer shared = held;
  shared.password = u"p"_s;
  EXPECT_EQ(below(shared), (QStringList{u"-"_s, u"Rename"_s, u"Change Password"_s, u"Edit note"_s,
                                        u"Add to address book"_s, u"Exist in"_s, u"-"_s, u"Delete"_s}));
  putBook(u"Audit"_s, {}, {held}, share_rule::kRead, u"bob"_s);
  EXPECT_EQ(below(held), (QStringList{u"-"_s, u"Add to address book"_s, u"Exist in"_s}));
  // Outside the address-book tab the book shown is a place to add to as well.
  models().ab.currentName.set(kPersonalAbName);
  models().peerTab.setCurrentTab(int(PeerTabIndex::recent));
  EXPECT_TRUE(below(held).contains(u"Add to address book"_s));

  // "Exist in" names the books that hold the peer, as the menu opens.
  std::vector<MenuItemSpec> items = menuOf(PeerTabIndex::ab, held);
  choose(items, u"Exist in"_s);
  CustomAlertDialog* shown = shownDialog();
  ASSERT_NE(shown, nullptr);
  QStringList texts;
  for (QLabel* label : shown->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(u"My address book, Team, Audit"_s)) << texts.join(u'|').toStdString();
}

TEST_F(PeerCardMenusTest, TheAdministratorTerminalMarksTheProcessBeforeItsTerminalConnects) {
  const std::vector<MenuItemSpec> items = menuOf(PeerTabIndex::recent, peerOf(u"7"_s, u"Windows"_s));
  choose(items, u"Terminal (Run as administrator) (beta)"_s);
  choose(items, u"TCP tunneling"_s);
  const MenuItemSpec* approval = entry(items, u"Request approval"_s);
  ASSERT_NE(approval, nullptr);
  approval->children.front().onChosen();
  EXPECT_EQ(events, (QStringList{u"admin"_s, u"connect 7 tab 0 terminal 1 tcp 0 login "_s,
                                 u"connect 7 tab 0 terminal 0 tcp 1 login "_s,
                                 u"connect 7 tab 0 terminal 0 tcp 0 login request-approval"_s}));
}

TEST_F(PeerCardMenusTest, TheRelaySwitchShowsAndStoresThePeersOption) {
  run(bridge.mainSetPeerOption(u"7"_s, u"force-always-relay"_s, u"Y"_s));
  std::vector<MenuItemSpec> items = menuOf(PeerTabIndex::recent, peerOf(u"7"_s, u"Linux"_s));
  const MenuItemSpec* relay = entry(items, u"Always connect via relay"_s);
  ASSERT_NE(relay, nullptr);
  EXPECT_TRUE(relay->checked());
  run(relay->onToggled(false));
  EXPECT_FALSE(relay->checked());
  run(relay->onToggled(true));
  EXPECT_EQ(calls("main_set_peer_option"),
            (QStringList{uR"({"id":"7","key":"force-always-relay","value":"Y"})"_s,
                         uR"({"id":"7","key":"force-always-relay","value":""})"_s,
                         uR"({"id":"7","key":"force-always-relay","value":"Y"})"_s}));
  EXPECT_EQ(toasts, (QStringList{u"Successful"_s, u"Successful"_s}));
}

TEST_F(PeerCardMenusTest, RenameSetsTheAliasOnceItChangedAndReloadsTheTabsList) {
  run(bridge.mainSetPeerAlias(u"7"_s, u"Lab"_s));
  auto recent = card(PeerTabIndex::recent, peerOf(u"7"_s, u"Linux"_s, u"Lab"_s));
  const auto renameTo = [this, &recent](const QString& typed) {
    run(recent->rename(u"7"_s));
    CustomAlertDialog* shown = shownDialog();
    ASSERT_NE(shown, nullptr);
    QLineEdit* field = shown->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), u"Lab"_s) << "the rename starts from the core's alias";
    field->setText(typed);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([this] { return !dialogOpen(); }));
    deliverReplies();
  };
  renameTo(u"  Lab "_s);
  EXPECT_TRUE(calls("main_set_peer_alias").size() == 1) << "the same name after trimming changes nothing";
  EXPECT_TRUE(toasts.isEmpty());
  renameTo(u"Lab 2"_s);
  EXPECT_EQ(calls("main_set_peer_alias").last(), uR"({"id":"7","alias":"Lab 2"})"_s);
  EXPECT_EQ(toasts, QStringList{u"Successful"_s});
  EXPECT_FALSE(calls("main_load_recent_peers").isEmpty());

  // In the address book the book's alias changes first, the core's after it, without a toast.
  toasts.clear();
  auto book = putBook(kPersonalAbName, {}, {peerOf(u"7"_s, u"Linux"_s, u"Lab"_s)});
  auto inBook = card(PeerTabIndex::ab, peerOf(u"7"_s, u"Linux"_s, u"Lab"_s));
  run(inBook->rename(u"7"_s));
  QLineEdit* field = shownDialog()->findChild<QLineEdit*>();
  field->setText(u"Desk"_s);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([this] { return !dialogOpen(); }));
  EXPECT_TRUE(book->calls.contains(u"alias 7=Desk"_s)) << book->calls.join(u'|').toStdString();
  EXPECT_EQ(calls("main_set_peer_alias").last(), uR"({"id":"7","alias":"Desk"})"_s);
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(PeerCardMenusTest, FavouritesAreReadWhenTheEntryRunsAndStoredOnlyWhenTheyChange) {
  run(bridge.mainStoreFav({u"1"_s, u"7"_s, u"7"_s}));
  auto recent = card(PeerTabIndex::recent, peerOf(u"7"_s, u"Linux"_s));
  run(recent->addFavorite(u"7"_s));
  run(recent->addFavorite(u"8"_s));
  run(recent->removeFavorite(u"7"_s, {}));
  run(recent->removeFavorite(u"9"_s, {}));
  EXPECT_EQ(calls("main_store_fav"), (QStringList{uR"({"favs":["1","7","7"]})"_s, uR"({"favs":["1","7","7","8"]})"_s,
                                                  uR"({"favs":["1","7","8"]})"_s}));
  EXPECT_EQ(toasts.size(), 4);
  EXPECT_TRUE(calls("main_load_fav_peers").isEmpty()) << "the recent tab reloads no list";

  // The favourites' own card reloads them after a removal.
  std::vector<MenuItemSpec> items = menuOf(PeerTabIndex::fav, peerOf(u"8"_s, u"Linux"_s));
  choose(items, u"Remove from Favorites"_s);
  ASSERT_TRUE(pumpUntil([this] { return !calls("main_load_fav_peers").isEmpty(); }));
  EXPECT_EQ(calls("main_store_fav").last(), uR"({"favs":["1","7"]})"_s);
}

TEST_F(PeerCardMenusTest, DeletingAsksFirstAndRemovesFromTheTabsList) {
  run(bridge.mainStoreFav({u"123456789"_s, u"2"_s}));
  auto book = putBook(kPersonalAbName, {}, {peerOf(u"123456789"_s, u"Linux"_s)});
  struct Case {
    PeerTabIndex tab;
    const char* operation;
    QString arguments;
    const char* reload;
    bool toast;
  };
  const Case cases[] = {
      {PeerTabIndex::recent, "main_remove_peer", uR"({"id":"123456789"})"_s, "main_load_recent_peers", true},
      {PeerTabIndex::fav, "main_store_fav", uR"({"favs":["2"]})"_s, "main_load_fav_peers", true},
      {PeerTabIndex::lan, "main_remove_discovered", uR"({"id":"123456789"})"_s, "main_load_lan_peers", true},
      {PeerTabIndex::ab, nullptr, {}, nullptr, false},
  };
  for (const Case& c : cases) {
    toasts.clear();
    const qsizetype before = c.operation != nullptr ? calls(c.operation).size() : 0;
    std::vector<MenuItemSpec> items = menuOf(c.tab, peerOf(u"123456789"_s, u"Linux"_s));
    choose(items, u"Delete"_s);
    CustomAlertDialog* shown = shownDialog();
    ASSERT_NE(shown, nullptr);
    QStringList texts;
    for (QLabel* label : shown->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"Delete \"123 456 789\"?"_s)) << texts.join(u'|').toStdString();
    if (c.operation != nullptr) {
      EXPECT_EQ(calls(c.operation).size(), before) << "nothing goes before OK";
    }
    QTest::keyClick(shown, Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([this] { return !dialogOpen(); }));
    if (c.operation != nullptr) {
      ASSERT_EQ(calls(c.operation).size(), before + 1) << c.operation;
      EXPECT_EQ(calls(c.operation).last(), c.arguments) << c.operation;
      ASSERT_TRUE(pumpUntil([&] { return !calls(c.reload).isEmpty(); })) << c.reload;
    } else {
      EXPECT_TRUE(book->calls.contains(u"delete 123456789"_s));
    }
    EXPECT_EQ(toasts, c.toast ? QStringList{u"Successful"_s} : QStringList()) << int(c.tab);
  }
  EXPECT_EQ(deletePeerPrompt(peerOf(u"1"_s, u"Linux"_s, u"Lab"_s), [](const QString& t) { return t; }), u"Delete \"Lab\"?"_s);
}

TEST_F(PeerCardMenusTest, ForgettingThePasswordAlwaysReachesTheCoreAndTellsWhatTheBooksDid) {
  struct Case {
    PeerTabIndex tab;
    bool withBook;
    QStringList toasts;
  };
  const Case cases[] = {
      {PeerTabIndex::recent, false, {}},
      {PeerTabIndex::ab, false, {u"red: Failed"_s}},
      {PeerTabIndex::recent, true, {u"Successful"_s}},
  };
  for (const Case& c : cases) {
    toasts.clear();
    std::shared_ptr<RecordedBook> book;
    if (c.withBook) book = putBook(kPersonalAbName, {});
    const qsizetype before = calls("main_forget_password").size();
    run(card(c.tab, peerOf(u"7"_s, u"Linux"_s))->forgetPassword(u"7"_s));
    EXPECT_EQ(calls("main_forget_password").size(), before + 1);
    if (book) {
      EXPECT_TRUE(book->calls.contains(u"hash 7="_s));
    }
    EXPECT_EQ(toasts, c.toasts) << int(c.tab) << c.withBook;
  }
}

}  // namespace
}  // namespace marovane::ui::testing
