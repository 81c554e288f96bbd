// Menus described by the shared layer's pages, drawn as the window's popup menu: a button runs
// and closes, a check that stays open shows what its owner kept after each toggle, and a
// disabled entry does nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QtTest/QTest>

#include "desktop/widgets/menu/item_menu.h"
#include "desktop/widgets/menu/menu_entry_button_item.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

using namespace Qt::StringLiterals;

TEST(ItemMenuTest, ButtonsChecksAndDisabledEntriesActAsDescribed) {
  testing::ManualClock time;
  QWidget window;
  window.resize(500, 400);
  window.show();
  bool shown = true;
  bool refuse = false;
  int renamed = 0;
  int disabledRuns = 0;
  std::vector<MenuItemSpec> items;
  items.push_back(MenuItemSpec::button(u"Rename"_s, [&] { ++renamed; }));
  MenuItemSpec check = MenuItemSpec::check(
      u"Favorites"_s, [&] { return shown; },
      [&](bool on) -> QCoro::Task<void> {
        if (!refuse) shown = on;
        co_return;
      });
  check.dismissOnClicked = false;
  items.push_back(check);
  items.push_back(MenuItemSpec::divider());
  MenuItemSpec off = MenuItemSpec::button(u"Add ID"_s, [&] { ++disabledRuns; });
  off.enabled = false;
  items.push_back(off);

  QWidget* menu = showPopupMenuItems(&window, window.mapToGlobal(QPoint(20, 20)), time.clock(), items);
  ASSERT_NE(menu, nullptr);
  auto* route = qobject_cast<PopupMenuRoute*>(menu);
  ASSERT_NE(route, nullptr);
  QCheckBox* box = window.findChild<QCheckBox*>(u"switchBox"_s);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());

  box->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(route->canPop()) << "the menu stays open for the next toggle";
  refuse = true;
  box->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(box->isChecked()) << "a refused change shows what is kept";

  QList<MenuEntryButtonItem*> entries = window.findChildren<MenuEntryButtonItem*>();
  MenuEntryButtonItem* addId = nullptr;
  MenuEntryButtonItem* rename = nullptr;
  for (MenuEntryButtonItem* entry : entries) {
    for (QLabel* label : entry->findChildren<QLabel*>()) {
      if (label->text() == u"Add ID"_s) addId = entry;
      if (label->text() == u"Rename"_s) rename = entry;
    }
  }
  ASSERT_NE(addId, nullptr);
  EXPECT_FALSE(addId->isEnabled());
  QTest::mouseClick(addId, Qt::LeftButton, {}, addId->rect().center());
  EXPECT_EQ(disabledRuns, 0);
  ASSERT_NE(rename, nullptr);
  QTest::mouseClick(rename, Qt::LeftButton, {}, rename->rect().center());
  QCoreApplication::processEvents();
  EXPECT_EQ(renamed, 1);
  EXPECT_FALSE(route->canPop()) << "a button closes the menu";
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace marovane::ui
