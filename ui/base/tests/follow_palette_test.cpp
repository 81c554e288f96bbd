// What a widget drew once from its palette follows the palette of the window it shows in.

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "base/follow_palette.h"

namespace marovane::ui {
namespace {

QPalette withText(const QColor& colour) {
  QPalette palette;
  palette.setColor(QPalette::WindowText, colour);
  return palette;
}

TEST(FollowPaletteTest, DrawsAgainWhenTheWindowsColourChangesOnly) {
  auto window = std::make_unique<QWidget>();
  window->setPalette(withText(Qt::black));
  auto* mark = new QLabel(window.get());
  std::vector<QColor> drawn;
  followPalette(mark, QPalette::WindowText, [&drawn](const QColor& colour) { drawn.push_back(colour); });
  ASSERT_EQ(drawn, std::vector<QColor>{QColor(Qt::black)}) << "drawn at once";

  // A change of theme: the window takes another palette.
  window->setPalette(withText(Qt::white));
  EXPECT_EQ(drawn, (std::vector<QColor>{Qt::black, Qt::white}));
  // A palette change that leaves the colour as it was draws nothing.
  QPalette other = withText(Qt::white);
  other.setColor(QPalette::Base, Qt::red);
  window->setPalette(other);
  EXPECT_EQ(drawn.size(), 2u);
}

TEST(FollowPaletteTest, AWidgetBuiltAwayFromItsWindowTakesTheWindowsColourWhenPutInIt) {
  // A page is built before it is pushed into its window.
  auto page = std::make_unique<QWidget>();
  auto* mark = new QLabel(page.get());
  QColor last;
  followPalette(mark, QPalette::PlaceholderText, [&last](const QColor& colour) { last = colour; });
  QPalette dark;
  dark.setColor(QPalette::PlaceholderText, QColor(0x8C, 0x96, 0x90));
  QWidget window;
  window.setPalette(dark);
  auto* column = new QVBoxLayout(&window);
  column->addWidget(page.release());
  EXPECT_EQ(last, QColor(0x8C, 0x96, 0x90));
}

}  // namespace
}  // namespace marovane::ui
