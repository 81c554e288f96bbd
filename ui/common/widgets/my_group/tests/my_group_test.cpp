// The device-group tab: the rows its list shows for a search (labels, handles, "Me"), the
// choice a click makes, the devices the search and the choice let through, the rows' model
// signals, and the tab's pages over the window's group model.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <QTest>

#include "common/view_elements/error_banner.h"
#include "common/widgets/my_group/accessible_items.h"
#include "common/widgets/my_group/my_group.h"
#include "common/widgets/my_group/my_group_peer_view.h"
#include "common/widgets/peers_view/peer_tab_views.h"
#include "common/widgets/peers_view/shown_peers_model.h"
#include "models/group_model/group_model.h"
#include "models/peer_model/peers.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/user_model/user_model.h"
#include "peer_tabs_fixture.h"
#include "testing/model_signal_log.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using Kind = AccessibleItem::Kind;

UserPayload user(const QString& name, const QString& displayName = {}) {
  UserPayload made;
  made.name = name;
  made.displayName = displayName;
  return made;
}

Peer device(const QString& id, const QString& login, const QString& group) {
  Peer peer = Peer::withId(id);
  peer.loginName = login;
  peer.deviceGroupName = group;
  return peer;
}

QStringList texts(const QList<AccessibleItem>& items) {
  QStringList shown;
  for (const AccessibleItem& item : items) {
    shown << (item.kind == Kind::deviceGroup ? u"g:"_s : u"u:"_s) + item.text + (item.isMe ? u" (me)"_s : QString());
  }
  return shown;
}

const QList<DeviceGroupPayload> kGroups{{u"Sales-EU"_s}, {u"ops"_s}};
const QList<UserPayload> kUsers{user(u"ana"_s, u"Ana"_s), user(u"u1"_s, u"Sam"_s), user(u"u2"_s, u"Sam"_s),
                                user(u"Sam"_s, u"  "_s), user(u"ops"_s), user(u"bo"_s, u"Salesman"_s)};

TEST(AccessibleItemsTest, GroupsThenUsersLabelledAndTellingSharedLabelsApart) {
  struct Case {
    QString search;
    QStringList shown;
  };
  const Case cases[] = {
      {{},
       {u"g:Sales-EU"_s, u"g:ops"_s, u"u:Ana (me)"_s, u"u:Sam (@u1)"_s, u"u:Sam (@u2)"_s, u"u:Sam"_s, u"u:ops"_s,
        u"u:Salesman"_s}},
      // By a group's name, a user's name or label, in any case.
      {u"SALES"_s, {u"g:Sales-EU"_s, u"u:Salesman"_s}},
      {u"sam"_s, {u"u:Sam (@u1)"_s, u"u:Sam (@u2)"_s, u"u:Sam"_s}},
      // Alone under its label a user shows it without a handle.
      {u"u1"_s, {u"u:Sam"_s}},
      {u"nobody"_s, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(accessibleItems(kGroups, kUsers, c.search, u"ana"_s)), c.shown) << c.search.toStdString();
  const QList<AccessibleItem> all = accessibleItems(kGroups, kUsers, {}, u"ana"_s);
  EXPECT_EQ(all[2].initial(), u"A"_s);
  EXPECT_EQ(all[2].circleColor().alpha(), 175);
}

TEST(AccessibleItemsTest, AClickChoosesTheRowOrClearsTheChosenOneTellingKindsApart) {
  const AccessibleItem opsGroup{Kind::deviceGroup, u"ops"_s, u"ops"_s, false};
  const AccessibleItem opsUser{Kind::user, u"ops"_s, u"ops"_s, false};
  struct Case {
    AccessibleItem clicked;
    AccessibleSelection before;
    AccessibleSelection after;
  };
  const Case cases[] = {
      {opsGroup, {}, {u"ops"_s, true}},
      {opsGroup, {u"ops"_s, true}, {QString(), true}},
      {opsUser, {u"ops"_s, false}, {QString(), false}},
      // The user ops is chosen: the group of the same name becomes the choice.
      {opsGroup, {u"ops"_s, false}, {u"ops"_s, true}},
      {opsUser, {u"ops"_s, true}, {u"ops"_s, false}},
  };
  for (const Case& c : cases) {
    const AccessibleSelection after = clickedSelection(c.clicked, c.before);
    EXPECT_EQ(after.name, c.after.name);
    EXPECT_EQ(after.isDeviceGroup, c.after.isDeviceGroup);
  }
  EXPECT_TRUE(isHighlighted(opsGroup, {u"ops"_s, true}));
  EXPECT_FALSE(isHighlighted(opsUser, {u"ops"_s, true}));
}

TEST(AccessibleItemsTest, TheDevicesFollowTheSearchAndTheChoice) {
  const QList<Peer> devices{device(u"1"_s, u"bo"_s, u"ops"_s), device(u"2"_s, u"ana"_s, u"Sales-EU"_s),
                            device(u"3"_s, u"stranger"_s, u"Elsewhere"_s), device(u"4"_s, u"u1"_s, QString())};
  struct Case {
    QString search;
    AccessibleSelection selection;
    QStringList listed;
  };
  const Case cases[] = {
      {{}, {}, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}},
      // A user's label or a group's name; a device of no listed user and group goes.
      {u"sales"_s, {}, {u"1"_s, u"2"_s}},
      {u"sam"_s, {}, {u"4"_s}},
      {u"x"_s, {}, {}},
      {{}, {u"ops"_s, true}, {u"1"_s}},
      {{}, {u"ana"_s, false}, {u"2"_s}},
      {u"sales"_s, {u"Sales-EU"_s, true}, {u"2"_s}},
  };
  for (const Case& c : cases) {
    QStringList listed;
    for (const Peer& peer : devices) {
      if (myGroupPeerFilter(peer, kGroups, kUsers, c.search, c.selection)) listed << peer.id;
    }
    EXPECT_EQ(listed, c.listed) << c.search.toStdString() << " " << c.selection.name.toStdString();
  }
}

TEST(AccessibleItemsTest, TheRowsModelReportsOnlyWhatChanged) {
  AccessibleItemsModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ModelSignalLog log(model);
  model.setItems(accessibleItems(kGroups, kUsers, {}, u"ana"_s));
  EXPECT_EQ(log.take(), QStringList{u"insert 0..7"_s});
  model.setItems(accessibleItems(kGroups, kUsers, {}, u"ana"_s));
  EXPECT_TRUE(log.take().isEmpty());
  model.setItems(accessibleItems(kGroups, kUsers, u"sales"_s, u"ana"_s));
  EXPECT_EQ(log.take(), (QStringList{u"change 1 all"_s, u"remove 2..7"_s}));
  EXPECT_EQ(model.data(model.index(1, 0), AccessibleItemsModel::textRole).toString(), u"Salesman"_s);
}

class MyGroupTest : public PeerTabsTest {
 protected:
  void SetUp() override {
    PeerTabsTest::SetUp();
    host->show();
  }
  void TearDown() override {
    tab.reset();
    PeerTabsTest::TearDown();
  }
  GroupModel& group() { return models().group; }
  // The window's group model as its cache leaves it for the token "tok".
  void loadGroups() {
    auto token = settle(bridge.mainSetLocalOption(u"access_token"_s, u"tok"_s));
    ASSERT_TRUE(pumpUntil([&] { return token->done; }));
    nlohmann::ordered_json cache{{"access_token", "tok"},
                                 {"device_groups", {{{"name", "Sales"}}, {{"name", "ops"}}}},
                                 {"users",
                                  {{{"name", "ana"}, {"display_name", "Ana"}},
                                   {{"name", "sam1"}, {"display_name", "Sam"}},
                                   {{"name", "ops"}, {"display_name", ""}}}},
                                 {"peers",
                                  {{{"id", "1"}, {"login_name", "sam1"}, {"device_group_name", "Sales"}},
                                   {{"id", "2"}, {"login_name", "ops"}, {"device_group_name", "ops"}},
                                   {{"id", "3"}, {"login_name", "ana"}, {"device_group_name", ""}}}}};
    queueAnswer("main_load_group", cache.dump());
    auto loaded = settle(group().loadCache());
    ASSERT_TRUE(pumpUntil([&] { return loaded->done; }));
    group().peersModel().loadPeers({{u"name"_s, u"load_group_peers"_s}});
  }
  MyGroup& make() {
    if (!globalFFI(*context)) initGlobalFFI(*context);
    std::shared_ptr<FFI> global = globalFFI(*context);
    GlobalModels& m = models();
    PeerTabViews::Setup setup{{global->recentPeersModel(), global->favoritePeersModel(), global->lanPeersModel(),
                               m.ab.peersModel(), m.group.peersModel()},
                              {},
                              {}};
    views = std::make_unique<PeerTabViews>(*context, std::move(setup));
    MyGroup::Setup groupSetup;
    groupSetup.makePeersView = [this](QWidget* parent) -> PeersView* {
      return new MyGroupPeerView(views->viewSetup(PeerTabIndex::group), group(), parent);
    };
    tab = std::make_unique<MyGroup>(*context, std::move(groupSetup), host.get());
    tab->resize(900, 500);
    tab->show();
    return *tab;
  }
  QStringList listed() {
    QStringList ids;
    if (tab->peersView() == nullptr) return ids;
    for (const Peer& peer : tab->peersView()->shownModel().peers()) ids << peer.id;
    ids.sort();
    return ids;
  }
  AccessibleItemButton* button(const QString& name) {
    for (AccessibleItemButton* row : tab->itemButtons()) {
      if (row->accessibleName() == name) return row;
    }
    return nullptr;
  }

  std::unique_ptr<PeerTabViews> views;
  std::unique_ptr<MyGroup> tab;
};

TEST_F(MyGroupTest, ThePageFollowsTheLoginTheNetworkAndTheLoading) {
  MyGroup& shown = make();
  EXPECT_EQ(shown.page(), MyGroup::Page::login);
  logIn();
  group().groupLoading.set(true);
  EXPECT_EQ(shown.page(), MyGroup::Page::loading);
  group().groupLoading.set(false);
  EXPECT_EQ(shown.page(), MyGroup::Page::groups);
  ASSERT_NE(shown.peersView(), nullptr);
  group().groupLoadError.set(u"HTTP 500"_s);
  EXPECT_TRUE(shown.errorBanner()->isShown());
  shown.errorBanner()->closeMark()->setFocus();
  QTest::mouseClick(shown.errorBanner()->closeMark(), Qt::LeftButton);
  EXPECT_TRUE(group().groupLoadError.value().isEmpty());
  models().user.networkError.set(u"offline"_s);
  EXPECT_EQ(shown.page(), MyGroup::Page::networkError);
  EXPECT_EQ(shown.peersView(), nullptr) << "the devices go with their page";
}

TEST_F(MyGroupTest, ClicksAndTheSearchNarrowTheDevices) {
  logIn();
  loadGroups();
  MyGroup& shown = make();
  QCoreApplication::processEvents();
  QStringList names;
  for (AccessibleItemButton* row : shown.itemButtons()) names << row->accessibleName();
  EXPECT_EQ(names, (QStringList{u"Sales"_s, u"ops"_s, u"Ana Me"_s, u"Sam"_s, u"ops"_s}));
  EXPECT_EQ(listed(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

  QTest::mouseClick(button(u"Sales"_s), Qt::LeftButton);
  EXPECT_EQ(listed(), QStringList{u"1"_s});
  EXPECT_TRUE(button(u"Sales"_s)->highlighted());
  QTest::mouseClick(button(u"Sales"_s), Qt::LeftButton);
  EXPECT_EQ(listed(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

  // The user ops chosen, then the group ops: the group is the choice.
  AccessibleItemButton* opsUser = shown.itemButtons()[4];
  AccessibleItemButton* opsGroup = shown.itemButtons()[1];
  QTest::mouseClick(opsUser, Qt::LeftButton);
  QTest::mouseClick(opsGroup, Qt::LeftButton);
  EXPECT_TRUE(group().isSelectedDeviceGroup.value());
  EXPECT_EQ(group().selectedAccessibleItemName.value(), u"ops"_s);
  EXPECT_TRUE(opsGroup->highlighted());
  EXPECT_FALSE(opsUser->highlighted());

  // Typing drops the choice; the search outlives the tab.
  QTest::keyClicks(shown.searchField(), u"sam"_s);
  EXPECT_TRUE(group().selectedAccessibleItemName.value().isEmpty());
  EXPECT_EQ(shown.itemButtons().size(), 1);
  EXPECT_EQ(listed(), QStringList{u"1"_s});
  tab.reset();
  MyGroup& again = make();
  EXPECT_EQ(again.searchField()->text(), u"sam"_s);
  EXPECT_EQ(again.itemButtons().size(), 1);
}

TEST_F(MyGroupTest, UprightTheListIsAsHighAsItsRows) {
  logIn();
  loadGroups();
  if (!globalFFI(*context)) initGlobalFFI(*context);
  MyGroup::Setup setup;
  setup.portrait = true;
  tab = std::make_unique<MyGroup>(*context, std::move(setup), host.get());
  tab->show();
  const int row = tab->itemButtons().front()->sizeHint().height();
  const int limit = std::max(tab->screen()->geometry().height() / 6, 100);
  EXPECT_EQ(tab->list()->height(), std::min(5 * row, limit)) << "at most a sixth of the screen";
  QTest::keyClicks(tab->searchField(), u"sam"_s);
  EXPECT_EQ(tab->list()->height(), row) << "as high as its rows";
  EXPECT_GT(tab->panel()->width(), MyGroup::kPanelWidth) << "across the tab";
}

}  // namespace
}  // namespace marovane::ui::testing
