// The demo peer's answers to the display menu: what the configuration makes of its opening
// events, image quality per session, the offered codecs, privacy mode by implementation, plugged
// virtual displays, resolution changes and the main display size.

#include <gtest/gtest.h>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

class DisplaySettingsTest : public SessionCoreTest {
 protected:
  Json async(const std::function<void(std::int64_t)>& call) {
    const std::int64_t port = newPort();
    call(port);
    return asyncAnswer(port);
  }
  // The session events posted to the stream so far, decoded.
  std::vector<Json> events(std::int64_t port) {
    std::vector<Json> out;
    for (const Json& item : takeItems(port))
      if (item[0] == 0) out.push_back(Json::parse(item[1].get<std::string>()));
    return out;
  }

  const TestSession a = session(1);
  const TestSession b = session(2);
};

TEST_F(DisplaySettingsTest, TheConfigurationShapesThePeerInfoAndPermissions) {
  configure(R"({"peer": {"fps": 0,
                "resolutions": [{"width": 1920, "height": 1080}],
                "platform_additions": {"idd_impl": "marovane_idd", "is_installed": true},
                "permissions": {"audio": false, "privacy_mode": false}}})");
  const auto opening = events(start(a, "111"));
  ASSERT_GE(opening.size(), 3u);
  EXPECT_EQ(Json::parse(opening[1]["resolutions"].get<std::string>()),
            Json::parse(R"({"resolutions":[{"width":1920,"height":1080}]})"));
  EXPECT_EQ(Json::parse(opening[1]["platform_additions"].get<std::string>()),
            Json::parse(R"({"idd_impl":"marovane_idd","is_installed":true})"));
  EXPECT_EQ(opening[2]["audio"], "false");
  EXPECT_EQ(opening[2]["privacy_mode"], "false");
  EXPECT_EQ(opening[2]["keyboard"], "true");
}

TEST_F(DisplaySettingsTest, QualityAndCodecsArePerSessionAndFromTheConfiguration) {
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_image_quality(p, a.wire()); }), "balanced");
  async([&](std::int64_t p) { wire_session_set_image_quality(p, a.wire(), wireText("best")); });
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_image_quality(p, a.wire()); }), "best");
  EXPECT_EQ(async([&](std::int64_t p) { wire_session_get_image_quality(p, b.wire()); }), "balanced");

  EXPECT_EQ(Json::parse(async([&](std::int64_t p) { wire_session_alternative_codecs(p, a.wire()); }).get<std::string>()),
            Json::parse(R"({"vp8":false,"av1":false,"h264":false,"h265":false})"));
  configure(R"({"peer": {"fps": 0, "codecs": {"av1": true, "h265": "yes"}}})");
  EXPECT_EQ(Json::parse(async([&](std::int64_t p) { wire_session_alternative_codecs(p, a.wire()); }).get<std::string>()),
            Json::parse(R"({"vp8":false,"av1":true,"h264":false,"h265":false})"));
  EXPECT_EQ(Json::parse(syncAnswer(wire_main_get_main_display()).get<std::string>()), Json::parse(R"({"w":1920,"h":1080})"));
}

TEST_F(DisplaySettingsTest, PrivacyModeVirtualDisplaysAndResolutionsAreToldToTheSession) {
  configure(R"({"peer": {"fps": 0, "flow": "none"}})");
  const std::int64_t port = start(a, "111");
  takeItems(port);

  async([&](std::int64_t p) { wire_session_toggle_privacy_mode(p, a.wire(), wireText("privacy_mode_impl_mag"), true); });
  mvtest_advance_clock(0);
  EXPECT_EQ(events(port), std::vector<Json>{Json::parse(R"({"name":"update_privacy_mode"})")});
  EXPECT_EQ(syncAnswer(wire_session_get_toggle_option_sync(a.wire(), wireText("privacy-mode"))), true);

  async([&](std::int64_t p) { wire_session_toggle_virtual_display(p, a.wire(), 2, true); });
  mvtest_advance_clock(0);
  auto told = events(port);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0]["name"], "sync_platform_additions");
  EXPECT_EQ(Json::parse(told[0]["platform_additions"].get<std::string>()), Json::parse(R"({"marovane_virtual_displays":[2]})"));
  EXPECT_EQ(told[1]["name"], "sync_peer_info");
  const Json displays = Json::parse(told[1]["displays"].get<std::string>());
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(displays[1]["original_width"], 0);

  async([&](std::int64_t p) { wire_session_toggle_virtual_display(p, a.wire(), -1, false); });
  mvtest_advance_clock(0);
  told = events(port);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(Json::parse(told[0]["platform_additions"].get<std::string>()), Json::parse(R"({"marovane_virtual_displays":[]})"));

  async([&](std::int64_t p) { wire_session_change_resolution(p, a.wire(), 0, 1024, 768); });
  mvtest_advance_clock(0);
  told = events(port);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0]["name"], "switch_display");
  EXPECT_EQ(told[0]["width"], "1024");
  EXPECT_EQ(told[0]["height"], "768");
  EXPECT_EQ(told[0]["original_width"], "1280");
}

}  // namespace
}  // namespace marovane::standin::testing
