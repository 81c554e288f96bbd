#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QtTest/QTest>

#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;

// A setting that answers and stores at once, and may refuse writes.
struct FakeSetting {
  bool stored = false;
  bool refuse = false;
  int writes = 0;
  MenuEntrySwitch make() {
    return MenuEntrySwitch([this]() -> QCoro::Task<bool> { co_return stored; },
                           [this](bool value) -> QCoro::Task<void> {
                             ++writes;
                             if (!refuse) stored = value;
                             co_return;
                           },
                           u"Show quality monitor"_s);
  }
};

TEST(MenuEntrySwitchTest, ShowsTheStoredValueAfterEveryWrite) {
  FakeSetting setting{.stored = true};
  auto entry = setting.make();
  EXPECT_TRUE(entry.current()->value());
  auto widgets = entry.build({}, {});
  auto* box = widgets.front()->findChild<QCheckBox*>(u"switchBox"_s);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());

  setting.refuse = true;
  box->click();  // asks for false; the setting keeps true
  EXPECT_EQ(setting.writes, 1);
  EXPECT_TRUE(box->isChecked());

  setting.refuse = false;
  qobject_cast<QPushButton*>(widgets.front())->click();  // the row toggles the stored value
  EXPECT_FALSE(setting.stored);
  EXPECT_FALSE(box->isChecked());

  testing::settle(entry.setOption(std::nullopt));
  EXPECT_EQ(setting.writes, 2);
  qDeleteAll(widgets);
}

TEST(MenuEntryButtonTest, DismissesFirstWhenAskedAndFollowsEnabled) {
  QStringList steps;
  MenuEntryButton entry(u"Copy"_s, [&] { steps << u"chosen"_s; });
  entry.dismissOnClicked = true;
  entry.afterDismissed = [&] { steps << u"after"_s; };
  auto widgets = entry.build({.entryWidth = 120}, {.pop = [&] { steps << u"pop"_s; }});
  auto* button = qobject_cast<QPushButton*>(widgets.front());
  // The width is the content's: the row around it belongs to the menu.
  EXPECT_EQ(qobject_cast<PopupMenuItem*>(button)->child()->width(), 120);
  button->click();
  EXPECT_EQ(steps, (QStringList{u"pop"_s, u"after"_s, u"chosen"_s}));

  entry.enabled->set(false);
  EXPECT_FALSE(button->isEnabled());
  entry.dismissOnClicked = false;
  entry.enabled->set(true);
  steps.clear();
  button->click();
  EXPECT_EQ(steps, QStringList{u"chosen"_s});  // the menu stays open
  qDeleteAll(widgets);
}

TEST(MenuEntryButtonTest, PressBesideTheContentClosesThroughTheOwnerWithoutChoosing) {
  QStringList steps;
  MenuEntryButton entry(u"Go"_s, [&] { steps << u"chosen"_s; });
  auto widgets = entry.build({}, {.pop = [&] { steps << u"pop"_s; }});
  auto* item = qobject_cast<PopupMenuItem*>(widgets.front());
  item->resize(300, 20);
  item->layout()->activate();
  ASSERT_LT(item->child()->geometry().right(), 250);
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(290, 10));
  EXPECT_EQ(steps, QStringList{u"pop"_s});  // closes even though the entry keeps the menu open
  QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(steps, (QStringList{u"pop"_s, u"chosen"_s}));
  qDeleteAll(widgets);
}

}  // namespace
}  // namespace marovane::ui
