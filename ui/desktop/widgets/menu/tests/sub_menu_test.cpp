#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest/QTest>

#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/menu/popup_sub_menu_item.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A menu of "Open", "More ▸" (two children) and "Close" over a shown window, on a clock that only
// the test moves.
class SubMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(800, 600);
    window.show();
    auto child = [this](const QString& name) {
      auto entry = std::make_shared<MenuEntryButton>(name, [this, name] { chosen << name; });
      entry->dismissOnClicked = true;
      return entry;
    };
    sub = std::make_shared<MenuEntrySubMenu>(u"More"_s, MenuEntries{child(u"Copy"_s), child(u"Paste"_s)});
    entries = {child(u"Open"_s), sub, child(u"Close"_s)};
    items = buildMenuItems(entries, config);
    done = showMenu(&window, items, {100, 100, 700, 500});
    item = qobject_cast<PopupSubMenuItem*>(items[1]);
    ASSERT_NE(item, nullptr);
  }

  void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Moves the pointer to the centre of a widget: the widget left and the one entered hear of it,
  // and the move itself travels up from the widget under the pointer as the window delivers it.
  void hover(QWidget* target) {
    const QPoint local = target->rect().center();
    const QPoint global = target->mapToGlobal(local);
    if (hovered_ != target) {
      if (hovered_) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(hovered_, &leave);
      }
      QEnterEvent enter(local, target->mapTo(&window, local), global);
      QApplication::sendEvent(target, &enter);
      hovered_ = target;
    }
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }

  QStringList chosen;
  testing::ManualClock time;
  MenuConfig config{.clock = time.clock()};
  MenuEntries entries;
  std::shared_ptr<MenuEntrySubMenu> sub;
  QWidget window;
  std::vector<QWidget*> items;
  PopupSubMenuItem* item = nullptr;
  MenuFuture done;

 private:
  QPointer<QWidget> hovered_;
};

TEST_F(SubMenuTest, OpensOnlyAfterThePointerRestsTwoHundredMilliseconds) {
  hover(item);
  time.advance(199ms);
  EXPECT_FALSE(item->submenuOpen());
  hover(items[0]);  // leaving cancels the pending open
  time.advance(1s);
  EXPECT_FALSE(item->submenuOpen());

  hover(item);
  time.advance(200ms);
  ASSERT_TRUE(item->submenuOpen());
  // Beside the item: its left edge on the item's right edge, at the item's top.
  const QRect itemRect(item->mapTo(&window, QPoint(0, 0)), item->size());
  const QRect panel(item->submenuPanel()->mapTo(&window, QPoint(0, 0)), item->submenuPanel()->size());
  EXPECT_EQ(panel.left(), itemRect.right() + 1);
  EXPECT_EQ(panel.top(), itemRect.top());
}

TEST_F(SubMenuTest, ClosesFourHundredMillisecondsAfterMovingToAnotherItemUnlessThePointerReturns) {
  item->click();  // a press opens at once
  ASSERT_TRUE(item->submenuOpen());

  hover(item->submenuPanel()->items()[0]);  // onto the panel: stays open
  time.advance(1s);
  EXPECT_TRUE(item->submenuOpen());

  hover(items[2]);
  time.advance(399ms);
  EXPECT_TRUE(item->submenuOpen());
  hover(item);  // back in time
  time.advance(1s);
  EXPECT_TRUE(item->submenuOpen());

  hover(items[0]);
  time.advance(400ms);
  EXPECT_FALSE(item->submenuOpen());
  EXPECT_FALSE(done.isDone());  // the parent menu stays
}

TEST_F(SubMenuTest, PressOnAnotherItemOfTheParentClosesAtOnce) {
  item->click();
  ASSERT_TRUE(item->submenuOpen());
  QTest::mousePress(items[2], Qt::LeftButton);
  EXPECT_FALSE(item->submenuOpen());
  EXPECT_EQ(time.pending(), 0u);
}

TEST_F(SubMenuTest, ChoiceInsideTheSubMenuClosesItAndTheParentMenu) {
  item->click();
  ASSERT_TRUE(item->submenuOpen());
  QTest::mouseClick(item->submenuPanel()->items()[1], Qt::LeftButton);
  EXPECT_EQ(chosen, QStringList{u"Paste"_s});
  EXPECT_FALSE(item->submenuOpen());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(done.isDone());
}

TEST_F(SubMenuTest, EscapeInsideTheSubMenuClosesItAndTheParentMenu) {
  item->click();
  ASSERT_TRUE(item->submenuOpen());
  QTest::keyClick(item->submenuPanel(), Qt::Key_Escape);
  EXPECT_FALSE(item->submenuOpen());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(done.isDone());
}

TEST_F(SubMenuTest, DisabledOrEmptySubMenuNeverOpens) {
  sub->enabled->set(false);
  hover(item);
  time.advance(1s);
  item->openSubmenu();
  EXPECT_FALSE(item->submenuOpen());
  EXPECT_EQ(time.pending(), 0u);

  auto empty = std::make_shared<MenuEntrySubMenu>(u"Nothing"_s, MenuEntries{});
  auto* lonely = qobject_cast<PopupSubMenuItem*>(empty->build(config).front());
  auto* menu = new PopupMenu({lonely}, {}, &window);
  menu->show();
  lonely->click();
  lonely->hoverTrigger(true);
  time.advance(1s);
  EXPECT_FALSE(lonely->submenuOpen());
}

TEST_F(SubMenuTest, SubMenuNearTheRightEdgeOpensToTheLeft) {
  done = showMenu(&window, buildMenuItems({sub}, config), {700, 300, 100, 300});
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const QList<PopupMenuRoute*> routes = window.findChildren<PopupMenuRoute*>();
  PopupSubMenuItem* edgeItem = routes.back()->panel()->findChild<PopupSubMenuItem*>();
  ASSERT_NE(edgeItem, nullptr);
  edgeItem->click();
  ASSERT_TRUE(edgeItem->submenuOpen());
  const QRect itemRect(edgeItem->mapTo(&window, QPoint(0, 0)), edgeItem->size());
  const QRect panel(edgeItem->submenuPanel()->mapTo(&window, QPoint(0, 0)), edgeItem->submenuPanel()->size());
  EXPECT_EQ(panel.right() + 1, itemRect.left());
}

}  // namespace
}  // namespace marovane::ui
