// The tag dots: where each lands, and that all but the leftmost are crescents.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "common/widgets/peer_card/tag_painter.h"

namespace marovane::ui {
namespace {

QImage painted(const TagPainter& dots, QPointF anchor) {
  QImage image(120, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  dots.paint(painter, anchor);
  return image;
}

TEST(TagPainter, TheLastTagIsRightmostAndOnlyTheFirstIsAFullCircle) {
  constexpr qreal r = 10;
  const QPointF anchor(100, 5);
  // Centres: the last tag (blue) at 100 - 11, the first (transparent, so the cut shows) at 100 - 22.
  const QImage image = painted(TagPainter({QColor(Qt::transparent), Qt::blue}, r), anchor);
  const int y = static_cast<int>(anchor.y() + r);
  EXPECT_EQ(image.pixelColor(89 + 6, y), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(89 + 2, y), QColor(Qt::blue)) << "right of the lens";
  EXPECT_EQ(image.pixelColor(89 - 7, y), QColor(Qt::white)) << "the lens is cut out";
  EXPECT_EQ(image.pixelColor(89, y - 8), QColor(Qt::blue)) << "above the lens";

  const QImage alone = painted(TagPainter({Qt::blue}, r), anchor);
  EXPECT_EQ(alone.pixelColor(89 - 7, y), QColor(Qt::blue)) << "the only dot is a full circle";
  EXPECT_EQ(TagPainter({}, r).width(), 0);
  EXPECT_EQ(TagPainter({Qt::red, Qt::blue}, r).width(), 2 * (r + 1) + r);
}

}  // namespace
}  // namespace marovane::ui
