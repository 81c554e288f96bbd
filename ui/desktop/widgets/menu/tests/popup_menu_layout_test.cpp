#include <gtest/gtest.h>

#include "desktop/widgets/menu/popup_menu_layout.h"

namespace marovane::ui {
namespace {

// A 1000 × 800 window with a 10 px safe area at the right and bottom, and a 200 × 300 menu.
PopupMenuPlacement at(double left, double top) {
  const QSizeF overlay(1000, 800);
  return {.overlay = overlay,
          .position = QMarginsF(left, top, overlay.width() - left, overlay.height() - top),
          .panel = QSizeF(200, 300),
          .padding = QMarginsF(0, 0, 10, 10)};
}

TEST(PopupMenuLayoutTest, MenusStayInsideTheWindowLessItsPadding) {
  struct Row {
    const char* what;
    PopupMenuPlacement placement;
    QPointF expected;
  };
  auto rtl = at(600, 100);
  rtl.rightToLeft = true;
  const std::vector<Row> rows{
      {"fits", at(100, 100), {100, 100}},
      {"right edge", at(900, 100), {790, 100}},
      {"bottom", at(100, 700), {100, 490}},
      {"corner", at(950, 790), {790, 490}},
      {"right to left", rtl, {400, 100}},
  };
  for (const auto& row : rows) EXPECT_EQ(layoutPopupMenu(row.placement), row.expected) << row.what;
}

TEST(PopupMenuLayoutTest, SubMenuOpensRightOfItsItemAndFlipsAtTheEdge) {
  const QSizeF overlay(1000, 800);
  // Room on the right: the panel's left edge is the item's right edge, at the item's top.
  EXPECT_EQ(layoutPopupMenu(subMenuPlacement(overlay, QRectF(100, 50, 150, 20), QSizeF(180, 120), {})),
            QPointF(250, 50));
  // No room: the panel's right edge meets the item's left edge.
  EXPECT_EQ(layoutPopupMenu(subMenuPlacement(overlay, QRectF(700, 50, 150, 20), QSizeF(180, 120), {})),
            QPointF(520, 50));
}

TEST(PopupMenuLayoutTest, DisplayFeatureKeepsTheMenuOnTheAnchorsSide) {
  auto placement = at(480, 100);
  placement.padding = {};
  placement.avoid = {QRectF(490, 0, 20, 800)};  // a hinge down the middle
  EXPECT_EQ(layoutPopupMenu(placement), QPointF(290, 100));
}

}  // namespace
}  // namespace marovane::ui
