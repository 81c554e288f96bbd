// The tab bar: which tabs it shows, its dividers and close buttons, and the drop-down of tabs
// scrolled out of view.

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <functional>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/view_elements/unread_badge.h"
#include "common/refresh_wrapper/window_reload.h"
#include "common/window_context/window_context.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "desktop/widgets/tabbar/action_icon.h"
#include "desktop/widgets/tabbar/add_button.h"
#include "desktop/widgets/tabbar/desktop_tab.h"
#include "desktop/widgets/tabbar/tab_bar_rules.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/tabbar/tab_dropdown_item.h"
#include "desktop/widgets/tabbar/tab_item.h"
#include "dialog_test_support.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "testing/fake_platform_plugins.h"
#include "models/state_global/state_global.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

TEST(TabBarRulesTest, VisibilityDropdownAndDividers) {
  struct Case {
    DesktopTabType type;
    int count;
    bool hideSingle;
    bool dropdown;
  };
  const Case cases[] = {
      {DesktopTabType::main, 1, true, false},         {DesktopTabType::main, 2, false, false},
      {DesktopTabType::install, 2, true, false},      {DesktopTabType::remoteScreen, 1, false, false},
      {DesktopTabType::remoteScreen, 2, false, true}, {DesktopTabType::cm, 3, false, true},
      {DesktopTabType::terminal, 5, false, false},    {DesktopTabType::portForward, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.type).toStdString() + " " + std::to_string(c.count));
    EXPECT_EQ(isHideSingleItem(c.type, c.count), c.hideSingle);
    EXPECT_EQ(showTabDropdown(c.type, c.count), c.dropdown);
  }
  EXPECT_FALSE(hasDividerAfter(1, 1));
  EXPECT_FALSE(hasDividerAfter(0, 1));
  EXPECT_TRUE(hasDividerAfter(2, 1));
  QStringList hidden{QStringLiteral("gone")};
  updateInvisibleTabKeys(hidden, QStringLiteral("a"), 0.5, {QStringLiteral("a"), QStringLiteral("b")});
  updateInvisibleTabKeys(hidden, QStringLiteral("a"), 0.74, {QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(hidden, QStringList{QStringLiteral("a")});
  updateInvisibleTabKeys(hidden, QStringLiteral("a"), 0.75, {QStringLiteral("a")});
  EXPECT_TRUE(hidden.isEmpty());
}

class DesktopTabTest : public StandinTest {
 protected:
  TabInfo tab(const QString& key, bool closable = true) {
    TabInfo info;
    info.key = key;
    info.label = QStringLiteral("Peer ") + key;
    info.closable = closable;
    info.page = new QWidget;
    return info;
  }
  WindowContext context{std::make_shared<FakePlatformPlugins>()};
};

TEST_F(DesktopTabTest, CloseButtonShowsOnHoverAndRemovesTheTab) {
  DesktopTabController controller(DesktopTabType::remoteScreen);
  DesktopTab bar(controller, context);
  controller.add(tab(QStringLiteral("1"), false));
  controller.add(tab(QStringLiteral("2")));
  controller.add(tab(QStringLiteral("3")));
  ASSERT_EQ(bar.tabItems().size(), 3);
  TabItem* fixed = bar.tabItems().at(0);
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(fixed, &enter);
  EXPECT_FALSE(fixed->closeButtonVisible());
  bar.show();
  TabItem* second = bar.tabItems().at(1);
  QCoreApplication::sendEvent(second, &enter);
  ASSERT_TRUE(second->closeButtonVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(second, &leave);
  EXPECT_FALSE(second->closeButtonVisible());
  QCoreApplication::sendEvent(second, &enter);
  second->closeButton()->click();
  EXPECT_EQ(controller.length(), 2);
  EXPECT_EQ(bar.tabItems().size(), 2);
}

TEST_F(DesktopTabTest, ATabsTrailingBadgeStandsRightOfItsLabelAsTheTabChanges) {
  auto count = std::make_shared<ObservableCount>(3);
  TabItem item(context.theme(), QStringLiteral("7"), false);
  item.setContent(QStringLiteral("Alice"), std::nullopt, {});
  UnreadBadge* badge = unreadMessageCountBuilder(count);
  item.setTrailing(badge);
  // The label's end: the leading room and the text, whether or not the tab was ever painted.
  const int labelEnd = 10 + QFontMetrics(item.font()).horizontalAdvance(QStringLiteral("Alice"));
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"laid out at its size", [&] { item.resize(item.sizeHint()); }},
      {"the badge hidden, then shown with a new count",
       [&] {
         count->set(std::nullopt);
         count->set(12);
         QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
         item.resize(item.sizeHint());
       }},
      {"the tab wider than it needs", [&] { item.resize(item.sizeHint() + QSize(40, 4)); }},
      {"the label longer", [&] {
         item.setContent(QStringLiteral("Alice Wonderland"), std::nullopt, {});
         item.resize(item.sizeHint());
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const int end = 10 + QFontMetrics(item.font()).horizontalAdvance(item.label());
    EXPECT_TRUE(badge->isShown());
    EXPECT_GE(badge->x(), std::max(labelEnd, end));
    EXPECT_LE(badge->geometry().right(), item.width());
    EXPECT_EQ(badge->y(), (item.height() - badge->height()) / 2);
  }
}

TEST_F(DesktopTabTest, HiddenTabsAreListedInTheDropdownOfSessionWindows) {
  for (DesktopTabType type : {DesktopTabType::remoteScreen, DesktopTabType::terminal}) {
    SCOPED_TRACE(toString(type).toStdString());
    DesktopTabController controller(type);
    DesktopTab bar(controller, context);
    bar.resize(78 + 10 + 27 + 3 * 110, 300);
    bar.show();
    for (int i = 1; i <= 5; ++i) controller.add(tab(QString::number(i)));
    controller.jumpTo(0);
    QCoreApplication::processEvents();
    if (type == DesktopTabType::terminal) {
      EXPECT_FALSE(bar.dropdownShown());
      continue;
    }
    ASSERT_TRUE(bar.dropdownShown());
    const QStringList items = bar.dropdownItemTexts();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.last().startsWith(QStringLiteral("5. Peer 5")));
    for (const QString& item : items) EXPECT_FALSE(item.startsWith(QStringLiteral("1. ")));
  }
}

TEST_F(DesktopTabTest, MainTabLabelsFollowALanguageChange) {
  DesktopTabController controller(DesktopTabType::main);
  QString language = QStringLiteral("en");
  DesktopTabOptions options;
  options.translate = [&language](const QString& text) -> QString { return language + QLatin1Char(':') + text; };
  auto* bar = new DesktopTab(controller, context, std::move(options));
  RefreshWrapper wrapper(context, bar);
  controller.add(tab(QStringLiteral("Home")));
  controller.add(tab(QStringLiteral("Settings")));
  ASSERT_EQ(bar->tabItems().size(), 2);
  TabItem* settings = bar->tabItems().at(1);
  EXPECT_EQ(settings->label(), QStringLiteral("en:Peer Settings"));
  language = QStringLiteral("de");
  reloadCurrentWindow(context);
  EXPECT_EQ(bar->tabItems().at(1), settings) << "the tab stays, only its text changes";
  EXPECT_EQ(settings->label(), QStringLiteral("de:Peer Settings"));
}

// The drop-down is the app's popup menu over the window: one 32-high row per hidden tab, a close
// icon on hover for tabs with their own close handler, and either press closes the menu.
TEST_F(DesktopTabTest, DropdownIsAPopupMenuWithCloseIconsOnHover) {
  DesktopTabController controller(DesktopTabType::remoteScreen);
  DesktopTab bar(controller, context);
  bar.resize(78 + 10 + 27 + 2 * 110, 300);
  bar.show();
  QStringList closed;
  for (int i = 1; i <= 5; ++i) {
    TabInfo info = tab(QString::number(i));
    if (i == 5) info.onCloseButton = [&closed] { closed << QStringLiteral("5"); };
    controller.add(info);
  }
  controller.jumpTo(0);
  QCoreApplication::processEvents();
  ASSERT_TRUE(bar.dropdownShown());
  const QStringList texts = bar.dropdownItemTexts();

  QPointer<PopupMenuRoute> menu = bar.openDropdown(bar.mapToGlobal(QPoint(200, 20)));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->parentWidget(), bar.window());
  QList<TabDropdownItem*> rows;
  for (QWidget* item : menu->panel()->items()) rows << qobject_cast<TabDropdownItem*>(item);
  ASSERT_EQ(rows.size(), texts.size());
  ASSERT_GE(rows.size(), 2);
  for (int i = 0; i < rows.size(); ++i) {
    ASSERT_NE(rows[i], nullptr);
    EXPECT_EQ(rows[i]->text(), texts[i]);
    EXPECT_EQ(rows[i]->height(), TabDropdownItem::kHeight);
  }
  TabDropdownItem* last = rows.last();
  ASSERT_NE(last->closeIcon(), nullptr);
  EXPECT_FALSE(last->closeIcon()->isVisible());
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(last, &enter);
  EXPECT_TRUE(last->closeIcon()->isVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(last, &leave);
  EXPECT_FALSE(last->closeIcon()->isVisible());
  EXPECT_EQ(rows.first()->closeIcon(), nullptr) << "no close handler, no icon";

  QCoreApplication::sendEvent(last, &enter);
  last->closeIcon()->click();
  EXPECT_EQ(closed, QStringList{QStringLiteral("5")});
  EXPECT_EQ(controller.state().selected, 0) << "closing a tab from the menu does not select it";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(menu);

  menu = bar.openDropdown(bar.mapToGlobal(QPoint(200, 20)));
  ASSERT_TRUE(menu);
  auto* first = qobject_cast<TabDropdownItem*>(menu->panel()->items().front());
  first->click();
  EXPECT_EQ(controller.state().tabs.at(controller.state().selected).key,
            first->text().section(QStringLiteral(". "), 0, 0));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(menu);
}

// The tab widgets by key in bar order, the selected one starred.
QString itemKeys(const DesktopTab& bar) {
  QString text;
  for (const TabItem* item : bar.tabItems()) {
    text += item->key() + (item->look().selected ? QStringLiteral("*") : QString());
  }
  return text;
}

struct BarStep {
  const char* what;
  std::function<void(DesktopTabController&)> run;
  const char* items;
  // Keys whose widget is new; every other key keeps the widget it had.
  QString created;
};

TEST_F(DesktopTabTest, TabWidgetsOutliveChangesToOtherTabs) {
  DesktopTabController controller(DesktopTabType::remoteScreen);
  DesktopTab bar(controller, context);
  bar.resize(800, 300);
  bar.show();
  for (const char* key : {"A", "B", "C"}) controller.add(tab(QString::fromLatin1(key)));
  QHash<QString, QPointer<TabItem>> widgets;
  for (TabItem* item : bar.tabItems()) widgets.insert(item->key(), item);

  const BarStep steps[] = {
      {"add", [this](DesktopTabController& c) { c.add(tab(QStringLiteral("D"))); }, "ABCD*", QStringLiteral("D")},
      {"select", [](DesktopTabController& c) { c.jumpTo(1); }, "AB*CD", {}},
      {"move", [](DesktopTabController& c) { c.move(0, 3); }, "B*CDA", {}},
      {"close", [](DesktopTabController& c) { c.closeBy(QStringLiteral("C")); }, "B*DA", {}},
      {"close the selected tab", [](DesktopTabController& c) { c.closeBy(); }, "D*A", {}},
  };
  for (const BarStep& step : steps) {
    step.run(controller);
    ASSERT_EQ(itemKeys(bar), QString::fromLatin1(step.items)) << step.what;
    for (int row = 0; row < bar.tabItems().size(); ++row) {
      TabItem* item = bar.tabItems().at(row);
      EXPECT_EQ(item->parentWidget()->layout()->indexOf(item), row) << step.what << ": strip order";
      if (step.created.contains(item->key())) {
        EXPECT_FALSE(widgets.contains(item->key())) << step.what << ": " << item->key().toStdString();
        widgets.insert(item->key(), item);
        continue;
      }
      EXPECT_EQ(widgets.value(item->key()).data(), item)
          << step.what << ": " << item->key().toStdString() << " was made afresh";
      // The look follows the row: the divider follows a tab unless it or the next one is selected.
      EXPECT_EQ(item->look().divider, hasDividerAfter(row, controller.state().selected))
          << step.what << " row " << row;
    }
  }
  // The strip shows the widgets in tab order, and the page view the selected tab's page.
  QCoreApplication::processEvents();
  const QList<TabItem*>& items = bar.tabItems();
  EXPECT_LT(items.at(0)->x(), items.at(1)->x());
  EXPECT_EQ(bar.pageView()->currentWidget(), controller.widget(QStringLiteral("D")));
  EXPECT_TRUE(items.at(0)->isVisible());
}

TEST_F(DesktopTabTest, TheMainBarShowsItsTabsFromTheSecondTabOn) {
  DesktopTabController controller(DesktopTabType::main);
  DesktopTab bar(controller, context);
  controller.add(tab(QStringLiteral("Home"), false));
  EXPECT_TRUE(bar.tabItems().isEmpty());
  controller.add(tab(QStringLiteral("Settings")));
  EXPECT_EQ(itemKeys(bar), QStringLiteral("HomeSettings*"));
  controller.closeBy(QStringLiteral("Settings"));
  EXPECT_TRUE(bar.tabItems().isEmpty());
  EXPECT_EQ(bar.pageView()->currentWidget(), controller.widget(QStringLiteral("Home")));
}

TEST_F(DesktopTabTest, BarIsGoneInFullScreen) {
  DesktopTabController controller(DesktopTabType::main);
  DesktopTab bar(controller, context);
  controller.add(tab(QStringLiteral("Home"), false));
  bar.show();
  EXPECT_TRUE(bar.tabItems().isEmpty());
  EXPECT_TRUE(bar.bar()->isVisible());
  context.stateGlobal().setFullscreen(true, false);
  EXPECT_FALSE(bar.bar()->isVisible());
}

// The session windows' "New Connection" button speaks the window's language, and the one chosen
// later once the window rebuilds.
class AddButtonTest : public StandinTest {
 protected:
  void TearDown() override {
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    mvtest_restart_core();
    StandinTest::TearDown();
  }
};

TEST_F(AddButtonTest, ItsTooltipFollowsTheLanguage) {
  QTemporaryDir folder;
  useStandinConfiguration(folder.path(), {{"languages", nlohmann::ordered_json::array({{{"code", "es"},
                                                                                      {"name", "Espanol"},
                                                                                      {"texts", {{"New Connection", "Nueva conexion"}}}}})}});
  ManualClock clock;
  std::unique_ptr<WindowContext> window = startedWindow(clock.clock());
  ASSERT_TRUE(window);
  auto* bar = new QWidget;
  ActionIcon* add = AddButton(*window, {}, bar);
  RefreshWrapper wrapper(*window, bar);
  EXPECT_EQ(add->toolTip(), QStringLiteral("New Connection"));

  auto chosen = settle(window->platformFFI().ffiBind().mainSetLocalOption(QStringLiteral("lang"), QStringLiteral("es")));
  ASSERT_TRUE(pumpUntil([&] { return chosen->done; }));
  reloadCurrentWindow(*window);
  EXPECT_EQ(add->toolTip(), QStringLiteral("Nueva conexion"));
}

}  // namespace
}  // namespace marovane::ui::testing
