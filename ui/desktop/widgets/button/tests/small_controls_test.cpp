// The help cards' fixed-width button and the refresh icon that turns once per press.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "common/widgets/animated_rotation_widget/animated_rotation_widget.h"
#include "desktop/widgets/button/fixed_width_button.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

// Widgets need the application object the shell's fixture makes.
class SmallControlsTest : public StandinTest {};

TEST_F(SmallControlsTest, FixedWidthButtonShrinksALongLabelAndActsOnRelease) {
  int presses = 0;
  FixedWidthButton button([&] { ++presses; }, QStringLiteral("Configure"));
  button.resize(button.sizeHint());
  EXPECT_EQ(button.width(), 150);
  EXPECT_EQ(button.labelPixelSize(), 20);
  FixedWidthButton longer({}, QStringLiteral("A label far too long for one hundred and fifty pixels"));
  EXPECT_EQ(longer.labelPixelSize(), 12);

  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(presses, 0);
  QTest::mouseRelease(&button, Qt::LeftButton);
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(presses, 1);
}

TEST_F(SmallControlsTest, RotationTurnsAddUpAndEachPressActs) {
  int presses = 0;
  std::vector<bool> hovers;
  auto* icon = new QLabel(QStringLiteral("↻"));
  AnimatedRotationWidget widget(icon, [&] { ++presses; }, [&](bool on) { hovers.push_back(on); });
  widget.resize(20, 20);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(&widget, Qt::LeftButton);
  EXPECT_EQ(widget.turns(), 3.0);
  EXPECT_EQ(presses, 3);
}

// Screen readers and the snapshot driver find the mark as the button it is, by its tooltip.
TEST_F(SmallControlsTest, TheRotationMarkIsAnnouncedAsAButton) {
  auto* icon = new QLabel(QStringLiteral("↻"));
  icon->setToolTip(QStringLiteral("Refresh Password"));
  AnimatedRotationWidget widget(icon, {}, {});
  QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->role(), QAccessible::Button);
  EXPECT_EQ(widget.toolTip(), QStringLiteral("Refresh Password"));
}

}  // namespace
}  // namespace marovane::ui::testing
