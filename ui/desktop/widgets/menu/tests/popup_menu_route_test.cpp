#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QtTest/QTest>

#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;

// A shown 800 × 600 window that menus open over.
class PopupMenuRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(800, 600);
    window.show();
  }

  // The anchor point as distances from the window's four edges.
  QMarginsF at(double x, double y) const { return {x, y, window.width() - x, window.height() - y}; }

  PopupMenuRoute* openRoute() const { return window.findChild<PopupMenuRoute*>(); }

  std::vector<QWidget*> buttons(QStringList& chosen, int count, bool dismiss = true) {
    MenuEntries entries;
    for (int i = 0; i < count; ++i) {
      auto entry = std::make_shared<MenuEntryButton>(u"Item %1"_s.arg(i), [&chosen, i] { chosen << u"%1"_s.arg(i); });
      entry->dismissOnClicked = dismiss;
      entries.push_back(entry);
    }
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    return buildMenuItems(entries, {});
  }

  static void flush() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  MenuEntries entries_;  // outlives the window and the items in it
  QWidget window;
};

TEST_F(PopupMenuRouteTest, PlacesThePanelWithTheLayoutRule) {
  QStringList chosen;
  const std::vector<QWidget*> items = buttons(chosen, 3);
  showMenu(&window, items, at(100, 80), 8);
  PopupMenuRoute* route = openRoute();
  ASSERT_NE(route, nullptr);
  EXPECT_TRUE(route->isVisible());
  EXPECT_EQ(route->geometry(), window.rect());
  const QRect panel = route->panel()->geometry();
  EXPECT_EQ(panel.topLeft(), QPoint(100, 80));
  // Three 20 px items with 8 px above and below.
  EXPECT_EQ(panel.height(), 3 * 20 + 16);
  route->pop();
  flush();

  // Near the bottom-right corner the panel is pushed back inside the window.
  showMenu(&window, buttons(chosen, 3), at(790, 590), 8);
  route = openRoute();
  ASSERT_NE(route, nullptr);
  const QRect moved = route->panel()->geometry();
  EXPECT_EQ(moved.right() + 1, window.width());
  EXPECT_EQ(moved.bottom() + 1, window.height());
}

TEST_F(PopupMenuRouteTest, ItemPressRunsItsActionAndClosesWithoutValue) {
  QStringList chosen;
  const std::vector<QWidget*> items = buttons(chosen, 2);
  MenuFuture done = showMenu(&window, items, at(10, 10));
  EXPECT_FALSE(done.isDone());
  QTest::mouseClick(items[1], Qt::LeftButton);
  EXPECT_EQ(chosen, QStringList{u"1"_s});
  EXPECT_FALSE(openRoute()->isVisible());
  EXPECT_FALSE(done.isDone());  // completes once the route is gone, after the action returned
  flush();
  EXPECT_TRUE(done.isDone());
  EXPECT_FALSE(done.result().has_value());
}

TEST_F(PopupMenuRouteTest, ItemThatKeepsTheMenuOpenOnlyRunsItsAction) {
  QStringList chosen;
  const std::vector<QWidget*> items = buttons(chosen, 1, /*dismiss=*/false);
  MenuFuture done = showMenu(&window, items, at(10, 10));
  QTest::mouseClick(items[0], Qt::LeftButton);
  EXPECT_EQ(chosen, QStringList{u"0"_s});
  EXPECT_FALSE(done.isDone());
}

TEST_F(PopupMenuRouteTest, PressOutsideOrEscapeClosesAndPressInsideDoesNot) {
  QStringList chosen;
  MenuFuture first = showMenu(&window, buttons(chosen, 2), at(100, 100));
  PopupMenuRoute* route = openRoute();
  // The padding above the first item belongs to the menu.
  QTest::mouseClick(route->panel(), Qt::LeftButton, {}, QPoint(10, 3));
  EXPECT_FALSE(first.isDone());
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(600, 500));
  flush();
  EXPECT_TRUE(first.isDone());
  EXPECT_TRUE(chosen.isEmpty());

  MenuFuture second = showMenu(&window, buttons(chosen, 2), at(100, 100));
  QTest::keyClick(openRoute(), Qt::Key_Escape);
  flush();
  EXPECT_TRUE(second.isDone());
  EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(PopupMenuRouteTest, OwnerPlacedMenuClosesThroughItsOwner) {
  int dismissed = 0;
  QStringList chosen;
  auto* menu = new PopupMenu(buttons(chosen, 2), [&] { ++dismissed; }, &window);
  menu->show();
  QTest::mouseClick(menu->items()[0], Qt::LeftButton);
  EXPECT_EQ(chosen, QStringList{u"0"_s});
  EXPECT_EQ(dismissed, 1);
  ASSERT_EQ(menu->itemSizes().size(), 2u);
  EXPECT_EQ(menu->itemSizes()[0].height(), 20);
}

TEST_F(PopupMenuRouteTest, PlainItemWithoutPaddingGetsSixteenPixelsAside) {
  bool tapped = false;
  auto* item = new PopupMenuItem(new QWidget(), [&] { tapped = true; });
  EXPECT_EQ(item->layout()->contentsMargins(), QMargins(16, 0, 16, 0));
  EXPECT_GE(item->sizeHint().height(), 20);
  const std::vector<QWidget*> items{item};
  MenuFuture done = showMenu(&window, items, at(10, 10));
  QTest::mouseClick(item, Qt::LeftButton);
  EXPECT_TRUE(tapped);
  flush();
  EXPECT_TRUE(done.isDone());
}

TEST_F(PopupMenuRouteTest, PressBesideAShortLabelClosesWithoutChoosing) {
  QStringList chosen;
  auto entry = [&](const QString& label) {
    auto made = std::make_shared<MenuEntryButton>(label, [&chosen, label] { chosen << label; });
    entries_.push_back(made);
    return made;
  };
  const MenuEntries menu{entry(u"Reconnect to the remote device"_s), entry(u"Go"_s)};
  std::vector<QWidget*> items = buildMenuItems(menu, {});
  MenuFuture first = showMenu(&window, items, at(10, 10));
  QWidget* shortRow = items[1];
  // On the label the entry is chosen; it keeps the menu open.
  QTest::mouseClick(shortRow, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(chosen, QStringList{u"Go"_s});
  EXPECT_FALSE(first.isDone());
  // Right of the label the press only closes the menu.
  QTest::mouseClick(shortRow, Qt::LeftButton, {}, QPoint(shortRow->width() - 3, 10));
  EXPECT_EQ(chosen, QStringList{u"Go"_s});
  flush();
  EXPECT_TRUE(first.isDone());

  // A switch row narrower than the menu: beside it nothing is written.
  QList<bool> writes;
  auto narrow = std::make_shared<MenuEntrySwitchSync>(
      [&writes](bool value) -> QCoro::Task<void> {
        writes << value;
        co_return;
      },
      std::make_shared<ObservableBool>(false), u"Mute"_s);
  entries_.push_back(narrow);
  items = buildMenuItems({entry(u"Reconnect to the remote device"_s)}, {});
  const auto switchItems = narrow->build({.entryWidth = 60});
  items.insert(items.end(), switchItems.begin(), switchItems.end());
  MenuFuture second = showMenu(&window, items, at(10, 10));
  QWidget* switchRow = items[1];
  ASSERT_GT(switchRow->width(), 100);
  QTest::mouseClick(switchRow, Qt::LeftButton, {}, QPoint(switchRow->width() - 3, 10));
  EXPECT_TRUE(writes.isEmpty());
  flush();
  EXPECT_TRUE(second.isDone());
}

}  // namespace
}  // namespace marovane::ui
