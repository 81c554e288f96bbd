#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "utils/custom_cursor/qt_custom_cursor_plugin.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

QByteArray png(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGBA8888);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(QtCustomCursorPlugin, ARegisteredKeyShowsItsRasterWithItsHotSpotUntilDeleted) {
  int argc = 0;
  QGuiApplication app(argc, nullptr);
  QtCustomCursorPlugin plugin;
  EXPECT_FALSE(plugin.cursorOf(u"k"_s));

  plugin.registerCursor(u"k"_s, png(12, 8, Qt::magenta), 12, 8, 3.4, 5.6);
  std::optional<QCursor> cursor = plugin.cursorOf(u"k"_s);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->pixmap().size(), QSize(12, 8));
  EXPECT_EQ(cursor->hotSpot(), QPoint(3, 6));
  EXPECT_EQ(cursor->pixmap().toImage().pixelColor(4, 4), QColor(Qt::magenta));

  plugin.registerCursor(u"k"_s, "not a png", 12, 8, 0, 0);
  EXPECT_FALSE(plugin.cursorOf(u"k"_s)) << "a raster that cannot be decoded leaves the key empty";

  plugin.registerCursor(u"k"_s, png(4, 4, Qt::green), 4, 4, 0, 0);
  plugin.registerCursor(u"other"_s, png(4, 4, Qt::green), 4, 4, 0, 0);
  plugin.deleteCursor(u"k"_s);
  EXPECT_FALSE(plugin.cursorOf(u"k"_s));
  EXPECT_TRUE(plugin.cursorOf(u"other"_s));
}

}  // namespace
}  // namespace marovane::ui
