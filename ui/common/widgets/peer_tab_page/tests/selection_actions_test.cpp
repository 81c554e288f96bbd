// The multi-selection bar's actions: which the current tab offers, and what each changes in the
// core's stores and the address book, step by step, with the failure of a step ending it.

#include <gtest/gtest.h>

#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/peer_tab_page/selection_actions.h"
#include "libmarovane_test_controls.h"
#include "peer_tabs_fixture.h"
#include "testing/task_outcome.h"

#include <QTest>
#include <set>

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class SelectionActionsTest : public PeerTabsTest {
 protected:
  SelectionActionsEnvironment environment() {
    std::optional<AddressBookDialogServices> dialogServices = AddressBookDialogServices::of(*context);
    return {models().peerTab, models().ab, bridge, [](const QString& text) { return text; },
            [this](const QString& text) { toasts << text; }, std::move(dialogServices)};
  }
  void selectIn(int tab, const QStringList& ids) {
    PeerTabModel& tabs = models().peerTab;
    tabs.setCurrentTab(tab);
    tabs.setMultiSelectionMode(true);
    for (const QString& id : ids) tabs.select(Peer::withId(id));
  }
  // The calls of these operations, in the order the core got them, with their IDs.
  QStringList calls(const std::set<std::string>& operations) {
    QStringList seen;
    for (const auto& call : journal()) {
      const std::string op = call.value("op", "");
      if (operations.count(op) == 0) continue;
      const auto& args = call["args"];
      QString line = QString::fromStdString(op);
      if (args.contains("id")) line += u' ' + QString::fromStdString(args.value("id", ""));
      if (args.contains("favs")) line += u' ' + QString::fromStdString(args["favs"].dump());
      seen << line;
    }
    return seen;
  }
  bool run(QCoro::Task<bool> task) {
    auto done = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return done->done; }));
    return done->value.value_or(false);
  }
  QStringList toasts;
};

TEST_F(SelectionActionsTest, EachTabOffersItsOwnActions) {
  struct Case {
    const char* what;
    int tab;
    bool loggedIn;
    SelectionActionsOffered offered;
  };
  const Case cases[] = {
      {"recent, logged out", 0, false, {true, true, false, false}},
      {"recent, logged in", 0, true, {true, true, true, false}},
      {"favourites", 1, true, {true, false, true, false}},
      {"the address book: its own book is no target, its tags can be set", 3, true, {true, false, false, true}},
      {"the groups delete nothing", 4, true, {false, false, true, false}},
  };
  putBook(kPersonalAbName, {u"work"_s});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    models().user.userName.set(c.loggedIn ? u"ana"_s : QString());
    models().peerTab.setCurrentTab(c.tab);
    EXPECT_EQ(selectionActionsOffered(models().peerTab, models().ab, models().user), c.offered);
  }
  // A second writable book is a target from its own tab too.
  putBook(u"Team"_s, {}, {}, 2, u"bob"_s);
  models().ab.currentName.set(kPersonalAbName);
  models().peerTab.setCurrentTab(3);
  EXPECT_TRUE(selectionActionsOffered(models().peerTab, models().ab, models().user).addToAddressBook);
}

TEST_F(SelectionActionsTest, DeletingRemovesEachPeerInOrderThenReloadsTheTab) {
  struct Case {
    int tab;
    QStringList expected;
  };
  const Case cases[] = {
      {0, {u"main_remove_peer 3"_s, u"main_remove_peer 1"_s, u"main_remove_peer 2"_s, u"main_load_recent_peers"_s}},
      {1, {u"main_store_fav [\"9\"]"_s, u"main_load_fav_peers"_s}},
      {2, {u"main_remove_discovered 3"_s, u"main_remove_discovered 1"_s, u"main_remove_discovered 2"_s,
           u"main_load_lan_peers"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    mvtest_reset();
    toasts.clear();
    auto stored = settle(bridge.mainStoreFav({u"1"_s, u"9"_s, u"2"_s}));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
    mvtest_reset();
    selectIn(c.tab, {u"3"_s, u"1"_s, u"2"_s});
    EXPECT_TRUE(run(deleteSelection(environment())));
    EXPECT_EQ(calls({"main_remove_peer", "main_remove_discovered", "main_store_fav", "main_load_recent_peers",
                     "main_load_fav_peers", "main_load_lan_peers"}),
              c.expected);
    EXPECT_FALSE(models().peerTab.multiSelectionMode());
    EXPECT_EQ(toasts, QStringList{u"Successful"_s});
  }
}

TEST_F(SelectionActionsTest, AFailedStepEndsTheActionAndKeepsTheSelection) {
  selectIn(0, {u"3"_s, u"1"_s});
  mvtest_fail_next("main_remove_peer", "REMOVE", "the store is read-only");
  EXPECT_FALSE(run(deleteSelection(environment())));
  EXPECT_EQ(calls({"main_remove_peer", "main_load_recent_peers"}), QStringList{u"main_remove_peer 3"_s});
  EXPECT_TRUE(models().peerTab.multiSelectionMode());
  EXPECT_EQ(models().peerTab.selectedPeers().size(), 2);
  EXPECT_TRUE(toasts.isEmpty());

  mvtest_fail_next("main_get_fav", "FAV", "unreadable");
  EXPECT_FALSE(run(addSelectionToFav(environment())));
  EXPECT_TRUE(calls({"main_store_fav"}).isEmpty());
  EXPECT_TRUE(models().peerTab.multiSelectionMode());
}

TEST_F(SelectionActionsTest, TheAddressBookDeletesInOneRequestAndTellsOfItself) {
  logIn();
  auto book = putBook(kPersonalAbName, {});
  selectIn(3, {u"4"_s, u"5"_s});
  book->answer = false;
  EXPECT_FALSE(run(deleteSelection(environment())));
  EXPECT_TRUE(models().peerTab.multiSelectionMode()) << "a refused deletion keeps the selection";
  book->answer = true;
  EXPECT_TRUE(run(deleteSelection(environment())));
  EXPECT_EQ(book->calls.filter(u"delete"_s), (QStringList{u"delete 4,5"_s, u"delete 4,5"_s}));
  EXPECT_FALSE(models().peerTab.multiSelectionMode());
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(SelectionActionsTest, FavouritesGainOnlyTheNewIdsAtTheirEnd) {
  auto stored = settle(bridge.mainStoreFav({u"2"_s}));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  mvtest_reset();
  selectIn(0, {u"3"_s, u"2"_s, u"1"_s});
  EXPECT_TRUE(run(addSelectionToFav(environment())));
  EXPECT_EQ(calls({"main_store_fav"}), QStringList{u"main_store_fav [\"2\",\"3\",\"1\"]"_s});
  EXPECT_FALSE(models().peerTab.multiSelectionMode());
  EXPECT_EQ(toasts, QStringList{u"Successful"_s});
}

TEST_F(SelectionActionsTest, EditTagSetsTheChosenTagsOnTheSelection) {
  host->show();
  logIn();
  auto book = putBook(kPersonalAbName, {u"work"_s, u"home"_s});
  selectIn(3, {u"4"_s, u"5"_s});
  editSelectionTags(environment());
  ASSERT_NE(shownDialog(), nullptr);
  for (AddressBookTag* chip : shownDialog()->findChildren<AddressBookTag*>()) {
    EXPECT_FALSE(chip->isSelected()) << "nothing is chosen at first";
    if (chip->name() == u"home"_s) QTest::mouseClick(chip, Qt::LeftButton);
  }
  QTest::keyClick(shownDialog(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return !models().peerTab.multiSelectionMode(); }));
  EXPECT_EQ(book->calls.first(), u"tag 4,5 with home"_s);
  EXPECT_EQ(toasts, QStringList{u"Successful"_s});
}

}  // namespace
}  // namespace marovane::ui::testing
