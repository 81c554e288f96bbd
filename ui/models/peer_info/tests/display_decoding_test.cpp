// Displays and resolutions read from session event texts, and the bounding rectangle of displays.

#include <gtest/gtest.h>

#include <QString>

#include "models/peer_info/display_decoding.h"
#include "models/peer_info/displays_rect.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui {
namespace {

using Json = nlohmann::ordered_json;
using vqx::config::testing::LogCapture;

LogCapture captureLogs() { return LogCapture({"App::peer_info"}); }

bool anyStartsWith(const std::vector<std::string>& texts, const std::string& prefix) {
  for (const auto& text : texts) {
    if (text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(DisplayFromEventTest, MembersAndDefaults) {
  const Display defaults = displayFromEvent(Json::object());
  EXPECT_EQ(defaults.x, 0);
  EXPECT_EQ(defaults.y, 0);
  EXPECT_EQ(defaults.width, 1080);
  EXPECT_EQ(defaults.height, 720);
  EXPECT_FALSE(defaults.cursorEmbedded);
  EXPECT_EQ(defaults.originalWidth, -1);
  EXPECT_EQ(defaults.originalHeight, -1);
  EXPECT_EQ(defaults.scale, 1.0);

  const Display read = displayFromEvent(Json::parse(
      R"({"x": -1920.5, "y": 40, "width": 1920, "height": 1080, "cursor_embedded": 1,
          "original_width": 0, "original_height": 0})"));
  EXPECT_EQ(read.x, -1920.5);
  EXPECT_EQ(read.y, 40.0);
  EXPECT_EQ(read.width, 1920);
  EXPECT_EQ(read.height, 1080);
  EXPECT_TRUE(read.cursorEmbedded);
  EXPECT_EQ(read.originalWidth, 0);
  EXPECT_EQ(read.originalHeight, 0);

  EXPECT_FALSE(displayFromEvent(Json::parse(R"({"cursor_embedded": 0})")).cursorEmbedded);
  EXPECT_FALSE(displayFromEvent(Json::parse(R"({"cursor_embedded": "1"})")).cursorEmbedded);
}

TEST(DisplayFromEventTest, ScaleFromScaledWidth) {
  struct Case {
    const char* object;
    double scale;
    bool logged;
  };
  const Case cases[] = {
      {R"({"width": 2560, "scaled_width": 1280})", 2.0, false},
      {R"({"width": 2560, "scaled_width": "1280"})", 2.0, false},
      {R"({"width": 3000, "scaled_width": 2000})", 1.5, false},
      {R"({"width": 2560})", 1.0, false},
      {R"({"width": 2560, "scaled_width": null})", 1.0, false},
      {R"({"width": 1280, "scaled_width": 2560})", 1.0, false},  // never below 1.0
      {R"({"scaled_width": 1280})", 1.0, false},                 // default width 1080
      {R"({"width": 2560, "scaled_width": 0})", 1.0, true},
      {R"({"width": 2560, "scaled_width": -1280})", 1.0, true},
      {R"({"width": 2560, "scaled_width": "wide"})", 1.0, true},
      {R"({"width": 2560, "scaled_width": 1280.0})", 1.0, true},
      {R"({"width": 0, "scaled_width": 1280})", 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    auto logs = captureLogs();
    EXPECT_EQ(displayFromEvent(Json::parse(c.object)).scale, c.scale);
    EXPECT_EQ(anyStartsWith(logs.texts(), "Invalid scaled_width ("), c.logged);
  }
  auto logs = captureLogs();
  displayFromEvent(Json::parse(R"({"width": 2560, "scaled_width": "wide"})"));
  EXPECT_EQ(logs.texts(), std::vector<std::string>{"Invalid scaled_width (wide) or width (2560), using default scale 1.0"});
}

TEST(DecodeDisplaysTest, ListOrNone) {
  const auto displays = decodeDisplays(
      QStringLiteral(R"([{"x": 0, "y": 0, "width": 1920, "height": 1080},
                         {"x": 1920, "y": 0, "width": 2560, "height": 1440, "scaled_width": 1280}])"));
  ASSERT_TRUE(displays);
  ASSERT_EQ(displays->size(), 2u);
  EXPECT_EQ((*displays)[1].x, 1920.0);
  EXPECT_EQ((*displays)[1].scale, 2.0);
  EXPECT_EQ(decodeDisplays(QStringLiteral("[]")), std::vector<Display>{});

  for (const char* text : {"", "[{", "{}", "[1]", "\"displays\""}) {
    SCOPED_TRACE(text);
    auto logs = captureLogs();
    EXPECT_FALSE(decodeDisplays(QString::fromUtf8(text)));
    EXPECT_EQ(logs.problems().size(), 1u);
  }
}

TEST(ParseResolutionsTest, BothFormsGiveTheSameSortedListWithoutInvalidOnes) {
  const char* list =
      R"([{"width": 1280, "height": 720}, {"width": 1920, "height": 1080}, {"width": 0, "height": 600},
          {"width": 1920, "height": 1200}, {"width": 800}, {"width": "1024", "height": 768}, 5,
          {"width": 800, "height": 600}, {"width": 1600.5, "height": 900}])";
  const std::vector<Resolution> expected{{1920, 1200}, {1920, 1080}, {1280, 720}, {800, 600}};
  EXPECT_EQ(parseResolutions(QString::fromUtf8(list)), expected);
  EXPECT_EQ(parseResolutions(QStringLiteral(R"({"resolutions": %1})").arg(QString::fromUtf8(list))), expected);
  EXPECT_EQ(parseResolutions(QStringLiteral("[]")), std::vector<Resolution>{});
  EXPECT_EQ(expected.front().toString(), QStringLiteral("Resolution(1920,1200)"));
}

TEST(ParseResolutionsTest, UnreadableTextGivesNoneAndALogLine) {
  for (const char* text : {"", "{", R"({"other": []})", R"({"resolutions": {}})", "7"}) {
    SCOPED_TRACE(text);
    auto logs = captureLogs();
    EXPECT_FALSE(parseResolutions(QString::fromUtf8(text)));
    ASSERT_EQ(logs.problems().size(), 1u);
    EXPECT_TRUE(anyStartsWith(logs.problems(), "Failed to parse resolutions:"));
  }
}

// A peer's "features" never throws: only a JSON true turns privacy mode on.
TEST(DecodeFeaturesTest, OnlyATrueValueTurnsPrivacyModeOn) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {R"({"privacy_mode":true})", true}, {R"({"privacy_mode":false})", false}, {R"({"privacy_mode":"yes"})", false},
      {R"({"privacy_mode":1})", false},   {R"([true])", false},                 {"not json", false},
      {"", false}};
  for (const auto& [text, on] : cases) EXPECT_EQ(decodeFeatures(QString::fromUtf8(text)).privacyMode, on) << text;
}

TEST(DisplayTest, EqualityAndOriginalResolution) {
  Display a{.x = 10, .y = 20, .width = 1920, .height = 1080, .cursorEmbedded = false};
  Display b = a;
  b.originalWidth = 3840;
  b.scale = 2.0;
  EXPECT_EQ(a, b);
  b.cursorEmbedded = true;
  EXPECT_NE(a, b);

  struct Case {
    int width, height, originalWidth, originalHeight;
    double scale;
    bool original;
  };
  const Case cases[] = {
      {1920, 1080, 1920, 1080, 1.0, true},  {1920, 1080, 1920, 1080, 0.5, true},  // scale below 1 counts as 1
      {3840, 2160, 1920, 1080, 2.0, true},  {1280, 720, 1920, 1080, 1.0, false},
      {2400, 1350, 1920, 1080, 1.25, true}, {1921, 1081, 1280, 720, 1.5007, true},  // rounded products
      {1920, 1080, -1, -1, 1.0, false},
  };
  for (const Case& c : cases) {
    const Display display{.width = c.width, .height = c.height, .originalWidth = c.originalWidth,
                          .originalHeight = c.originalHeight, .scale = c.scale};
    EXPECT_EQ(display.isOriginalResolution(), c.original) << c.width << "x" << c.height << " scale " << c.scale;
  }
}

TEST(DisplaysRectTest, BoundsWithAndWithoutScale) {
  const std::vector<Display> one{{.x = 0, .y = 0, .width = 3840, .height = 2160, .scale = 2.0}};
  struct Case {
    const char* platform;
    bool useScale;
    QRectF rect;
  };
  const Case cases[] = {
      {"Linux", false, QRectF(0, 0, 1920, 1080)},   {"Linux", true, QRectF(0, 0, 1920, 1080)},
      {"Windows", false, QRectF(0, 0, 3840, 2160)}, {"Mac OS", false, QRectF(0, 0, 3840, 2160)},
      {"Windows", true, QRectF(0, 0, 1920, 1080)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.useScale ? " scaled" : ""));
    EXPECT_EQ(displaysRectOf(one, QString::fromUtf8(c.platform), c.useScale), c.rect);
  }

  EXPECT_FALSE(displaysRectOf({}, QStringLiteral("Windows"), true));
  // Extents truncate; the right and bottom edges come from different displays than left and top.
  const std::vector<Display> three{{.x = -1280, .y = 200, .width = 1280, .height = 1024},
                                   {.x = 0, .y = 0, .width = 1001, .height = 1001, .scale = 1.5},
                                   {.x = 2000.5, .y = -100, .width = 800, .height = 600, .scale = 0.5}};
  EXPECT_EQ(displaysRectOf(three, QStringLiteral("Windows"), true),
            QRectF(QPointF(-1280, -100), QPointF(2800.5, 1224)));
  EXPECT_EQ(displaysRectOf({three[1]}, QStringLiteral("Windows"), true), QRectF(0, 0, 667, 667));
}

}  // namespace
}  // namespace marovane::ui
