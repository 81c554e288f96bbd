#include "models/tab_controller/desktop_tab_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "testing/model_signal_log.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using namespace std::chrono_literals;

TabInfo tab(const char* key, QWidget* page = nullptr) {
  TabInfo info;
  info.key = QString::fromLatin1(key);
  info.label = info.key;
  info.page = page;
  return info;
}

class DesktopTabControllerTest : public ::testing::Test {
 protected:
  DesktopTabControllerTest() {
    controller.onSelected = [this](const QString& key) { selections.push_back(key); };
    controller.onRemoved = [this](int index, const QString& key) { removals.emplace_back(index, key); };
  }

  void addTabs(std::initializer_list<const char*> keys) {
    for (const char* key : keys) controller.add(tab(key));
  }
  QStringList keys() const {
    QStringList result;
    for (const auto& info : controller.state().tabs) result << info.key;
    return result;
  }
  QString selectedKey() const {
    const auto& state = controller.state();
    return state.selected < state.tabs.size() ? state.tabs[state.selected].key : QString();
  }

  testing::ManualClock time;
  DesktopTabController controller{DesktopTabType::remoteScreen, false, time.clock()};
  QStringList selections;
  std::vector<std::pair<int, QString>> removals;
};

struct RemoveCase {
  const char* selected;
  const char* removed;
  const char* nowSelected;
};

TEST_F(DesktopTabControllerTest, RemovingATabSelectsByTheNeighbourRule) {
  const RemoveCase cases[] = {
      {"C", "C", "A"},  // the selected tab in the middle goes back to the first tab
      {"B", "D", "A"},  // the last tab moves the selection one to the left of the selected one
      {"B", "A", "B"},  // a tab before the selection keeps the selected tab
      {"B", "C", "A"},  // a tab after the selection (not the last) goes back to the first
      {"D", "D", "C"}, {"A", "A", "B"},
  };
  for (const auto& c : cases) {
    controller.clear();
    addTabs({"A", "B", "C", "D"});
    ASSERT_TRUE(controller.jumpToByKey(QString::fromLatin1(c.selected)));
    selections.clear();
    removals.clear();
    const int index = int(keys().indexOf(QString::fromLatin1(c.removed)));
    controller.remove(index);
    EXPECT_EQ(selectedKey(), QString::fromLatin1(c.nowSelected))
        << c.selected << " selected, " << c.removed << " removed";
    EXPECT_EQ(selections, QStringList{QString::fromLatin1(c.nowSelected)}) << c.selected << "/" << c.removed;
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0], std::make_pair(index, QString::fromLatin1(c.removed)));
    EXPECT_EQ(controller.state().scrollController.itemCount(), 3);
  }
}

TEST_F(DesktopTabControllerTest, RemovingTheOnlyTabReportsTheRemovalButNoSelection) {
  addTabs({"A"});
  controller.remove(0);
  EXPECT_EQ(controller.length(), 0);
  EXPECT_EQ(controller.state().selected, 0);
  EXPECT_TRUE(selections.isEmpty());
  EXPECT_EQ(removals, (std::vector<std::pair<int, QString>>{{0, QStringLiteral("A")}}));
}

TEST_F(DesktopTabControllerTest, OutOfRangeIndexesAndUnknownKeysChangeNothing) {
  addTabs({"A", "B"});
  testing::ModelSignalLog changes(*controller.model());
  controller.remove(-1);
  controller.remove(2);
  controller.closeBy(QStringLiteral("Z"));
  EXPECT_FALSE(controller.jumpTo(-1));
  EXPECT_FALSE(controller.jumpToByKey(QStringLiteral("Z")));
  EXPECT_EQ(keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_FALSE(controller.move(0, 2));
  EXPECT_FALSE(controller.move(1, 1));
  EXPECT_EQ(selectedKey(), QStringLiteral("B"));
  EXPECT_TRUE(changes.take().isEmpty());
  EXPECT_TRUE(removals.empty());
}

TEST_F(DesktopTabControllerTest, AddingAnExistingKeySelectsTheKeptTabQuietly) {
  QWidget first;
  QWidget second;
  TabInfo original = tab("A", &first);
  original.label = QStringLiteral("first");
  controller.add(original);
  controller.add(tab("B"));
  TabInfo again = tab("A", &second);
  again.label = QStringLiteral("second");
  controller.add(again);
  EXPECT_EQ(controller.length(), 2);
  EXPECT_EQ(controller.state().selected, 0);
  EXPECT_EQ(controller.state().tabs[0].label, QStringLiteral("first"));
  EXPECT_EQ(controller.widget(QStringLiteral("A")), &first);
  EXPECT_EQ(controller.widget(QStringLiteral("Z")), nullptr);
  EXPECT_TRUE(selections.isEmpty()) << "adding never reports the selection in an ordinary build";
}

TEST_F(DesktopTabControllerTest, IncomingOrOutgoingOnlyBuildsReportEverySelection) {
  DesktopTabController onlyOneWay(DesktopTabType::cm, true, time.clock());
  QStringList reported;
  onlyOneWay.onSelected = [&reported](const QString& key) { reported << key; };
  onlyOneWay.add(tab("1"));
  onlyOneWay.add(tab("2"));
  onlyOneWay.add(tab("1"));
  EXPECT_EQ(reported, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));
}

TEST_F(DesktopTabControllerTest, CloseByWithoutKeyClosesTheSelectedTab) {
  addTabs({"A", "B", "C"});
  controller.jumpTo(1);
  controller.closeBy();
  EXPECT_EQ(keys(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
  controller.closeBy(QStringLiteral("C"));
  EXPECT_EQ(keys(), QStringList{QStringLiteral("A")});
}

TEST_F(DesktopTabControllerTest, ClearDropsTheTabsWithoutCallbacks) {
  addTabs({"A", "B"});
  QSignalSpy removed(controller.model(), &QAbstractItemModel::rowsRemoved);
  controller.clear();
  EXPECT_EQ(controller.length(), 0);
  EXPECT_EQ(controller.state().selected, 1) << "the selection is left as it was";
  ASSERT_EQ(removed.count(), 1) << "one removal of every row";
  EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
  EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
  EXPECT_TRUE(removals.empty());
  EXPECT_TRUE(selections.isEmpty());
}

class DisplayPage : public QWidget, public SessionDisplayPage {
 public:
  DisplayPage(bool camera, int display) : camera_(camera), display_(display) {}
  bool isCameraPage() const override { return camera_; }
  int currentDisplay() const override { return display_; }

 private:
  bool camera_;
  int display_;
};

TEST_F(DesktopTabControllerTest, JumpingByKeyAndDisplayFindsThePageShowingIt) {
  DisplayPage firstScreen(false, 0);
  DisplayPage secondScreen(false, 1);
  DisplayPage camera(true, 1);
  QWidget plain;
  controller.add(tab("peer", &firstScreen));
  controller.add(tab("other", &plain));
  controller.add(tab("peer", &secondScreen));  // same key: kept out
  EXPECT_FALSE(controller.jumpToByKeyAndDisplay(QStringLiteral("peer"), 1));

  DesktopTabController windows(DesktopTabType::remoteScreen, false, time.clock());
  QStringList reported;
  windows.onSelected = [&reported](const QString& key) { reported << key; };
  TabInfo a = tab("peer", &firstScreen);
  TabInfo b = tab("cam", &camera);
  windows.add(a);
  windows.add(b);
  EXPECT_TRUE(windows.jumpToByKeyAndDisplay(QStringLiteral("peer"), 0));
  EXPECT_EQ(windows.state().selected, 0);
  EXPECT_EQ(reported, QStringList{QStringLiteral("peer")});
  EXPECT_FALSE(windows.jumpToByKeyAndDisplay(QStringLiteral("cam"), 1)) << "a camera page only when asked for one";
  EXPECT_TRUE(windows.jumpToByKeyAndDisplay(QStringLiteral("cam"), 1, true));
  EXPECT_EQ(windows.state().selected, 1);
}

TEST_F(DesktopTabControllerTest, TheViewsFollowTheSelection100MsLater) {
  auto& state = controller.state();
  state.pageController.attach();
  state.scrollController.attach(300, 900);  // four tabs of 300 each, 300 visible
  addTabs({"A", "B", "C", "D"});
  controller.jumpTo(3);
  EXPECT_EQ(state.pageController.page(), 0);
  time.advance(99ms);
  EXPECT_EQ(state.pageController.page(), 0);
  time.advance(1ms);
  EXPECT_EQ(state.pageController.page(), 3);
  EXPECT_EQ(state.scrollController.offset(), 900);
  controller.jumpTo(1);
  controller.jumpTo(2);
  time.advance(100ms);
  EXPECT_EQ(state.pageController.page(), 2) << "both steps run, the later last";
  EXPECT_EQ(state.scrollController.offset(), 600);
}

TEST(TabHelpersTest, TypeNamesAndHomePage) {
  EXPECT_EQ(toString(DesktopTabType::remoteScreen), QStringLiteral("DesktopTabType.remoteScreen"));
  EXPECT_EQ(toString(DesktopTabType::cm), QStringLiteral("DesktopTabType.cm"));
  EXPECT_FALSE(isInHomePage(nullptr));
  testing::ManualClock time;
  DesktopTabController mainTabs(DesktopTabType::main, false, time.clock());
  mainTabs.add(tab("Home"));
  mainTabs.add(tab("Settings"));
  EXPECT_FALSE(isInHomePage(&mainTabs));
  mainTabs.jumpTo(0);
  EXPECT_TRUE(isInHomePage(&mainTabs));
}

}  // namespace
}  // namespace marovane::ui
