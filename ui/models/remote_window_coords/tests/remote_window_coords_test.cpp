#include "models/remote_window_coords/remote_window_coords.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marovane::ui {
namespace {

RemoteWindowCoords sample() {
  RemoteWindowCoords coords;
  coords.windowRect = QRectF(10, 20, 800, 600);
  coords.canvas = CanvasCoords{-12.5, 3, 0.75, 0.25, 0.5, ScrollStyle::scrolledge, QSizeF(798, 571)};
  coords.cursor = CursorCoords{101, 51};
  coords.remoteRect = QRectF(-1920, 0, 3840, 1080);
  coords.relativeOffset = QPointF(7, 8);
  return coords;
}

TEST(RemoteWindowCoordsTest, WritesMembersInOrderAndRoundTrips) {
  const QString text = sample().toJsonText();
  EXPECT_EQ(text.toStdString(),
            R"({"canvas":{"x":-12.5,"y":3.0,"scale":0.75,"scrollX":0.25,"scrollY":0.5,"scrollStyle":"scrolledge",)"
            R"("size":{"w":798.0,"h":571.0}},"cursor":{"offset_x":101.0,"offset_y":51.0},)"
            R"("windowRect":{"l":10.0,"t":20.0,"w":800.0,"h":600.0},"remoteRect":{"l":-1920.0,"t":0.0,"w":3840.0,"h":1080.0}})");

  const auto back = RemoteWindowCoords::fromJson(QJsonValue(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->windowRect, QRectF(10, 20, 800, 600));
  EXPECT_EQ(back->remoteRect, QRectF(-1920, 0, 3840, 1080));
  EXPECT_EQ(back->canvas.x, -12.5);
  EXPECT_EQ(back->canvas.scale, 0.75);
  EXPECT_EQ(back->canvas.scrollY, 0.5);
  EXPECT_EQ(back->canvas.scrollStyle, ScrollStyle::scrolledge);
  EXPECT_EQ(back->canvas.size, QSizeF(798, 571));
  EXPECT_EQ(back->cursor.offsetX, 101);
  // Never sent: the receiver fills it in.
  EXPECT_EQ(back->relativeOffset, QPointF(0, 0));
}

TEST(RemoteWindowCoordsTest, UnknownScrollStyleReadsAsAutoAndAMissingMemberFailsTheRecord) {
  nlohmann::ordered_json json = sample().toJson();
  json["canvas"]["scrollStyle"] = "sideways";
  auto decoded = RemoteWindowCoords::fromJson(QJsonValue(QString::fromStdString(json.dump())));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->canvas.scrollStyle, ScrollStyle::scrollauto);

  for (const auto& [outer, inner] : std::vector<std::pair<std::string, std::string>>{
           {"canvas", "scale"}, {"canvas", "size"}, {"canvas", "scrollStyle"}, {"cursor", "offset_y"},
           {"windowRect", "w"}, {"remoteRect", "l"}, {"cursor", ""}}) {
    nlohmann::ordered_json broken = sample().toJson();
    if (inner.empty()) {
      broken.erase(outer);
    } else {
      broken[outer].erase(inner);
    }
    EXPECT_FALSE(RemoteWindowCoords::fromJson(QJsonValue(QString::fromStdString(broken.dump()))))
        << outer << "." << inner;
  }
  nlohmann::ordered_json textNumber = sample().toJson();
  textNumber["canvas"]["x"] = "1";
  EXPECT_FALSE(RemoteWindowCoords::fromJson(QJsonValue(QString::fromStdString(textNumber.dump()))));
  EXPECT_FALSE(RemoteWindowCoords::fromJson(QJsonValue(QStringLiteral("not json"))));
}

TEST(ScrollStyleTest, TextFormsAndTheFailureOfAnUnknownOne) {
  for (ScrollStyle style : {ScrollStyle::scrollbar, ScrollStyle::scrollauto, ScrollStyle::scrolledge}) {
    EXPECT_EQ(scroll_style::fromString(toString(style)), style);
  }
  try {
    scroll_style::fromString(QStringLiteral("edge"));
    FAIL() << "accepted an unknown style";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unknown ScrollStyle string value: 'edge'");
  }
}

}  // namespace
}  // namespace marovane::ui
