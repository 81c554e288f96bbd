// The setting controls that the Display tab and the session dialogs share, over the stand-in
// core: the trackpad speed's field and slider, the other defaults with their read, write and
// read-only rules, and the custom quality bound to the stored defaults.

#include "common/widgets/setting_widgets.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "common/options/option_helpers.h"
#include "dialog_test_support.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class SettingWidgetsTest : public StandinTest {
 protected:
  void TearDown() override {
    qunsetenv("MAROVANE_STANDIN_CONFIG");
    StandinTest::TearDown();
  }
  TranslateText translate = [](const QString& text) { return text; };
  ManualClock time;
  QTemporaryDir folder;
};

TEST_F(SettingWidgetsTest, TheTrackpadFieldMovesTheSliderAndSubmitsClampAWholeNumber) {
  struct Case {
    const char* typed;
    bool submitted;
    int held;
  };
  const Case cases[] = {
      {"5", false, 100}, {"500", false, 500}, {"5", true, 10}, {"2000", true, 1000}, {"fast", true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << (c.submitted ? " submitted" : " typed"));
    auto held = std::make_shared<int>(100);
    std::vector<int> debounced;
    TrackpadSpeedWidget control(held, time.clock(), {.debounced = [&debounced](int value) { debounced.push_back(value); }});
    EXPECT_EQ(control.field()->text(), u"100"_s);
    control.field()->clear();
    QTest::keyClicks(control.field(), QString::fromLatin1(c.typed));
    if (c.submitted) QTest::keyClick(control.field(), Qt::Key_Return);
    EXPECT_EQ(*held, c.held);
    EXPECT_EQ(control.slider()->value(), c.held);
    time.advance(1s);
    // Only a submit or the slider goes to the debounced callback, never a typed value alone.
    const bool stored = c.submitted && c.held != 100;
    EXPECT_EQ(debounced, stored ? std::vector<int>{c.held} : std::vector<int>{});
  }
}

TEST_F(SettingWidgetsTest, TheTrackpadSliderStoresOnceASecondAfterItStops) {
  auto held = std::make_shared<int>(100);
  std::vector<int> debounced;
  QStringList texts;
  TrackpadSpeedWidget control(held, time.clock(),
                              {.debounced = [&debounced](int value) { debounced.push_back(value); },
                               .onText = [&texts](const QString& text) { texts << text; }});
  for (int value : {200, 300, 404}) {
    control.slider()->setValue(value);
    time.advance(500ms);
  }
  EXPECT_TRUE(debounced.empty());
  time.advance(500ms);
  EXPECT_EQ(debounced, std::vector<int>{400}) << "steps of 10";
  EXPECT_EQ(texts.back(), u"400"_s);
  EXPECT_EQ(*held, 400);
  // With a text callback and no submit callback, a submit does nothing.
  control.field()->setText(u"700"_s);
  QTest::keyClick(control.field(), Qt::Key_Return);
  EXPECT_EQ(*held, 400);
}

TEST_F(SettingWidgetsTest, TheOtherDefaultsAreTwentyRowsWithoutMuteWhenAudioIsOff) {
  for (bool audioOff : {false, true}) {
    SCOPED_TRACE(audioOff);
    useStandinConfiguration(folder.path(), audioOff ? nlohmann::ordered_json{{"default-settings", {{"orlena-no-audio", "Y"}}}}
                                                    : nlohmann::ordered_json::object());
    OptionHelpers options(bridge);
    const auto rows = otherDefaultSettings(options);
    ASSERT_EQ(rows.size(), audioOff ? 19u : 20u);
    EXPECT_EQ(rows.front(), std::make_pair(u"View Mode"_s, u"view_only"_s));
    EXPECT_EQ(rows.back(), std::make_pair(u"Allow terminal apps to copy to clipboard"_s, u"allow-terminal-clipboard-write"_s));
    const bool mute = std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.second == u"disable_audio"_s; });
    EXPECT_EQ(mute, !audioOff);
    EXPECT_EQ(rows[8].second, audioOff ? u"enable-file-copy-paste"_s : u"disable_audio"_s);
  }
}

TEST_F(SettingWidgetsTest, TheTerminalClipboardRowIsALocalYesOrNoAndReadOnlyWithoutSettings) {
  struct Case {
    const char* key;
    const char* written;
    const char* stored;
    const char* operation;
  };
  const Case cases[] = {
      {"allow-terminal-clipboard-write", "Y", "Y", "main_set_local_option"},
      {"allow-terminal-clipboard-write", "maybe", "N", "main_set_local_option"},
      {"allow-terminal-clipboard-write", "", "N", "main_set_local_option"},
      {"view_only", "maybe", "maybe", "main_set_user_default_option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " " << c.written);
    auto written = settle(setOtherDefaultSettingOption(bridge, QString::fromLatin1(c.key), QString::fromLatin1(c.written)));
    ASSERT_TRUE(pumpUntil([&] { return written->done; }));
    EXPECT_EQ(journalCalls(c.operation).back()["value"], c.stored);
    EXPECT_EQ(getOtherDefaultSettingOption(bridge, QString::fromLatin1(c.key)), QString::fromLatin1(c.stored));
  }
  const QString clipboard = u"allow-terminal-clipboard-write"_s;
  struct ReadOnly {
    nlohmann::ordered_json configuration;
    bool clipboard;
    bool viewOnly;
  };
  for (const ReadOnly& c : {ReadOnly{nlohmann::ordered_json::object(), false, false},
                            ReadOnly{{{"build-flags", {{"disable-settings", true}}}}, true, false},
                            ReadOnly{{{"override-settings", {{"view_only", "Y"}}}}, false, true}}) {
    SCOPED_TRACE(c.configuration.dump());
    useStandinConfiguration(folder.path(), c.configuration);
    OptionHelpers options(bridge);
    EXPECT_EQ(isOtherDefaultSettingReadOnly(bridge, options, clipboard), c.clipboard);
    EXPECT_EQ(isOtherDefaultSettingReadOnly(bridge, options, u"view_only"_s), c.viewOnly);
  }
}

TEST_F(SettingWidgetsTest, TheStoredQualityOpensTheLargerRangeAndMoreOffStoresAHundred) {
  for (const auto& [key, value] : {std::pair{"custom_image_quality", "150"}, std::pair{"custom-fps", "200"}}) {
    auto stored = settle(bridge.mainSetUserDefaultOption(QString::fromLatin1(key), QString::fromLatin1(value)));
    ASSERT_TRUE(pumpUntil([&] { return stored->done; }));
  }
  OptionHelpers options(bridge);
  std::unique_ptr<CustomImageQualityWidget> control(customImageQualitySetting(bridge, options, translate, time.clock()));
  EXPECT_EQ(control->quality(), 150);
  EXPECT_TRUE(control->more());
  EXPECT_EQ(control->qualitySlider()->maximum(), 2000);
  EXPECT_EQ(control->fps(), 30) << "a stored frame rate of 200 shows the default";
  control->moreBox()->click();
  EXPECT_EQ(control->quality(), 100);
  EXPECT_EQ(control->qualitySlider()->maximum(), 100);
  time.advance(999ms);
  deliverReplies();
  const std::size_t before = journalCalls("main_set_user_default_option").size();
  time.advance(1ms);
  ASSERT_TRUE(pumpUntil([&] { return journalCalls("main_set_user_default_option").size() == before + 1; }));
  EXPECT_EQ(journalCalls("main_set_user_default_option").back()["value"], "100.0");
}

TEST_F(SettingWidgetsTest, AFixedQualityDisablesItsSliderAlone) {
  useStandinConfiguration(folder.path(), {{"override-settings", {{"custom_image_quality", "70"}}}});
  OptionHelpers options(bridge);
  std::unique_ptr<CustomImageQualityWidget> control(customImageQualitySetting(bridge, options, translate, time.clock()));
  EXPECT_FALSE(control->qualitySlider()->isEnabled());
  EXPECT_TRUE(control->fpsSlider()->isEnabled());
  EXPECT_EQ(control->quality(), 70);
}

TEST_F(SettingWidgetsTest, BothQualitySlidersAreAsLongAndFillWithTheThemesAccent) {
  OptionHelpers options(bridge);
  for (const bool more : {true, false}) {
    SCOPED_TRACE(more ? "with More" : "without More");
    CustomImageQualityWidget control(translate, time.clock(),
                                     {.onFps = [](int) {}, .onQuality = [](int) {}, .showMoreQuality = more});
    const QColor accent(0x20, 0x46, 0x3B);
    paintSliders(&control, accent);
    control.resize(460, 80);
    control.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(control.qualitySlider()->width(), control.fpsSlider()->width());
    EXPECT_EQ(control.qualitySlider()->geometry().left(), control.fpsSlider()->geometry().left());
    for (QSlider* slider : {control.qualitySlider(), control.fpsSlider()}) {
      EXPECT_EQ(slider->palette().color(QPalette::Highlight), accent);
    }
  }
}

}  // namespace
}  // namespace marovane::ui::testing
