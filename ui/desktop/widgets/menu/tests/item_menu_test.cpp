// Menus described by the shared layer's pages, drawn as the window's popup menu: a button runs
// and closes, a check that stays open shows what its owner kept after each toggle, radios mark
// the choice, a sub-menu's entry closes the whole menu, and a disabled entry or a title does
// nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest/QTest>

#include "desktop/widgets/menu/item_menu.h"
#include "desktop/widgets/menu/menu_entry_button_item.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/menu/popup_sub_menu_item.h"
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

// A button's mark stands at the end of its row, where a switch shows its box, set apart from the
// label; a press on the mark is a press on the entry.
TEST(ItemMenuTest, AButtonsMarkStandsAtTheRowsEndWhereASwitchShowsItsBox) {
  testing::ManualClock time;
  QWidget window;
  window.resize(500, 400);
  window.show();
  int added = 0;
  std::vector<MenuItemSpec> items;
  items.push_back(MenuItemSpec::check(
      u"Always connect via relay"_s, [] { return false; }, [](bool) -> QCoro::Task<void> { co_return; }));
  MenuItemSpec favourite = MenuItemSpec::button(u"Add to Favorites"_s, [&] { ++added; });
  favourite.icon = LineIcon::star;
  items.push_back(favourite);
  QWidget* menu = showPopupMenuItems(&window, window.mapToGlobal(QPoint(20, 20)), time.clock(), items);
  ASSERT_NE(menu, nullptr);
  auto* box = window.findChild<QCheckBox*>(u"switchBox"_s);
  auto* mark = window.findChild<QLabel*>(u"entryIcon"_s);
  ASSERT_TRUE(box && mark);
  QLabel* label = nullptr;
  for (QLabel* text : window.findChildren<QLabel*>()) {
    if (text->text() == u"Add to Favorites"_s) label = text;
  }
  ASSERT_NE(label, nullptr);
  const auto right = [&window](QWidget* widget) { return widget->mapTo(&window, QPoint(widget->width(), 0)).x(); };
  const auto left = [&window](QWidget* widget) { return widget->mapTo(&window, QPoint()).x(); };
  EXPECT_EQ(right(mark), right(box));
  EXPECT_GE(left(mark) - right(label), 12) << "set apart from its label";

  QWidget* row = mark;
  while (row != nullptr && qobject_cast<MenuEntryButtonItem*>(row) == nullptr) row = row->parentWidget();
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(row, Qt::LeftButton, {}, mark->mapTo(row, mark->rect().center()));
  QCoreApplication::processEvents();
  EXPECT_EQ(added, 1);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ItemMenuTest, RadiosMarkTheChoiceASubMenuOpensAndATitleDoesNothing) {
  testing::ManualClock time;
  QWidget window;
  window.resize(500, 400);
  window.show();
  QString sort = u"Remote ID"_s;
  int chosenInside = 0;
  std::vector<MenuItemSpec> items;
  MenuItemSpec title = MenuItemSpec::title(u"Sort by"_s);
  title.height = 36;
  items.push_back(title);
  for (const QString& name : {u"Remote ID"_s, u"Remote Host"_s}) {
    MenuItemSpec radio = MenuItemSpec::radio(
        name, [&sort, name] { return sort == name; },
        [&sort, name](bool) -> QCoro::Task<void> {
          sort = name;
          co_return;
        });
    radio.height = 36;
    radio.dismissOnClicked = false;
    items.push_back(radio);
  }
  MenuItemSpec fixed = MenuItemSpec::radio(u"Status"_s, [] { return false; }, [&sort](bool) -> QCoro::Task<void> {
    sort = u"Status"_s;
    co_return;
  });
  fixed.enabled = false;
  items.push_back(fixed);
  items.push_back(MenuItemSpec::submenu(u"Request approval"_s, {MenuItemSpec::button(u"Connect"_s, [&] { ++chosenInside; })}));
  MenuItemSpec danger = MenuItemSpec::button(u"Delete"_s, [] {});
  danger.icon = LineIcon::deleteBin;
  danger.color = QColor(0xD3, 0x2F, 0x2F);
  items.push_back(danger);

  QWidget* menu = showPopupMenuItems(&window, window.mapToGlobal(QPoint(20, 20)), time.clock(), items);
  auto* route = qobject_cast<PopupMenuRoute*>(menu);
  ASSERT_NE(route, nullptr);
  const auto row = [&window](const QString& name) -> MenuEntryButtonItem* {
    for (MenuEntryButtonItem* item : window.findChildren<MenuEntryButtonItem*>()) {
      if (item->accessibleName() == name) return item;
    }
    return nullptr;
  };
  const auto marked = [&window] {
    QStringList names;
    for (QRadioButton* box : window.findChildren<QRadioButton*>()) {
      if (box->isChecked()) names << box->accessibleName();
    }
    return names;
  };
  ASSERT_NE(row(u"Sort by"_s), nullptr);
  EXPECT_FALSE(row(u"Sort by"_s)->isEnabled());
  EXPECT_EQ(row(u"Remote Host"_s)->height(), 36);
  EXPECT_EQ(marked(), QStringList{u"Remote ID"_s});

  QTest::mouseClick(row(u"Remote Host"_s), Qt::LeftButton, {}, row(u"Remote Host"_s)->rect().center());
  QCoreApplication::processEvents();
  EXPECT_EQ(sort, u"Remote Host"_s);
  EXPECT_EQ(marked(), QStringList{u"Remote Host"_s}) << "every radio reads its value again";
  EXPECT_TRUE(route->canPop()) << "a radio that keeps the menu open";
  QTest::mouseClick(row(u"Status"_s), Qt::LeftButton, {}, row(u"Status"_s)->rect().center());
  EXPECT_EQ(sort, u"Remote Host"_s) << "a disabled radio changes nothing";

  // The delete entry carries its icon after the red label.
  bool iconShown = false;
  for (QLabel* label : window.findChildren<QLabel*>(u"entryIcon"_s)) iconShown = iconShown || !label->pixmap().isNull();
  EXPECT_TRUE(iconShown);

  auto* submenu = window.findChild<PopupSubMenuItem*>();
  ASSERT_NE(submenu, nullptr);
  submenu->handleTap();
  ASSERT_NE(submenu->submenuPanel(), nullptr);
  QList<MenuEntryButtonItem*> inside = submenu->submenuPanel()->findChildren<MenuEntryButtonItem*>();
  ASSERT_EQ(inside.size(), 1);
  QTest::mouseClick(inside.front(), Qt::LeftButton, {}, QPoint(10, inside.front()->height() / 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(chosenInside, 1);
  EXPECT_FALSE(route->canPop()) << "an entry of the sub-menu closes the whole menu";
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace marovane::ui
