#include <gtest/gtest.h>

#include "models/relative_mouse_model/relative_mouse_accumulator.h"
#include "models/relative_mouse_model/relative_mouse_geometry.h"
#include "models/relative_mouse_model/relative_mouse_model.h"

namespace marovane::ui {
namespace {

TEST(RelativeMouseAccumulatorTest, SendsWholeUnitsAndKeepsTheRest) {
  RelativeMouseAccumulator accumulator;
  EXPECT_EQ(accumulator.add(0.6, 0.6), std::nullopt);
  EXPECT_EQ(accumulator.add(0.6, 0.6), (RelativeMouseDelta{1, 1}));
  EXPECT_NEAR(accumulator.fractionX(), 0.2, 1e-9);
  // Truncation goes toward zero for movements to the left and up.
  EXPECT_EQ(accumulator.add(-1.7, 0), (RelativeMouseDelta{-1, 0}));
  EXPECT_NEAR(accumulator.fractionX(), -0.5, 1e-9);
  accumulator.reset();
  EXPECT_EQ(accumulator.fractionX(), 0);
  EXPECT_EQ(accumulator.fractionY(), 0);
}

TEST(RelativeMouseAccumulatorTest, ClampsAndCarriesTheExcess) {
  RelativeMouseAccumulator accumulator;
  EXPECT_EQ(accumulator.add(25000, -25000), (RelativeMouseDelta{10000, -10000}));
  EXPECT_EQ(accumulator.add(0, 0), (RelativeMouseDelta{10000, -10000}));
  EXPECT_EQ(accumulator.add(0, 0), (RelativeMouseDelta{5000, -5000}));
  EXPECT_EQ(accumulator.add(0, 0), std::nullopt);
}

TEST(RelativeMouseGeometryTest, EdgeThresholdIsATenthWithinBounds) {
  const struct {
    QSizeF image;
    double threshold;
  } cases[] = {{{800, 600}, 60}, {{150, 100}, 20}, {{2000, 1500}, 100}};
  for (const auto& c : cases) EXPECT_EQ(edgeThreshold(c.image), c.threshold) << c.image.width();
  const QSizeF image(800, 600);
  EXPECT_FALSE(isNearEdge({400, 300}, image));
  EXPECT_FALSE(isNearEdge({60, 540}, image));
  EXPECT_TRUE(isNearEdge({59.9, 300}, image));
  EXPECT_TRUE(isNearEdge({740.1, 300}, image));
  EXPECT_TRUE(isNearEdge({400, 540.1}, image));
}

TEST(RelativeMouseGeometryTest, LockCenterAddsTheTitleAreaAndTheRegion) {
  const QRectF frame(100, 50, 1000, 700);
  // A view of 1000 x 672 logical pixels at ratio 2: a title area of 28.
  const LockView view{QSizeF(2000, 1344), 2.0};
  EXPECT_EQ(lockCenterOf(frame, view, QPointF(10, 30), QPointF(400, 300)), QPointF(510, 408));
  // Without the region, or without a ratio, the frame's centre.
  EXPECT_EQ(lockCenterOf(frame, view, std::nullopt, QPointF(400, 300)), QPointF(600, 400));
  EXPECT_EQ(lockCenterOf(frame, LockView{QSizeF(2000, 1344), 0.0}, QPointF(10, 30), QPointF(400, 300)),
            QPointF(600, 400));
}

TEST(RelativeMouseButtonsTest, OnlySingleBitsHaveNames) {
  const struct {
    std::int64_t bits;
    const char* name;
  } cases[] = {{1, "left"}, {2, "right"}, {4, "wheel"}, {8, "back"}, {16, "forward"}, {3, ""}, {0, ""}, {32, ""}};
  for (const auto& c : cases) EXPECT_EQ(relativeButtonName(c.bits), QString::fromLatin1(c.name)) << c.bits;
}

}  // namespace
}  // namespace marovane::ui
