#include "common/options/small_helpers.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "common/options/view_helpers.h"
#include "shell_test_support.h"
#include "testing/fake_periodic_timer.h"

namespace marovane::ui {
namespace {

using namespace std::chrono_literals;

TEST(SmallHelpersTest, Texts) {
  EXPECT_EQ(toCapitalized(QString()), QString());
  EXPECT_EQ(toCapitalized(QStringLiteral("é then")), QStringLiteral("É then"));
  EXPECT_EQ(nonBreaking(QStringLiteral("a b  c")), QStringLiteral("a\u00A0b\u00A0\u00A0c"));
  EXPECT_EQ(toShortString(QStringLiteral("ThemeMode.dark")), QStringLiteral("dark"));
  EXPECT_EQ(toShortString(QStringLiteral("light")), QStringLiteral("light"));
  EXPECT_TRUE(isInputSourceUi(QStringLiteral("Input source 2")));
  EXPECT_FALSE(isInputSourceUi(QStringLiteral("Input source 1")));
}

TEST(SmallHelpersTest, PointsOnTheEdgeAreInside) {
  const QRectF rect(10, 20, 30, 40);
  for (QPointF inside : {QPointF(10, 20), QPointF(40, 60), QPointF(10, 60), QPointF(25, 30)}) {
    EXPECT_TRUE(isPointInRect(inside, rect)) << inside.x() << "," << inside.y();
  }
  for (QPointF outside : {QPointF(9.9, 20), QPointF(40.1, 30), QPointF(20, 60.5)}) {
    EXPECT_FALSE(isPointInRect(outside, rect)) << outside.x() << "," << outside.y();
  }
}

TEST(SmallHelpersTest, PeriodicImmediateRunsAtOnceThenOnEveryTick) {
  testing::ManualClock time;
  FakePeriodicTimers timers;
  int runs = 0;
  auto timer = periodic_immediate(time.clock(), timers.factory(), 1s, [&runs]() -> QCoro::Task<void> {
    ++runs;
    co_return;
  });
  EXPECT_EQ(runs, 0) << "on the next turn, not inside the call";
  time.advance(0ms);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(timers.made().size(), 1u);
  EXPECT_EQ(timers.made()[0]->interval, 1s);
  timers.tick();
  timers.tick();
  EXPECT_EQ(runs, 3);
  timer.reset();
  EXPECT_FALSE(timers.tick());
}

TEST(SmallHelpersTest, DisabledTextIsTheTitleColourAt60Percent) {
  EXPECT_EQ(disabledTextColor(QColor(Qt::black), true), std::nullopt);
  EXPECT_EQ(disabledTextColor(std::nullopt, false), std::nullopt);
  auto color = disabledTextColor(QColor(10, 20, 30), false);
  ASSERT_TRUE(color);
  EXPECT_EQ(color->rgb(), QColor(10, 20, 30).rgb());
  EXPECT_NEAR(color->alphaF(), 0.6, 0.01);
}

TEST(SmallHelpersTest, AFutureViewShowsItsDataOnlyOnceDelivered) {
  testing::ManualClock time;
  auto clock = time.clock();
  auto later = [clock](int value) -> QCoro::Task<int> {
    co_await clock.sleep(10ms);
    co_return value;
  };
  auto failing = [clock]() -> QCoro::Task<int> {
    co_await clock.sleep(10ms);
    throw std::runtime_error("no data");
  };
  auto build = [](const int& value) -> QWidget* { return new QLabel(QString::number(value)); };
  std::unique_ptr<QWidget> shown(futureBuilder<int>(later(7), build));
  std::unique_ptr<QWidget> failed(futureBuilder<int>(failing(), build));
  EXPECT_TRUE(shown->findChildren<QLabel*>().isEmpty());
  time.advance(10ms);
  auto labels = shown->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), QStringLiteral("7"));
  EXPECT_TRUE(failed->findChildren<QLabel*>().isEmpty());
}

TEST(SmallHelpersTest, ARadioRowReportsItsValue) {
  std::optional<int> chosen;
  std::unique_ptr<QWidget> row(
      getRadio<int>(new QLabel(QStringLiteral("Dark")), 2, 1, [&chosen](int v) { chosen = v; }));
  auto* radio = row->findChild<QRadioButton*>();
  ASSERT_NE(radio, nullptr);
  EXPECT_FALSE(radio->isChecked());
  radio->click();
  EXPECT_EQ(chosen, 2);
}

}  // namespace
}  // namespace marovane::ui
