// The peer tabs' state: what stored options make of the tabs, showing, hiding and moving tabs,
// the multi-selection with and without Shift, and when listeners hear of it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <map>

#include "models/peer_tab_model/peer_tab_model.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;
using Store = std::map<std::string, std::string>;

struct Options {
  Store ui;
  Store local;
  bool disableAb = false;
  bool disableAccount = false;
  bool disableGroupPanel = false;
};

Options stored(Store ui, Store local = {}) { return Options{std::move(ui), std::move(local)}; }
Options switchedOff(bool ab, bool account, bool groupPanel) { return Options{{}, {}, ab, account, groupPanel}; }

PeerTabEnvironment environment(Options& options) {
  PeerTabEnvironment env;
  env.getLocalUiOption = [&options](const QString& k) { return QString::fromStdString(options.ui[k.toStdString()]); };
  env.setLocalUiOption = [&options](const QString& k, const QString& v) { options.ui[k.toStdString()] = v.toStdString(); };
  env.getLocalOption = [&options](const QString& k) { return QString::fromStdString(options.local[k.toStdString()]); };
  env.isDisableAb = [&options] { return options.disableAb; };
  env.isDisableAccount = [&options] { return options.disableAccount; };
  env.isDisableGroupPanel = [&options] { return options.disableGroupPanel; };
  env.translate = [](const QString& text) { return u"<%1>"_s.arg(text); };
  return env;
}

using Flags = std::array<bool, kPeerTabCount>;
using Order = std::array<int, kPeerTabCount>;

TEST(PeerTabModel, StoredOptionsSettleTheTabs) {
  struct Case {
    const char* name;
    Options options;
    Flags enabled;
    Flags visible;
    Order order;
    int current;
  };
  const Flags all{true, true, true, true, true};
  const Order natural{0, 1, 2, 3, 4};
  const Case cases[] = {
      {"nothing stored", Options{}, all, all, natural, 0},
      {"a non-boolean entry stays shown",
       stored({{"peer-tab-visible", R"([false,"x",true,true,true])"}}),
       all,
       {false, true, true, true, true},
       natural,
       1},
      {"a list of another length changes nothing", stored({{"peer-tab-visible", "[false,false]"}}), all, all, natural, 0},
      {"visibility that is no list", stored({{"peer-tab-visible", "{\"a\":1}"}}), all, all, natural, 0},
      {"visibility that is no JSON", stored({{"peer-tab-visible", "[tru"}}), all, all, natural, 0},
      {"a stored order", stored({{"peer-tab-order", "[4,3,2,1,0]"}}), all, all, {4, 3, 2, 1, 0}, 0},
      {"an order repeating a tab", stored({{"peer-tab-order", "[0,1,2,3,3]"}}), all, all, natural, 0},
      {"an order of four tabs", stored({{"peer-tab-order", "[3,2,1,0]"}}), all, all, natural, 0},
      {"an order that is no JSON", stored({{"peer-tab-order", "[3,"}}), all, all, natural, 0},
      {"a stored tab", stored({{"peer-tab-index", "3"}}), all, all, natural, 3},
      {"a tab out of range", stored({{"peer-tab-index", "7"}}), all, all, natural, 0},
      {"a tab that is no number", stored({{"peer-tab-index", "x"}}), all, all, natural, 0},
      {"out of range with tab 0 hidden and a stored order",
       stored({{"peer-tab-index", "7"}, {"peer-tab-visible", "[false,true,true,true,true]"}, {"peer-tab-order", "[3,0,1,2,4]"}}),
       all,
       {false, true, true, true, true},
       {3, 0, 1, 2, 4},
       3},
      {"discovery switched off", stored({{"peer-tab-index", "2"}}, {{"disable-discovery-panel", "Y"}}),
       {true, true, false, true, true}, all, natural, 0},
      {"no account", switchedOff(false, true, false), {true, true, true, false, false}, all, natural, 0},
      {"no address book", switchedOff(true, false, false), {true, true, true, false, true}, all, natural, 0},
      {"no group panel", switchedOff(false, false, true), {true, true, true, true, false}, all, natural, 0},
  };
  for (const Case& c : cases) {
    Options options = c.options;
    PeerTabModel model(environment(options));
    EXPECT_EQ(model.tabEnabled(), c.enabled) << c.name;
    EXPECT_EQ(model.tabVisible(), c.visible) << c.name;
    EXPECT_EQ(model.tabOrder(), c.order) << c.name;
    EXPECT_EQ(model.currentTab(), c.current) << c.name;
    EXPECT_FALSE(model.multiSelectionMode()) << c.name;
    EXPECT_TRUE(model.lastId().isEmpty()) << c.name;
  }
}

TEST(PeerTabModel, ShowingAndHidingTabsMovesTheCurrentOneAndIsStored) {
  Options options;
  options.local["disable-discovery-panel"] = "Y";
  options.ui["peer-tab-index"] = "1";
  PeerTabModel model(environment(options));
  QSignalSpy changed(&model, &PeerTabModel::changed);

  model.setTabVisible(5, false);
  model.setTabVisible(0, true);  // already shown
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(options.ui["peer-tab-visible"].empty());

  model.setTabVisible(1, false);  // the current one: the first shown in display order follows
  EXPECT_EQ(model.currentTab(), 0);
  EXPECT_EQ(options.ui["peer-tab-visible"], "[true,false,true,true,true]");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model.visibleEnabledOrderedIndexs(), (QList<int>{0, 3, 4}));

  for (int tab : {0, 3, 4}) model.setTabVisible(tab, false);
  EXPECT_TRUE(model.visibleEnabledOrderedIndexs().isEmpty());
  EXPECT_EQ(model.currentTab(), 4) << "with nothing shown the current tab stays";

  model.setTabVisible(3, true);  // the only shown tab becomes current
  EXPECT_EQ(model.currentTab(), 3);
  model.setTabVisible(1, true);  // another one besides it does not
  EXPECT_EQ(model.currentTab(), 3);
  EXPECT_EQ(options.ui["peer-tab-visible"], "[false,true,true,true,false]");
  EXPECT_EQ(changed.count(), 6);

  model.setCurrentTab(3);
  EXPECT_EQ(changed.count(), 6);
  model.setCurrentTab(1);
  EXPECT_EQ(changed.count(), 7);
  EXPECT_EQ(options.ui["peer-tab-index"], "1") << "choosing a tab is stored by the tab bar, not the model";
}

TEST(PeerTabModel, ReorderMovesAmongTheShownTabs) {
  struct Case {
    const char* name;
    const char* visible;
    int from;
    int to;
    Order order;
    bool stored;
  };
  const Case cases[] = {
      {"backward past a hidden tab", "[true,true,false,true,true]", 3, 1, {0, 4, 1, 2, 3}, true},
      {"forward lands after the target", "[true,true,false,true,true]", 0, 3, {1, 2, 3, 0, 4}, true},
      {"to the end", "[true,true,true,true,true]", 1, 5, {0, 2, 3, 4, 1}, true},
      {"onto itself", "[true,true,true,true,true]", 2, 3, {0, 1, 2, 3, 4}, true},
      {"from outside the shown tabs", "[true,true,false,true,true]", 4, 0, {0, 1, 2, 3, 4}, false},
      {"to beyond the end", "[true,true,false,true,true]", 0, 5, {0, 1, 2, 3, 4}, false},
      {"from a negative position", "[true,true,true,true,true]", -1, 0, {0, 1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    Options options;
    options.ui["peer-tab-visible"] = c.visible;
    PeerTabModel model(environment(options));
    QSignalSpy changed(&model, &PeerTabModel::changed);
    model.reorder(c.from, c.to);
    EXPECT_EQ(model.tabOrder(), c.order) << c.name;
    EXPECT_EQ(changed.count(), c.stored ? 1 : 0) << c.name;
    if (c.stored) {
      EXPECT_EQ(options.ui["peer-tab-order"], nlohmann::json(c.order).dump()) << c.name;
    } else {
      EXPECT_TRUE(options.ui["peer-tab-order"].empty()) << c.name;
    }
  }
}

TEST(PeerTabModel, TabTooltipsAreTranslatedNames) {
  Options options;
  PeerTabModel model(environment(options));
  EXPECT_EQ(model.tabTooltip(0), u"<Recent sessions>"_s);
  EXPECT_EQ(model.tabTooltip(4), u"<Accessible devices>"_s);
  EXPECT_EQ(model.tabTooltip(5), u"5"_s);
  EXPECT_EQ(model.tabTooltip(-1), u"-1"_s);
}

class PeerTabSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"a", "b", "c", "d", "e"}) shown.append(Peer::withId(QString::fromLatin1(id)));
    model.setCurrentTabCachedPeers(shown);
    QCoreApplication::processEvents();
    model.setMultiSelectionMode(true);
  }
  QStringList selectedIds() const {
    QStringList ids;
    for (const Peer& peer : model.selectedPeers()) ids.append(peer.id);
    return ids;
  }
  void click(const char* id, bool shift = false) {
    model.setShiftDown(shift);
    model.select(Peer::withId(QString::fromLatin1(id)));
  }
  Options options;
  PeerTabModel model{environment(options)};
  QList<Peer> shown;
};

TEST_F(PeerTabSelection, ClicksToggleAndShiftWorksARange) {
  click("c");
  click("a", true);  // a..c, whichever way it was clicked: what is missing, in range order
  EXPECT_EQ(selectedIds(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
  click("e");  // a plain click toggles one
  click("d", true);
  EXPECT_EQ(selectedIds(), (QStringList{u"c"_s, u"a"_s, u"b"_s, u"e"_s, u"d"_s}));
  click("e");
  EXPECT_EQ(selectedIds(), (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s}));
  click("b", true);  // b was selected: all of b..e go, though e was not selected
  EXPECT_EQ(selectedIds(), QStringList{u"a"_s});
  EXPECT_EQ(model.lastId(), u"b"_s);
  EXPECT_TRUE(model.isPeerSelected(u"a"_s));
  EXPECT_FALSE(model.isPeerSelected(u"c"_s));
}

TEST_F(PeerTabSelection, ShiftWithoutAShownAnchorTogglesOnlyTheClickedPeer) {
  click("c", true);  // no earlier click
  EXPECT_EQ(selectedIds(), QStringList{u"c"_s});
  click("z");  // not shown: it is the anchor, but has no place in the list
  click("e", true);
  EXPECT_EQ(selectedIds(), (QStringList{u"c"_s, u"z"_s, u"e"_s}));
}

TEST_F(PeerTabSelection, LeavingTheModeForgetsTheSelection) {
  QSignalSpy changed(&model, &PeerTabModel::changed);
  model.selectAll();
  EXPECT_EQ(model.selectedPeers(), shown);
  click("b");
  model.setMultiSelectionMode(false);
  EXPECT_TRUE(model.selectedPeers().isEmpty());
  EXPECT_TRUE(model.lastId().isEmpty());
  click("a");  // outside the mode a click selects nothing
  EXPECT_TRUE(model.selectedPeers().isEmpty());
  EXPECT_EQ(changed.count(), 3);
}

TEST(PeerTabModel, ShiftIsHeardOnlyInMultiSelection) {
  Options options;
  PeerTabModel model(environment(options));
  QSignalSpy changed(&model, &PeerTabModel::changed);
  model.setShiftDown(true);
  EXPECT_TRUE(model.isShiftDown());
  EXPECT_EQ(changed.count(), 0);
  model.setMultiSelectionMode(true);
  model.setShiftDown(true);  // unchanged: nothing to tell
  model.setShiftDown(false);
  EXPECT_EQ(changed.count(), 2);
}

TEST(PeerTabModel, ShownPeersLandOnTheNextTurnAndTellOnlyEmptiness) {
  Options options;
  PeerTabModel model(environment(options));
  QSignalSpy changed(&model, &PeerTabModel::changed);
  const QList<Peer> one{Peer::withId(u"1"_s)};
  const QList<Peer> two{Peer::withId(u"1"_s), Peer::withId(u"2"_s)};
  model.setCurrentTabCachedPeers(one);
  EXPECT_TRUE(model.currentTabCachedPeers().isEmpty()) << "not during the call";
  QCoreApplication::processEvents();
  EXPECT_EQ(model.currentTabCachedPeers(), one);
  EXPECT_EQ(changed.count(), 1);
  model.setCurrentTabCachedPeers(two);
  QCoreApplication::processEvents();
  EXPECT_EQ(model.currentTabCachedPeers(), two);
  EXPECT_EQ(changed.count(), 1) << "non-empty to non-empty is silent";
  model.setCurrentTabCachedPeers({});
  model.setCurrentTabCachedPeers(one);  // the last call of one turn holds
  QCoreApplication::processEvents();
  EXPECT_EQ(model.currentTabCachedPeers(), one);
  EXPECT_EQ(changed.count(), 1);
  model.setCurrentTabCachedPeers({});
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 2);
}

TEST(PeerViewValues, StoredLayoutAndOrder) {
  const std::pair<const char*, std::optional<PeerUiType>> layouts[] = {
      {"", std::nullopt},          {"0", PeerUiType::grid}, {"1", PeerUiType::tile},
      {"2", PeerUiType::list},     {"9", PeerUiType::list}, {"-1", PeerUiType::list},
      {"list", std::nullopt},
  };
  for (const auto& [stored, layout] : layouts) EXPECT_EQ(peerUiTypeFromOption(QString::fromLatin1(stored)), layout) << stored;

  int reads = 0;
  PeerViewValues values([&reads](const QString& k) {
    ++reads;
    return k == u"peer-sorting"_s ? QStringLiteral("Username") : QString();
  });
  EXPECT_EQ(values.peerCardUiType.value(), static_cast<int>(PeerUiType::grid));
  EXPECT_FALSE(values.hideAbTagsPanel.value());
  EXPECT_EQ(reads, 0) << "the order is read on first use";
  EXPECT_EQ(values.peerSort().value(), u"Username"_s);
  values.peerSort().set(QStringLiteral("Status"));
  EXPECT_EQ(values.peerSort().value(), u"Status"_s);
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace marovane::ui
