// The custom zoom percentages: the stored text as the canvas and the controls read it.

#include "utils/scale/scale.h"

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

TEST(CustomScalePercentTest, StoredTextReadsAsAClampedWholePercentage) {
  const struct {
    std::optional<QString> stored;
    int percent;
  } cases[] = {
      {std::nullopt, 100},
      {QString(), 100},
      {QStringLiteral("abc"), 100},
      {QStringLiteral("12.5"), 100},
      {QStringLiteral("3"), 5},
      {QStringLiteral("-40"), 5},
      {QStringLiteral("5000"), 1000},
      {QStringLiteral("99999999999"), 1000},
      {QStringLiteral("250"), 250},
      {QStringLiteral("5"), 5},
      {QStringLiteral("1000"), 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseCustomScalePercent(c.stored), c.percent) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
  }
  EXPECT_DOUBLE_EQ(percentToScale(250), 2.5);
  EXPECT_DOUBLE_EQ(percentToScale(1), 0.05);
  EXPECT_DOUBLE_EQ(percentToScale(4000), 10.0);
}

class SessionCustomScaleTest : public SessionTest {};

TEST_F(SessionCustomScaleTest, ReadsTheSessionsOwnOption) {
  startSession();
  auto unset = settle(getSessionCustomScale(ffi->bridge(), ffi->sessionId()));
  ASSERT_TRUE(pumpUntil([&] { return unset->done; }));
  EXPECT_DOUBLE_EQ(*unset->value, 1.0);

  auto stored =
      settle(ffi->bridge().sessionSetUiOption(ffi->sessionId(), QStringLiteral("custom_scale_percent"), QStringLiteral("3")));
  ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  auto low = settle(getSessionCustomScalePercent(ffi->bridge(), ffi->sessionId()));
  ASSERT_TRUE(pumpUntil([&] { return low->done; }));
  EXPECT_EQ(*low->value, 5);
}

}  // namespace
}  // namespace marovane::ui::testing
