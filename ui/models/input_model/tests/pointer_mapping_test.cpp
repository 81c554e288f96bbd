// Mapping a point onto the peer's displays: the edge tolerance per platform, the nearest edge, the
// shrunk image's last pixel, other windows' frames, and the wheel's steps.

#include <gtest/gtest.h>

#include "models/input_model/pointer_mapping.h"

using namespace Qt::Literals::StringLiterals;

namespace marovane::ui::testing {
namespace {

const QRectF kDisplay(0, 0, 1920, 1080);

TEST(PointerMappingTest, EdgeToleranceAndStrictRefusalTable) {
  struct Case {
    const char* platform;
    const char* evtType;
    int buttons;
    double x;
    std::optional<double> expectedX;
  };
  const Case cases[] = {
      {"Linux", "", 1, 1922, 1919},          // within 5 of the last pixel: onto it
      {"Linux", "", 1, 1926, std::nullopt},  // beyond the tolerance: a move is dropped
      {"Linux", "up", 1, 1926, 1926},        // a left release outside still goes out
      {"Linux", "up", 2, 1926, std::nullopt},
      {"Windows", "", 1, 1922, 1920},  // the pixel past the last one is the Windows edge
      {"Windows", "", 1, 1926, std::nullopt},
      {"Mac OS", "", 1, -3, 0},
      {"Mac OS", "", 1, -6, std::nullopt},
      // Exactly at the tolerance's bound still counts; just beyond it does not.
      {"Linux", "", 1, 1924, 1919},
      {"Linux", "", 1, 1924.5, std::nullopt},
      {"Windows", "", 1, 1925, 1920},
      {"Windows", "", 1, 1925.5, std::nullopt},
      {"Mac OS", "", 1, -5, 0},
      {"Mac OS", "", 1, -5.5, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<QPointF> point = getPointInRemoteRect(true, QString::fromLatin1(c.platform), QStringLiteral("mouse"),
                                                              QString::fromLatin1(c.evtType), kDisplay, c.buttons, c.x, 500);
    ASSERT_EQ(point.has_value(), c.expectedX.has_value()) << c.platform << " " << c.x;
    if (point) {
      EXPECT_EQ(point->x(), *c.expectedX) << c.platform << " " << c.x;
    }
  }
  // The same bounds down the display.
  const struct {
    double y;
    std::optional<double> expectedY;
  } rows[] = {{-5, 0}, {-5.5, std::nullopt}, {1084, 1079}, {1084.5, std::nullopt}};
  for (const auto& row : rows) {
    const std::optional<QPointF> point =
        getPointInRemoteRect(true, u"Linux"_s, u"mouse"_s, QString(), kDisplay, 1, 500, row.y);
    ASSERT_EQ(point.has_value(), row.expectedY.has_value()) << row.y;
    if (point) {
      EXPECT_EQ(point->y(), *row.expectedY) << row.y;
    }
  }
  // Touch points are not refused in strict mode; clamping mode clamps one axis out, refuses both.
  EXPECT_TRUE(getPointInRemoteRect(true, u"Linux"_s, u"touch"_s, QString(), kDisplay, 1, 3000, 500).has_value());
  EXPECT_EQ(getPointInRemoteRect(false, u"Linux"_s, u"mouse"_s, QString(), kDisplay, 1, 3000, 500), QPointF(1919, 500));
  EXPECT_FALSE(getPointInRemoteRect(false, u"Linux"_s, u"mouse"_s, QString(), kDisplay, 1, 3000, 2000).has_value());
}

TEST(PointerMappingTest, NearestEdgeMovesOnlyOnAStrictlySmallestDistance) {
  const QRectF rect(100, 50, 1000, 800);
  EXPECT_EQ(setNearestEdge(rect, 600, 60), QPointF(600, 50));    // nearer the top
  EXPECT_EQ(setNearestEdge(rect, 1095, 400), QPointF(1099, 400));  // right - 1
  EXPECT_EQ(setNearestEdge(rect, 600, 845), QPointF(600, 849));  // bottom - 1
  EXPECT_EQ(setNearestEdge(rect, 110, 60), QPointF(110, 60));    // top and left equally near
}

TEST(PointerMappingTest, AShrunkImageKeepsItsLastColumnReachable) {
  RemoteMapping mapping;
  mapping.rect = kDisplay;
  mapping.canvas.scale = 0.5;
  mapping.canvas.size = QSizeF(960, 540);
  mapping.peerPlatform = QStringLiteral("Windows");
  // 2 pixels from the right edge of the view: one more remote pixel than the plain division.
  EXPECT_EQ(remotePointOf(mapping, 958, 100)->x(), 1917);
  EXPECT_EQ(remotePointOf(mapping, 950, 100)->x(), 1900);
  // The scroll-bar styles place the image by the scroll fractions and centre a smaller one.
  mapping.canvas.scale = 1;
  mapping.canvas.scrollStyle = ScrollStyle::scrollbar;
  mapping.canvas.scrollX = 0.25;
  mapping.canvas.size = QSizeF(800, 1280);
  EXPECT_EQ(remotePointOf(mapping, 10, 110), QPointF(10 + 480, 10));
  mapping.onExit = true;
  EXPECT_EQ(remotePointOf(mapping, 10, 103), QPointF(490, 0));
}

TEST(PointerMappingTest, OtherWindowsAreFoundAtTheirRelativeOffset) {
  RemoteWindowCoords left;
  left.windowRect = QRectF(-800, 0, 800, 600);
  left.relativeOffset = QPointF(-800, 0);
  RemoteWindowCoords right;
  right.windowRect = QRectF(1000, 0, 400, 300);
  right.relativeOffset = QPointF(1000, 0);
  const std::vector<RemoteWindowCoords> coords{left, right};
  EXPECT_EQ(findRemoteCoords(coords, -10, 10), &coords[0]);
  EXPECT_EQ(findRemoteCoords(coords, 1400, 300), &coords[1]);
  EXPECT_EQ(findRemoteCoords(coords, 900, 10), nullptr);
}

TEST(PointerMappingTest, WheelStepsAndButtonNames) {
  EXPECT_EQ(wheelStepsOf(QPointF(0, 120)), std::make_pair(0, -1));
  EXPECT_EQ(wheelStepsOf(QPointF(0, -120)), std::make_pair(0, 1));
  EXPECT_EQ(wheelStepsOf(QPointF(-3, 1)), std::make_pair(1, 0));
  EXPECT_EQ(wheelStepsOf(QPointF(0, 0.5)), std::make_pair(0, 0));
  EXPECT_EQ(buttonNameOf(1), u"left"_s);
  EXPECT_EQ(buttonNameOf(16), u"forward"_s);
  EXPECT_EQ(buttonNameOf(3), QString());
}

}  // namespace
}  // namespace marovane::ui::testing
