// The tab bar's drawn icons against the SVG drawings they stand for, and the SVG reader the other
// icons go through.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>

#include "base/svg_image.h"
#include "desktop/widgets/tabbar/tabbar_icons.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {

// The drawings as SVG, black on the 24 × 24 grid.
const char* const kHouseFilled =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000000" d="M12 3 2.5 11.2l1.3 1.5L5 11.7V20a1 1 0 0 0 1 1h4.5v-6h3v6H18a1 1 0 0 0 1-1v-8.3l1.2 1 1.3-1.5z"/></svg>)";
const char* const kHouseOutlined =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="#000000" stroke-width="1.8" stroke-linejoin="round" d="M3.5 11.5 12 4l8.5 7.5M6 10v10h4.5v-6h3v6H18V10"/></svg>)";
const char* const kSettings =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#000000" stroke-width="2"><circle cx="12" cy="12" r="3.2"/><path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1"/><circle cx="12" cy="12" r="6.5"/></g></svg>)";
const char* const kDropDown =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000000" d="m5 8.5 7 7 7-7z"/></svg>)";

// The coverage of each pixel, from its alpha.
QImage coverage(const QImage& image) { return image.convertToFormat(QImage::Format_Alpha8); }

// The largest difference of coverage between two drawings of one size, and how many pixels
// differ by more than a quarter.
std::pair<int, int> difference(const QImage& a, const QImage& b) {
  const QImage left = coverage(a);
  const QImage right = coverage(b);
  int largest = 0;
  int far = 0;
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) {
      const int gap = std::abs(int(left.constScanLine(y)[x]) - int(right.constScanLine(y)[x]));
      largest = std::max(largest, gap);
      if (gap > 64) ++far;
    }
  }
  return {largest, far};
}

TEST(TabBarIconsTest, TheDrawnIconsCoverWhatTheirSvgDrawingsCover) {
  const struct {
    const char* name;
    QIcon (*icon)(const QColor&);
    const char* svg;
  } cases[] = {{"house filled", tabbar_icons::houseFilled, kHouseFilled},
               {"house outlined", tabbar_icons::houseOutlined, kHouseOutlined},
               {"settings", tabbar_icons::settings, kSettings},
               {"drop down", tabbar_icons::dropDown, kDropDown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int side : {24, 48}) {
      const QImage drawn = c.icon(QColor(Qt::black)).pixmap(QSize(side, side)).toImage();
      const QImage reference = svgImage(QByteArray(c.svg), QSize(side, side));
      ASSERT_FALSE(reference.isNull());
      ASSERT_EQ(drawn.size(), reference.size());
      const auto [largest, far] = difference(drawn, reference);
      // Antialiasing of the two renderers may part at edges, never in the shape.
      EXPECT_LE(far, side / 8) << "largest gap " << largest << " at " << side;
    }
  }
}

TEST(TabBarIconsTest, ATranslucentTintDrawsTheShapeAtItsAlpha) {
  const QImage drawn = tabbar_icons::houseFilled(QColor(0, 0, 0, 128)).pixmap(QSize(48, 48)).toImage();
  // The middle of the house's body is fully inside the shape.
  EXPECT_NEAR(qAlpha(drawn.pixel(QPoint(16, 32))), 128, 2);
  EXPECT_EQ(qAlpha(drawn.pixel(QPoint(1, 1))), 0);
}

TEST(SvgImageTest, DrawsADocumentToTheAskedSizeAndNothingElse) {
  const QImage drawn = svgImage(QByteArray(kDropDown), QSize(30, 30));
  ASSERT_EQ(drawn.size(), QSize(30, 30));
  EXPECT_EQ(qAlpha(drawn.pixel(QPoint(15, 14))), 255);  // inside the arrow
  EXPECT_EQ(qAlpha(drawn.pixel(QPoint(15, 25))), 0);    // below it
  const struct {
    const char* name;
    QByteArray svg;
    QSize size;
  } nulls[] = {{"not SVG", QByteArray("\x89PNG\r\n\x1a\n"), QSize(24, 24)},
               {"cut short", QByteArray(kDropDown).left(40), QSize(24, 24)},
               {"empty document", QByteArray(), QSize(24, 24)},
               {"empty size", QByteArray(kDropDown), QSize(0, 24)}};
  for (const auto& c : nulls) EXPECT_TRUE(svgImage(c.svg, c.size).isNull()) << c.name;
}

}  // namespace
}  // namespace marovane::ui
