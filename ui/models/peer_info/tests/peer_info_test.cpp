// PeerInfo: which displays a session shows, their rectangles and the platform additions.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "models/peer_info/peer_info.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui {
namespace {

using Json = nlohmann::ordered_json;

std::vector<Display> threeDisplays() {
  return {{.x = 0, .y = 0, .width = 1920, .height = 1080},
          {.x = 1920, .y = 0, .width = 2560, .height = 1440, .cursorEmbedded = true, .scale = 2.0},
          {.x = -1280, .y = 100, .width = 1280, .height = 1024, .scale = 0.8}};
}

TEST(PeerInfoTest, DisplayQueriesByCurrentIndex) {
  const auto displays = threeDisplays();
  struct Case {
    int current;
    std::vector<Display> shown;          // getCurDisplays
    std::optional<Display> tried;        // tryGetDisplay
    std::optional<Display> single;       // tryGetDisplayIfNotAllDisplay()
  };
  const Case cases[] = {
      {-1, displays, displays[0], std::nullopt},
      {0, {displays[0]}, displays[0], displays[0]},
      {2, {displays[2]}, displays[2], displays[2]},
      {3, {}, displays[0], std::nullopt},
      {-2, {}, displays[0], std::nullopt},
  };
  PeerInfo info;
  info.setDisplays(displays);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    info.currentDisplay = c.current;
    EXPECT_EQ(info.getCurDisplays(), c.shown);
    EXPECT_EQ(info.tryGetDisplay(), c.tried);
    EXPECT_EQ(info.tryGetDisplayIfNotAllDisplay(), c.single);
    EXPECT_EQ(info.cursorEmbedded(), c.tried->cursorEmbedded);
  }
  info.currentDisplay = -1;
  EXPECT_EQ(info.tryGetDisplayIfNotAllDisplay(1), displays[1]);
  EXPECT_EQ(info.getDisplayRect(1), QRectF(1920, 0, 2560, 1440));  // no scale applied
  EXPECT_FALSE(info.getDisplayRect(-1));
  EXPECT_FALSE(info.getDisplayRect(3));
  EXPECT_EQ(info.scaleOfDisplay(1), 2.0);
  EXPECT_EQ(info.scaleOfDisplay(2), 1.0);
  EXPECT_EQ(info.scaleOfDisplay(5), 1.0);

  PeerInfo empty;
  empty.currentDisplay = -1;
  EXPECT_TRUE(empty.getCurDisplays().empty());
  EXPECT_FALSE(empty.tryGetDisplay());
  EXPECT_FALSE(empty.cursorEmbedded());
  EXPECT_FALSE(empty.displaysRect());
  EXPECT_FALSE(empty.globalDisplaysRect());
}

TEST(PeerInfoTest, RectanglesOfShownAndAllDisplays) {
  PeerInfo info;
  info.setDisplays({{.x = 0, .y = 0, .width = 3840, .height = 2160, .scale = 2.0}});
  info.platform = QStringLiteral("Linux");
  EXPECT_EQ(info.displaysRect(), QRectF(0, 0, 1920, 1080));
  info.platform = QStringLiteral("Windows");
  EXPECT_EQ(info.displaysRect(), QRectF(0, 0, 3840, 2160));
  EXPECT_EQ(info.globalDisplaysRect(), QRectF(0, 0, 1920, 1080));

  info.setDisplays(threeDisplays());
  info.currentDisplay = 1;
  EXPECT_EQ(info.displaysRect(), QRectF(1920, 0, 2560, 1440));
  info.currentDisplay = -1;
  EXPECT_EQ(info.displaysRect(), QRectF(QPointF(-1280, 0), QPointF(4480, 1440)));
  EXPECT_EQ(info.globalDisplaysRect(), QRectF(QPointF(-1280, 0), QPointF(3200, 1124)));
  info.currentDisplay = 7;
  EXPECT_FALSE(info.displaysRect());
}

TEST(PeerInfoTest, ObservableDisplaysCountAndIsSet) {
  PeerInfo info;
  QSignalSpy displaysSpy(&info, &PeerInfo::displaysChanged);
  QSignalSpy countSpy(&info, &PeerInfo::displaysCountChanged);
  QSignalSpy isSetSpy(&info, &PeerInfo::isSetChanged);

  info.setDisplays(threeDisplays());
  EXPECT_EQ(info.displaysCount(), 3);
  info.setDisplays(threeDisplays());  // same count: the list still changed
  EXPECT_EQ(displaysSpy.count(), 2);
  EXPECT_EQ(countSpy.count(), 1);

  const Display replacement{.x = 1920, .y = 0, .width = 1280, .height = 720};
  EXPECT_TRUE(info.replaceDisplay(1, replacement));
  EXPECT_EQ(info.displays()[1], replacement);
  EXPECT_FALSE(info.replaceDisplay(3, replacement));
  EXPECT_FALSE(info.replaceDisplay(-1, replacement));
  EXPECT_EQ(displaysSpy.count(), 3);
  EXPECT_EQ(info.displaysCount(), 3);

  info.setDisplays({});
  EXPECT_EQ(info.displaysCount(), 0);
  EXPECT_EQ(countSpy.count(), 2);

  info.setIsSet(true);
  info.setIsSet(true);
  EXPECT_TRUE(info.isSet());
  EXPECT_EQ(isSetSpy.count(), 1);
}

TEST(PeerInfoTest, PlatformAdditionGetters) {
  PeerInfo info;
  EXPECT_FALSE(info.isWayland());
  EXPECT_FALSE(info.isMarovaneIdd());
  EXPECT_FALSE(info.isAmyuniIdd());
  EXPECT_TRUE(info.MarovaneVirtualDisplays().empty());
  EXPECT_EQ(info.amyuniVirtualDisplayCount(), 0);

  ASSERT_TRUE(info.replacePlatformAdditions(QStringLiteral(
      R"({"is_wayland": true, "idd_impl": "marovane_idd", "marovane_virtual_displays": [1, "x", 3],
          "amyuni_virtual_displays": 2})")));
  EXPECT_TRUE(info.isWayland());
  EXPECT_TRUE(info.isMarovaneIdd());
  EXPECT_FALSE(info.isAmyuniIdd());
  EXPECT_EQ(info.MarovaneVirtualDisplays(), (std::vector<int>{1, 3}));
  EXPECT_EQ(info.amyuniVirtualDisplayCount(), 2);

  info.replacePlatformAdditions(QStringLiteral(R"({"is_wayland": "true", "idd_impl": "amyuni_idd"})"));
  EXPECT_FALSE(info.isWayland());
  EXPECT_TRUE(info.isAmyuniIdd());

  struct Case {
    const char* platform;
    const char* additions;
    bool installed;
  };
  const Case cases[] = {
      {"Linux", "{}", true},
      {"Mac OS", R"({"is_installed": false})", true},
      {"Windows", "{}", false},
      {"Windows", R"({"is_installed": false})", false},
      {"Windows", R"({"is_installed": "true"})", false},
      {"Windows", R"({"is_installed": true})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.additions);
    info.platform = QString::fromUtf8(c.platform);
    info.replacePlatformAdditions(QString::fromUtf8(c.additions));
    EXPECT_EQ(info.isInstalled(), c.installed);
  }
}

TEST(PeerInfoTest, ReplacingPlatformAdditionsKeepsTheOldMapOnBadText) {
  PeerInfo info;
  info.replacePlatformAdditions(QStringLiteral(R"({"is_wayland": true, "has_file_clipboard": 1})"));
  vqx::config::testing::LogCapture logs({"App::peer_info"});
  for (const char* text : {"", "{", "[1]"}) {
    EXPECT_FALSE(info.replacePlatformAdditions(QString::fromUtf8(text))) << text;
  }
  EXPECT_EQ(info.platformAdditions, Json::parse(R"({"is_wayland": true, "has_file_clipboard": 1})"));
  ASSERT_EQ(logs.problems().size(), 2u);  // "" is no text to decode
  for (const auto& line : logs.problems()) EXPECT_EQ(line.rfind("Failed to decode platformAdditions ", 0), 0u) << line;

  EXPECT_TRUE(info.replacePlatformAdditions(QStringLiteral(R"({"is_installed": true})")));
  EXPECT_EQ(info.platformAdditionsText(), QStringLiteral(R"({"is_installed":true})"));
}

TEST(PeerInfoTest, MergingPlatformAdditions) {
  const char* start =
      R"({"is_wayland": true, "marovane_virtual_displays": [1], "amyuni_virtual_displays": 1, "idd_impl": "x"})";
  struct Case {
    const char* name;
    std::optional<QString> update;
    const char* result;
  };
  const Case cases[] = {
      {"absent", std::nullopt, start},
      {"empty", QString(), R"({"is_wayland": true, "idd_impl": "x"})"},
      {"members lacking both virtual keys", QStringLiteral(R"({"is_wayland": false, "has_file_clipboard": true})"),
       R"({"is_wayland": false, "idd_impl": "x", "has_file_clipboard": true})"},
      {"one virtual key", QStringLiteral(R"({"marovane_virtual_displays": [1, 2]})"),
       R"({"is_wayland": true, "marovane_virtual_displays": [1, 2], "idd_impl": "x"})"},
      {"both virtual keys", QStringLiteral(R"({"amyuni_virtual_displays": 0, "marovane_virtual_displays": []})"),
       R"({"is_wayland": true, "marovane_virtual_displays": [], "amyuni_virtual_displays": 0, "idd_impl": "x"})"},
      {"undecodable", QStringLiteral("{\"is_wayland\""), start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerInfo info;
    info.platformAdditions = Json::parse(start);
    info.mergePlatformAdditions(c.update);
    EXPECT_EQ(info.platformAdditions.dump(), Json::parse(c.result).dump());
  }
}

}  // namespace
}  // namespace marovane::ui
