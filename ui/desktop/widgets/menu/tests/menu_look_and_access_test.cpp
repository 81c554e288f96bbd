#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>

#include "desktop/widgets/menu/look_fade.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/menu/popup_sub_menu_item.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;

QPalette themed(QColor window, QColor text, QColor surface) {
  QPalette colors;
  colors.setColor(QPalette::Window, window);
  colors.setColor(QPalette::WindowText, text);
  colors.setColor(QPalette::Button, surface);
  colors.setColor(QPalette::Base, surface);
  return colors;
}

const QPalette kLight = themed(QColor(0xf0, 0xf0, 0xf0), QColor(0, 0, 0), QColor(0xff, 0xff, 0xff));
const QPalette kDark = themed(QColor(0x20, 0x20, 0x20), QColor(0xff, 0xff, 0xff), QColor(0x40, 0x40, 0x40));

// A shown window with a menu of a button, a switch and a sub-menu open over it.
class MenuLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setPalette(kLight);
    window.resize(800, 600);
    window.show();
    auto paste = std::make_shared<MenuEntryButton>(u"Paste"_s, [] {});
    sub = std::make_shared<MenuEntrySubMenu>(u"More"_s, MenuEntries{paste});
    entries = {std::make_shared<MenuEntryButton>(u"Copy"_s, [] {}),
               std::make_shared<MenuEntrySwitchSync>([](bool) -> QCoro::Task<void> { co_return; },
                                                     std::make_shared<ObservableBool>(true), u"Show remote cursor"_s),
               sub};
    items = buildMenuItems(entries, {});
    showMenu(&window, items, {10, 10, 790, 590});
    route = window.findChild<PopupMenuRoute*>();
    ASSERT_NE(route, nullptr);
  }
  void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  static QString nameOf(QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); }
  static QAccessible::Role roleOf(QObject* object) { return QAccessible::queryAccessibleInterface(object)->role(); }

  MenuEntries entries;
  std::shared_ptr<MenuEntrySubMenu> sub;
  QWidget window;
  std::vector<QWidget*> items;
  PopupMenuRoute* route = nullptr;
};

TEST_F(MenuLookTest, ItemTextAndCardFadeToANewThemeOverTwoHundredMilliseconds) {
  auto* item = qobject_cast<PopupMenuItem*>(items[0]);
  MenuPanel* panel = route->panel();
  // The menu appears in full at once.
  EXPECT_EQ(item->textFade()->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(panel->lookFade()->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(item->shownTextStyle().color, QColor(0, 0, 0));
  EXPECT_EQ(item->shownTextStyle().pixelSize, 16);
  EXPECT_EQ(panel->shownLook().surface, QColor(0xff, 0xff, 0xff));

  window.setPalette(kDark);
  ASSERT_EQ(item->textFade()->state(), QAbstractAnimation::Running);
  ASSERT_EQ(panel->lookFade()->state(), QAbstractAnimation::Running);
  EXPECT_EQ(item->textFade()->duration(), 200);
  EXPECT_EQ(panel->lookFade()->duration(), 200);
  EXPECT_EQ(item->shownTextStyle().color, QColor(0, 0, 0));  // still the old look

  item->textFade()->setCurrentTime(100);
  panel->lookFade()->setCurrentTime(100);
  const QColor halfText = item->shownTextStyle().color.value();
  EXPECT_NEAR(halfText.red(), 128, 2);
  // An entry's label without a colour of its own fades with its item.
  auto* label = item->findChild<QLabel*>();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), halfText);
  EXPECT_NEAR(panel->shownLook().surface.red(), (0xff + 0x40) / 2, 2);
  EXPECT_GT(panel->shownLook().shadow.alpha(), 70);
  EXPECT_LT(panel->shownLook().shadow.alpha(), 150);

  item->textFade()->setCurrentTime(200);
  panel->lookFade()->setCurrentTime(200);
  EXPECT_EQ(item->textFade()->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(item->shownTextStyle().color, QColor(0xff, 0xff, 0xff));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xff, 0xff, 0xff));
  EXPECT_EQ(panel->shownLook().surface, QColor(0x40, 0x40, 0x40));
  EXPECT_EQ(panel->shownLook().shadow, QColor(0, 0, 0, 150));

  // At rest the item follows the window's colours again.
  window.setPalette(kLight);
  EXPECT_EQ(item->textFade()->state(), QAbstractAnimation::Running);
}

TEST_F(MenuLookTest, ScreenReadersHearTheMenuAndItsItems) {
  // The whole menu's panel is the menu's scope, unnamed on Apple's platforms; the area around it
  // dismisses the menu.
  EXPECT_EQ(roleOf(route->panel()), QAccessible::PopupMenu);
  EXPECT_EQ(nameOf(route->panel()), QString());
  EXPECT_EQ(nameOf(route), u"Dismiss"_s);
  EXPECT_EQ(popupMenuSemanticLabel(true), std::nullopt);
  EXPECT_EQ(popupMenuSemanticLabel(false), u"Popup menu"_s);

  for (QWidget* item : items) {
    EXPECT_EQ(roleOf(item), QAccessible::Button);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(item)->state().disabled);
  }
  EXPECT_EQ(nameOf(items[0]), u"Copy"_s);
  EXPECT_EQ(nameOf(items[1]), u"Show remote cursor"_s);
  EXPECT_EQ(nameOf(items[2]), u"More"_s);
  auto* box = items[1]->findChild<QCheckBox*>();
  EXPECT_EQ(roleOf(box), QAccessible::CheckBox);
  EXPECT_EQ(nameOf(box), u"Show remote cursor"_s);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(box)->state().checked);

  // A sub-menu's panel is part of its menu, not a scope of its own.
  auto* more = qobject_cast<PopupSubMenuItem*>(items[2]);
  more->openSubmenu();
  ASSERT_NE(more->submenuPanel(), nullptr);
  EXPECT_NE(roleOf(more->submenuPanel()), QAccessible::PopupMenu);
  EXPECT_EQ(nameOf(more->submenuPanel()->items()[0]), u"Paste"_s);

  // A panel its owner places is a scope without a name.
  auto* placed = new PopupMenu(buildMenuItems({std::make_shared<MenuEntryButton>(u"Pin tab"_s, [] {})}, {}), {},
                               &window);
  EXPECT_EQ(roleOf(placed), QAccessible::PopupMenu);
  EXPECT_EQ(nameOf(placed), QString());
}

}  // namespace
}  // namespace marovane::ui
