// Rasters of a cursor shape at a scale: the 512 and 12 pixel limits, the refused scales and their
// single log line, the native key, and the alpha-weighted box filter.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QImage>

#include "models/cursor_model/cursor_data.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui {
namespace {

CursorData shape(int width, int height, QColor colour = Qt::magenta, double hotx = 0, double hoty = 0) {
  QImage pixels(width, height, QImage::Format_RGBA8888);
  pixels.fill(colour);
  CursorData data;
  data.peerId = QStringLiteral("123");
  data.id = QStringLiteral("7");
  data.sourceImage = pixels;
  data.data = encodePng(pixels);
  data.width = data.scaledWidth = width;
  data.height = data.scaledHeight = height;
  data.hotx = data.hotxOrigin = hotx;
  data.hoty = data.hotyOrigin = hoty;
  return data;
}

QSize pngSize(const CursorData& data) { return QImage::fromData(*data.data, "PNG").size(); }

std::size_t rejections(const vqx::config::testing::LogCapture& logs) {
  std::size_t count = 0;
  for (const std::string& line : logs.texts()) count += line.find("rejected scale") != std::string::npos ? 1 : 0;
  return count;
}

TEST(CursorData, AWideShapeIsLimitedTo512PixelsAndTheRefusalIsLoggedOnce) {
  vqx::config::testing::LogCapture logs({"App::cursor"});
  CursorData data = shape(600, 100);
  const QString key = data.updateGetKey(1.0);
  EXPECT_EQ(data.scale, 512.0 / 600);
  EXPECT_EQ(QSize(data.scaledWidth, data.scaledHeight), QSize(512, 86));
  EXPECT_EQ(pngSize(data), QSize(512, 86));
  EXPECT_EQ(key, QStringLiteral("123_7_5120000000_853333333_512_86"));
  ASSERT_EQ(logs.texts().size(), 1u);
  EXPECT_EQ(logs.texts()[0],
            "Cursor 7: rejected scale 1 for 600x100; using 0.8533333333333334 (maximum raster side 512).");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(data.updateGetKey(1.0), key);
  EXPECT_EQ(rejections(logs), 1u) << "a run of refusals is logged once";
  data.updateGetKey(0.5);
  data.updateGetKey(1.0);
  EXPECT_EQ(rejections(logs), 2u) << "after an accepted scale the next refusal is logged again";
}

TEST(CursorData, ASmallShapeGrowsToTwelvePixelsUnlessAtScaleOne) {
  CursorData data = shape(4, 4, Qt::magenta, 1, 2);
  EXPECT_TRUE(data.updateGetKey(1.0).endsWith(QStringLiteral("_4_4")));
  EXPECT_EQ(data.scaledWidth, 4);
  EXPECT_TRUE(data.updateGetKey(1.5).endsWith(QStringLiteral("_12_12")));
  EXPECT_EQ(data.scale, 3.0);
  EXPECT_EQ(QSize(data.scaledWidth, data.scaledHeight), QSize(12, 12));
  EXPECT_EQ(pngSize(data), QSize(12, 12));
  EXPECT_EQ(data.hotx, 3.0);
  EXPECT_EQ(data.hoty, 6.0);
}

TEST(CursorData, AnUnusableScaleKeepsThePreviousOneWithOneLogLine) {
  vqx::config::testing::LogCapture logs({"App::cursor"});
  CursorData data = shape(32, 32);
  const QString atTwo = data.updateGetKey(2.0);
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(data.updateGetKey(bad), atTwo) << bad;
    EXPECT_EQ(data.scale, 2.0);
  }
  EXPECT_EQ(rejections(logs), 1u);
}

TEST(CursorData, GrowingAveragesAndShrinkingUsesTheBoxFilter) {
  // Left half opaque red, right half fully transparent green.
  QImage pixels(32, 32, QImage::Format_RGBA8888);
  pixels.fill(QColor(0, 255, 0, 0));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 16; ++x) pixels.setPixelColor(x, y, QColor(255, 0, 0, 255));
  }
  CursorData data = shape(32, 32);
  data.sourceImage = pixels;
  data.updateGetKey(2.0);
  EXPECT_EQ(pngSize(data), QSize(64, 64));
  data.updateGetKey(0.5);
  const QImage half = QImage::fromData(*data.data, "PNG").convertToFormat(QImage::Format_RGBA8888);
  ASSERT_EQ(half.size(), QSize(16, 16));
  EXPECT_EQ(half.pixelColor(7, 3), QColor(255, 0, 0, 255));
  EXPECT_EQ(half.pixelColor(12, 3).alpha(), 0);
}

TEST(CursorData, TheBoxFilterWeighsColoursByAlpha) {
  struct Case {
    const char* name;
    QColor a, b;
    QColor expected;
  };
  const Case cases[] = {
      {"transparent never tints", QColor(255, 0, 0, 255), QColor(0, 0, 255, 0), QColor(255, 0, 0, 127)},
      {"all transparent is transparent black", QColor(255, 0, 0, 0), QColor(0, 255, 0, 0), QColor(0, 0, 0, 0)},
      {"weighted mean", QColor(200, 0, 0, 200), QColor(0, 0, 100, 50), QColor(160, 0, 20, 125)},
  };
  for (const Case& c : cases) {
    QImage pixels(2, 1, QImage::Format_RGBA8888);
    pixels.setPixelColor(0, 0, c.a);
    pixels.setPixelColor(1, 0, c.b);
    const QImage one = resizeWithAlpha(pixels, 1, 1);
    EXPECT_EQ(one.pixelColor(0, 0), c.expected) << c.name;
  }
}

TEST(CursorData, WithoutPixelsANewSizeDropsTheRasterAndKeepsTheScale) {
  CursorData data = shape(32, 32, Qt::magenta, 8, 8);
  data.updateGetKey(2.0);
  data.releasePixels();
  data.updateGetKey(2.0);
  EXPECT_FALSE(data.data) << "released, same size: nothing to rebuild";
  data.sourceImage.reset();
  data.updateGetKey(0.5);
  EXPECT_FALSE(data.data);
  EXPECT_EQ(data.scale, 2.0);
  EXPECT_EQ(data.scaledWidth, 64);
  EXPECT_EQ(data.hotx, 16.0);
}

}  // namespace
}  // namespace marovane::ui
