#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QtTest/QTest>

#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kStoreDelay{50};

// A setting behind a slow store: every read and write takes 50 ms on the test's clock.
struct SlowSetting {
  testing::ManualClock& time;
  bool stored = false;
  bool refuse = false;
  QList<bool> writes{};
  std::function<void()> beforeWrite{};

  MenuEntrySwitch::Read read() {
    return [this]() -> QCoro::Task<bool> {
      const UiClock clock = time.clock();
      co_await clock.sleep(kStoreDelay);
      co_return stored;
    };
  }
  MenuEntrySwitch::Write write() {
    return [this](bool value) -> QCoro::Task<void> {
      if (beforeWrite) beforeWrite();
      writes << value;
      const UiClock clock = time.clock();
      co_await clock.sleep(kStoreDelay);
      if (!refuse) stored = value;
    };
  }
};

QCheckBox* boxOf(QWidget* item) { return item->findChild<QCheckBox*>(u"switchBox"_s); }

TEST(MenuEntrySwitchSyncTest, ShowsTheValueAskedForOnceTheWriteCompletes) {
  testing::ManualClock time;
  SlowSetting setting{.time = time};
  auto current = std::make_shared<ObservableBool>(true);
  MenuEntrySwitchSync entry(setting.write(), current, u"Lock after session end"_s);
  auto widgets = entry.build({});
  QCheckBox* box = boxOf(widgets.front());
  EXPECT_TRUE(box->isChecked());

  qobject_cast<QAbstractButton*>(widgets.front())->click();  // asks for the opposite
  EXPECT_EQ(setting.writes, QList<bool>{false});
  EXPECT_TRUE(box->isChecked());  // not before the write is done
  time.advance(50ms);
  EXPECT_FALSE(current->value());
  EXPECT_FALSE(box->isChecked());

  box->click();  // the box asks for its new value
  time.advance(50ms);
  EXPECT_EQ(setting.writes, (QList<bool>{false, true}));
  EXPECT_TRUE(box->isChecked());

  auto none = testing::settle(entry.setOption(std::nullopt));
  EXPECT_TRUE(none->done);
  EXPECT_EQ(setting.writes.size(), 2);  // an absent value writes nothing
  qDeleteAll(widgets);
}

TEST(MenuEntrySwitchTest, InAMenuClosesFirstThenShowsWhatTheSettingKept) {
  testing::ManualClock time;
  SlowSetting setting{.time = time, .stored = true};
  MenuEntrySwitch entry(setting.read(), setting.write(), u"Show remote cursor"_s);
  entry.dismissOnClicked = true;
  QWidget window;
  window.resize(400, 300);
  window.show();
  auto items = entry.build({});
  MenuFuture done = showMenu(&window, items, {10, 10, 390, 290});
  QCheckBox* box = boxOf(items.front());
  EXPECT_FALSE(box->isChecked());  // unchecked until the first read completes
  time.advance(50ms);
  EXPECT_TRUE(box->isChecked());

  setting.refuse = true;
  auto* route = window.findChild<PopupMenuRoute*>();
  bool closedBeforeWrite = false;
  setting.beforeWrite = [&] { closedBeforeWrite = !route->canPop(); };
  QTest::mouseClick(items.front(), Qt::LeftButton, {}, QPoint(2, 10));
  EXPECT_EQ(setting.writes, QList<bool>{false});
  EXPECT_TRUE(closedBeforeWrite);
  time.advance(100ms);  // write, then read back
  EXPECT_TRUE(entry.current()->value());
  EXPECT_TRUE(box->isChecked());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(done.isDone());
}

}  // namespace
}  // namespace marovane::ui
