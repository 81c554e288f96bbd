// The display menu over a session of the stand-in core: its entries for the peer's state, the
// codec, view-style and custom-zoom choices, the toggles, privacy mode and virtual displays, and
// the shortcuts that the same builders register.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QToolButton>
#include <algorithm>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/remote_count_state.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/setting_widgets.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/remote_toolbar/custom_scale_menu_controls.h"
#include "desktop/widgets/remote_toolbar/custom_scale_track.h"
#include "desktop/widgets/remote_toolbar/display_menu.h"
#include "desktop/widgets/remote_toolbar/percent_thumb_slider.h"
#include "desktop/widgets/remote_toolbar/toolbar_codec.h"
#include "desktop/widgets/remote_toolbar/toolbar_display_toggles.h"
#include "desktop/widgets/remote_toolbar/toolbar_image_quality.h"
#include "desktop/widgets/remote_toolbar/toolbar_privacy_mode.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "desktop/widgets/remote_toolbar/toolbar_view_style.h"
#include "desktop/widgets/remote_toolbar/virtual_display_menu.h"
#include "display_menu_support.h"
#include "models/quality_monitor_model/quality_monitor_model.h"
#include "session_test_support.h"
#include "utils/scale/scale.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

bool contains(const Lines& lines, const std::string& line) { return std::ranges::find(lines, line) != lines.end(); }

bool anyStartsWith(const Lines& lines, const std::string& start) {
  return std::ranges::any_of(lines, [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

std::vector<std::string> labelsOf(const std::vector<TToggleMenu>& toggles) {
  std::vector<std::string> labels;
  for (const auto& t : toggles) labels.push_back(t.child.toStdString());
  return labels;
}

class DisplayMenuTest : public SessionTest {
 protected:
  // A started session to a peer of this platform and version with two displays, shown in a page
  // of 800 x 572 in a window frame of 800 x 600 on a full-HD screen.
  void startPeer(const QString& platform = QStringLiteral("Windows"), const QString& version = QStringLiteral("1.4.8"),
                 ConnType type = ConnType::defaultConn) {
    FfiStartArgs args;
    args.id = QStringLiteral("123");
    args.isViewCamera = type == ConnType::viewCamera;
    startSession(args);
    ffi->connType = type;
    auto& pi = ffi->ffiModel().pi();
    pi.platform = platform;
    pi.version = version;
    pi.setDisplays({Display{}, Display{.x = 1080}});
    RemoteCountState::init(context->registry());
    page->resize(800, 572);
  }

  template <typename T>
  T run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    if (outcome->error) ADD_FAILURE() << outcome->errorText();
    return outcome->value.value_or(T{});
  }
  void runVoid(QCoro::Task<void> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
  }

  DisplayMenuButton& menu() {
    if (!button) {
      button = std::make_unique<DisplayMenuButton>(
          QPointer<QWidget>(page.get()), QStringLiteral("123"), ffi, [this](bool on) { fullscreenCalls.push_back(on); },
          []() -> QCoro::Task<WindowScreen> {
            co_return WindowScreen{QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055), 1.0};
          });
    }
    return *button;
  }
  Lines entries() { return describeEntries(run(menu().menuChildren())); }

  void setViewStyle(const char* style) {
    runVoid(ffi->bridge().sessionSetViewStyle(ffi->sessionId(), QString::fromLatin1(style)));
  }
  std::vector<TToggleMenu> displayToggles() { return run(toolbarDisplayToggle(QStringLiteral("123"), ffi)); }
  std::vector<TToggleMenu> cursorToggles() { return run(toolbarCursor(QStringLiteral("123"), ffi)); }
  void setPrivacyState(const QString& key) { setIfPresent<PrivacyModeState>(context->registry(), QStringLiteral("123"), key); }
  void setCodecFormat(const char* format) {
    ffi->qualityMonitorModel().updateQualityStatus(Json{{"name", "update_quality_status"}, {"codec_format", format}});
  }
  bool trigger(const QString& action) {
    const bool registered = ffi->shortcutModel().hasAction(action);
    ffi->shortcutModel().onTriggered(action);
    deliverReplies();
    return registered;
  }

  std::unique_ptr<DisplayMenuButton> button;
  std::vector<bool> fullscreenCalls;
};

TEST_F(DisplayMenuTest, DisplaySettingsListsViewQualityAndTogglesAndACodecMenuOnlyWhenThePeerOffersOne) {
  startPeer();
  setViewStyle("original");
  const Lines lines = entries();
  const Lines expected{"Adjust Window",
                       "---",
                       "[x] Scale original",
                       "[ ] Scale adaptive",
                       "[ ] Scale custom",
                       "---",
                       "[x] Scroll automatically (off)",
                       "[ ] Scroll bars (off)",
                       "[ ] Scroll at the edges (off)",
                       "---",
                       "Image Quality >",
                       "Image Quality > [ ] Good image quality",
                       "Image Quality > [x] Balanced",
                       "Image Quality > [ ] Optimize reaction time",
                       "Image Quality > [ ] Custom",
                       "---",
                       "[ ] Show remote cursor",
                       "[ ] Follow remote cursor",
                       "[ ] Follow remote window focus",
                       "---",
                       "[ ] Show quality monitor",
                       "[ ] Mute",
                       "[ ] Disable clipboard",
                       "[ ] Lock after session end"};
  EXPECT_EQ(lines, expected) << joined(lines);

  // Another style: no window fit; a peer that offers AV1 gets the codec menu without VP8.
  usePeer({{"flow", "none"}, {"codecs", {{"av1", true}}}});
  setViewStyle("adaptive");
  const Lines withCodec = entries();
  EXPECT_FALSE(contains(withCodec, "Adjust Window")) << joined(withCodec);
  EXPECT_FALSE(anyStartsWith(withCodec, "[x] Scroll automatically")) << "no scrolling when the image is fitted";
  EXPECT_TRUE(contains(withCodec, "Codec >")) << joined(withCodec);
  const Lines codecs(std::ranges::find(withCodec, "Codec >") + 1, std::ranges::find(withCodec, "Codec >") + 4);
  EXPECT_EQ(codecs, (Lines{"Codec > [ ] Auto", "Codec > [ ] VP9", "Codec > [ ] AV1"})) << joined(withCodec);
  EXPECT_FALSE(anyStartsWith(withCodec, "Codec > [ ] VP8"));
  EXPECT_TRUE(contains(withCodec, "[ ] Zoom cursor")) << "zoom is offered when the image is scaled";
}

TEST_F(DisplayMenuTest, ViewStyleDecidesTheScrollSectionAndTheCustomZoomArea) {
  startPeer();
  setViewStyle("adaptive");
  Lines lines = entries();
  auto adaptive = std::ranges::find(lines, "[x] Scale adaptive");
  ASSERT_NE(adaptive, lines.end()) << joined(lines);
  EXPECT_EQ(*(adaptive + 2), "---") << "a divider follows the three styles" << joined(lines);
  EXPECT_EQ(*(adaptive + 3), "Image Quality >") << "no scroll section, no custom zoom" << joined(lines);

  setViewStyle("custom");
  runVoid(ffi->bridge().sessionSetScrollStyle(ffi->sessionId(), QStringLiteral("scrolledge")));
  ffi->canvasModel().isScrollable.set(true);
  lines = entries();
  auto custom = std::ranges::find(lines, "[x] Scale custom");
  ASSERT_NE(custom, lines.end()) << joined(lines);
  EXPECT_NE((custom + 1)->find("CustomScaleMenuControls"), std::string::npos) << joined(lines);
  EXPECT_EQ(*(custom + 2), "[ ] Scroll automatically") << "enabled while the image overflows" << joined(lines);
  EXPECT_EQ(*(custom + 4), "[x] Scroll at the edges") << joined(lines);
  EXPECT_EQ(*(custom + 5), "marovane::ui::EdgeThicknessControl 100px") << "the thickness shows with edge scrolling";

  // A session that reports no thickness shows the canvas's own.
  queueAnswer("session_get_edge_scroll_edge_thickness", nullptr);
  ffi->canvasModel().updateEdgeScrollEdgeThickness(42);
  lines = entries();
  EXPECT_TRUE(contains(lines, "marovane::ui::EdgeThicknessControl 42px")) << joined(lines);
}

TEST_F(DisplayMenuTest, ScrollChoicesFollowTheOverflowWhileTheMenuIsOpen) {
  startPeer();
  setViewStyle("original");
  ffi->canvasModel().isScrollable.set(false);
  MenuEntries children = run(menu().menuChildren());
  std::shared_ptr<MenuEntryBase> scrollbar;
  for (const auto& entry : children) {
    const Lines one = describeEntries({entry});
    if (one.size() == 1 && one[0].find("Scroll bars") != std::string::npos) scrollbar = entry;
  }
  ASSERT_TRUE(scrollbar);
  EXPECT_FALSE(scrollbar->isEnabled());
  ffi->canvasModel().isScrollable.set(true);
  EXPECT_TRUE(scrollbar->isEnabled());
  EXPECT_TRUE(scrollbar->dismissOnClicked) << "another style closes the menu";

  // Edge scrolling keeps the menu open, and so does every choice while it is in force.
  runVoid(ffi->bridge().sessionSetScrollStyle(ffi->sessionId(), QStringLiteral("scrolledge")));
  children = run(menu().menuChildren());
  int open = 0;
  for (const auto& entry : children) {
    const Lines one = describeEntries({entry});
    if (one.size() == 1 && one[0].find("Scroll") != std::string::npos && !entry->dismissOnClicked) ++open;
  }
  EXPECT_EQ(open, 3);
}

TEST_F(DisplayMenuTest, CustomImageQualityIsStoredEvenBeforeItsDialogAnswers) {
  startPeer();
  const auto choices = run(toolbarImageQuality(QStringLiteral("123"), ffi));
  ASSERT_EQ(choices.size(), 4u);
  EXPECT_FALSE(choices[3].actionId) << "the custom quality has no shortcut";
  choices[3].onChanged(choices[3].value);
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<CustomImageQualityWidget*>() != nullptr; }))
      << "the custom quality dialog opens";
  ASSERT_FALSE(callsOf("session_set_image_quality").empty());
  EXPECT_EQ(callsOf("session_set_image_quality").back()["value"], "custom");
}

TEST_F(DisplayMenuTest, CodecChoicesFollowTheOfferedCodecsAndABadAnswerIsLogged) {
  struct Case {
    const char* answer;
    std::vector<std::string> labels;
    bool logged;
  };
  const Case cases[] = {
      {R"({"av1":true})", {"Auto", "VP9", "AV1"}, false},
      {R"({"vp8":true,"h264":true,"h265":true})", {"Auto", "VP8", "VP9", "H264", "H265"}, false},
      {R"({"vp8":false,"av1":false,"h264":false,"h265":false})", {}, false},
      {"{}", {}, false},
      {"not json", {}, true},
      {R"({"vp8":true,"av1":"yes"})", {}, true},
      {"[true]", {}, true},
  };
  startPeer();
  for (const Case& c : cases) {
    vqx::config::testing::LogCapture logs({"App::remote_toolbar"});
    queueAnswer("session_alternative_codecs", c.answer);
    std::vector<std::string> labels;
    for (const auto& choice : run(toolbarCodec(ffi))) labels.push_back(choice.child.toStdString());
    EXPECT_EQ(labels, c.labels) << c.answer;
    const bool logged = std::ranges::any_of(
        logs.texts(), [](const std::string& t) { return t.rfind("Show Codec Preference err=", 0) == 0; });
    EXPECT_EQ(logged, c.logged) << c.answer;
  }

  // "Auto" names the codec in use while the preference is automatic.
  runVoid(ffi->bridge().sessionPeerOption(ffi->sessionId(), QStringLiteral("codec-preference"), QStringLiteral("auto")));
  setCodecFormat("VP9");
  queueAnswer("session_alternative_codecs", R"({"av1":true})");
  const auto choices = run(toolbarCodec(ffi));
  ASSERT_FALSE(choices.empty());
  EXPECT_EQ(choices.front().child, QStringLiteral("Auto (VP9)"));
  EXPECT_EQ(choices.front().groupValue, QStringLiteral("auto"));

  // Picking a codec stores the preference, then asks the core to use it.
  choices.back().onChanged(choices.back().value);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_change_prefer_codec").empty(); }));
  EXPECT_EQ(callsOf("session_peer_option").back()["value"], "av1");
}

TEST_F(DisplayMenuTest, CustomZoomMapsTheTrackReadsTheStoredPercentAndStoresOnceAfterAQuickDrag) {
  using namespace custom_scale;
  struct Position {
    double pos;
    int percent;
  };
  for (const Position& p : {Position{0, 5}, Position{1.0 / 3, 100}, Position{1, 1000}, Position{0.335, 100}})
    EXPECT_EQ(mapPosToPercent(snapNormalizedPos(p.pos)), p.percent) << p.pos;

  startPeer();
  struct Stored {
    const char* text;
    int percent;
  };
  for (const Stored& s : {Stored{"abc", 100}, Stored{"2000", 1000}, Stored{"1", 5}}) {
    runVoid(ffi->bridge().sessionSetUiOption(ffi->sessionId(), QString::fromLatin1(kCustomScalePercentOption),
                                             QString::fromLatin1(s.text)));
    EXPECT_EQ(run(getSessionCustomScalePercent(ffi->bridge(), ffi->sessionId())), s.percent) << s.text;
  }

  // The style was changed elsewhere meanwhile: the settled zoom makes it custom again.
  setViewStyle("adaptive");
  journalOps();
  auto controls = std::make_unique<CustomScaleMenuControls>(ffi, nullptr);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_get_ui_option").empty(); }));
  deliverReplies();
  const std::size_t storesBefore = callsOf("session_set_ui_option").size();
  for (int i = 0; i < 5; ++i) {
    controls->slider()->setValue(400 + i * 50);
    clock.advance(60ms);
    deliverReplies();
  }
  EXPECT_EQ(callsOf("session_set_ui_option").size(), storesBefore) << "nothing stored while moving";
  clock.advance(240ms);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_view_style").empty() &&
                                    callsOf("session_set_view_style").back()["value"] == "custom"; }));
  const auto stores = callsOf("session_set_ui_option");
  ASSERT_EQ(stores.size(), storesBefore + 1);
  EXPECT_EQ(stores.back()["k"], kCustomScalePercentOption);
  EXPECT_EQ(stores.back()["v"], std::to_string(controls->controls().scaleValue()));
}

TEST_F(DisplayMenuTest, ChoosingScaleCustomKeepsTheMenuOpenAndShowsTheZoomInPlace) {
  startPeer();
  setViewStyle("original");
  page->resize(1200, 900);
  page->show();
  // Opening completes only when the menu closes.
  auto opening = settle(menu().open());
  ASSERT_TRUE(pumpUntil([&] { return menu().menuOpen(); }));
  PopupMenuRoute* first = menu().route();
  // The entry "Scale custom" of the open menu.
  QWidget* customItem = nullptr;
  for (QWidget* item : first->panel()->items()) {
    for (auto* label : item->findChildren<QLabel*>())
      if (label->text() == QStringLiteral("Scale custom")) customItem = item;
  }
  ASSERT_TRUE(customItem);
  QMetaObject::invokeMethod(customItem, "click");
  ASSERT_TRUE(pumpUntil([&] { return menu().route() && menu().route() != first; }));
  EXPECT_TRUE(menu().menuOpen());
  EXPECT_EQ(callsOf("session_set_view_style").back()["value"], "custom");
  ASSERT_TRUE(pumpUntil([&] { return menu().route()->findChild<CustomScaleMenuControls*>() != nullptr; }));
  EXPECT_FALSE(opening->done) << "the menu is still open";
  menu().route()->pop();
  // A closed menu goes with the deferred deletions of the loop it was shown from.
  ASSERT_TRUE(pumpUntil([&] { return opening->done; }, 10s,
                        [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }));
  EXPECT_FALSE(menu().menuOpen());
}

TEST_F(DisplayMenuTest, ToggleRowsFollowConnectionKindPermissionsVersionAndViewOnly) {
  startPeer(QStringLiteral("Windows"), QStringLiteral("1.4.8"), ConnType::viewCamera);
  setCodecFormat("AV1");
  Lines camera = entries();
  EXPECT_FALSE(anyStartsWith(camera, "[ ] Show remote cursor")) << joined(camera);
  EXPECT_FALSE(anyStartsWith(camera, "Resolution")) << joined(camera);
  // A camera's menu registers no cursor shortcut either.
  for (const QString& id : toolbarCursorActionIds()) EXPECT_FALSE(ffi->shortcutModel().hasAction(id)) << id.toStdString();
  EXPECT_EQ(labelsOf(displayToggles()), (std::vector<std::string>{"Show quality monitor", "True color (4:4:4)"}));

  struct Case {
    std::map<QString, bool> permissions;
    bool mute;
  };
  ffi->connType = ConnType::defaultConn;
  for (const Case& c : {Case{{}, true}, Case{{{QStringLiteral("audio"), true}}, true},
                        Case{{{QStringLiteral("audio"), false}}, false}}) {
    ffi->ffiModel().setPermissions(c.permissions);
    EXPECT_EQ(contains(labelsOf(displayToggles()), "Mute"), c.mute);
  }
  ffi->ffiModel().setPermissions({});

  // Below 1.2.4 the gated rows never show.
  ffi->ffiModel().pi().platformAdditions = {{"has_file_clipboard", true}};
  for (const char* version : {"1.2.4", "1.2.3"}) {
    ffi->ffiModel().pi().version = QString::fromLatin1(version);
    const bool gated = std::string(version) == "1.2.4";
    queueAnswer("main_has_file_clipboard", true);
    const auto display = labelsOf(displayToggles());
    EXPECT_EQ(contains(display, "Enable file copy and paste"), gated) << version;
    const auto cursor = labelsOf(cursorToggles());
    EXPECT_EQ(contains(display, "True color (4:4:4)"), gated) << version;
    EXPECT_EQ(contains(cursor, "Follow remote cursor"), gated) << version;
    EXPECT_EQ(contains(cursor, "Follow remote window focus"), gated) << version;
  }

  // View only: the clipboard shows as disabled and checked; the remote cursor cannot be switched.
  ffi->ffiModel().setViewOnly(QStringLiteral("123"), true);
  for (const auto& toggle : displayToggles()) {
    if (toggle.child == QStringLiteral("Disable clipboard")) {
      EXPECT_TRUE(toggle.value);
      EXPECT_FALSE(toggle.onChanged);
    }
  }
  for (const auto& toggle : cursorToggles()) {
    if (toggle.child == QStringLiteral("Show remote cursor")) {
      EXPECT_FALSE(toggle.onChanged);
    }
  }
}

TEST_F(DisplayMenuTest, PrivacyModeEntriesFollowTheOfferedImplementationsAndThePermission) {
  startPeer();
  struct Case {
    const char* name;
    Json additions;
    std::map<QString, bool> permissions;
    QString state;
    std::vector<std::string> labels;
    std::vector<bool> enabled;
  };
  const Json two = Json::array({Json::array({"privacy_mode_impl_mag", "Mag"}), Json::array({"privacy_mode_impl_virtual_display", "Virtual"})});
  const Case cases[] = {
      {"no list", Json::object(), {}, {}, {"Privacy mode"}, {true}},
      {"empty list", {{"supported_privacy_mode_impl", Json::array()}}, {}, {}, {}, {}},
      {"one pair", {{"supported_privacy_mode_impl", Json::array({Json::array({"privacy_mode_impl_mag", "Mag"})})}}, {}, {}, {"Privacy mode"}, {true}},
      {"several", {{"supported_privacy_mode_impl", two}}, {}, {}, {"Mag", "Virtual"}, {true, true}},
      {"no permission, off", {{"supported_privacy_mode_impl", two}}, {{QStringLiteral("privacy_mode"), false}}, {}, {}, {}},
      {"no permission, on under K",
       {{"supported_privacy_mode_impl", two}},
       {{QStringLiteral("privacy_mode"), false}},
       QStringLiteral("privacy_mode_impl_virtual_display"),
       {"Virtual"},
       {true}},
  };
  for (const Case& c : cases) {
    ffi->ffiModel().pi().platformAdditions = c.additions;
    ffi->ffiModel().setPermissions(c.permissions);
    const auto choices = toolbarPrivacyMode(c.state, ffi, QStringLiteral("123"));
    EXPECT_EQ(labelsOf(choices), c.labels) << c.name;
    std::vector<bool> enabled;
    for (const auto& choice : choices) enabled.push_back(static_cast<bool>(choice.onChanged));
    EXPECT_EQ(enabled, c.enabled) << c.name;
  }

  // The only entry without permission can switch K off, not on.
  const auto onlyK = toolbarPrivacyMode(QStringLiteral("privacy_mode_impl_virtual_display"), ffi, QStringLiteral("123"));
  onlyK.front().onChanged(true);
  deliverReplies();
  EXPECT_TRUE(callsOf("session_toggle_privacy_mode").empty());
  onlyK.front().onChanged(false);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_toggle_privacy_mode").empty(); }));
  EXPECT_EQ(callsOf("session_toggle_privacy_mode").back()["on"], false);

  // View only disables every entry.
  ffi->ffiModel().setPermissions({});
  ffi->ffiModel().setViewOnly(QStringLiteral("123"), true);
  for (const auto& choice : toolbarPrivacyMode(QString(), ffi, QStringLiteral("123"))) EXPECT_FALSE(choice.onChanged);
}

TEST_F(DisplayMenuTest, SwitchingPrivacyModeOnAwayFromTheFirstDisplayShowsTheMessageAndSendsNothing) {
  startPeer(QStringLiteral("Linux"));
  ffi->ffiModel().pi().currentDisplay = 1;
  auto choices = toolbarPrivacyMode(QString(), ffi, QStringLiteral("123"));
  ASSERT_EQ(choices.size(), 1u);
  choices.front().onChanged(true);
  deliverReplies();
  EXPECT_FALSE(ffi->dialogManager().tags().isEmpty()) << "the message box is shown";
  EXPECT_TRUE(callsOf("session_toggle_option").empty());

  // On the first display the switch goes through and is remembered as the last one.
  ffi->dialogManager().dismissAll();
  ffi->ffiModel().pi().currentDisplay = 0;
  choices = toolbarPrivacyMode(QString(), ffi, QStringLiteral("123"));
  choices.front().onChanged(true);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_toggle_option").empty(); }));
  EXPECT_EQ(callsOf("session_toggle_option").back()["value"], "privacy-mode");
}

TEST_F(DisplayMenuTest, TurningPrivacyModeOffGoesThroughOnAnyDisplay) {
  struct Case {
    const char* name;
    Json implementations;  // the peer's "supported_privacy_mode_impl"; null: none reported
    const char* key;       // the implementation in force
    const char* operation;
  };
  const Json two = Json::array({Json::array({"privacy_mode_impl_mag", "privacy_mode_impl_mag_tip"}),
                                Json::array({"privacy_mode_impl_virtual_display", "privacy_mode_impl_virtual_display_tip"})});
  const Case cases[] = {
      {"no implementations reported", nullptr, "privacy_mode_impl_mag", "session_toggle_option"},
      {"one implementation", Json::array({two[0]}), "privacy_mode_impl_mag", "session_toggle_privacy_mode"},
      {"several implementations", two, "privacy_mode_impl_virtual_display", "session_toggle_privacy_mode"},
  };
  startPeer(QStringLiteral("Linux"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& pi = ffi->ffiModel().pi();
    pi.currentDisplay = 1;
    pi.platformAdditions = Json::object();
    if (!c.implementations.is_null()) pi.platformAdditions["supported_privacy_mode_impl"] = c.implementations;
    const QString key = QString::fromLatin1(c.key);
    setPrivacyState(key);
    const std::size_t before = callsOf(c.operation).size();
    for (auto& choice : toolbarPrivacyMode(key, ffi, QStringLiteral("123"))) {
      if (choice.value) choice.onChanged(false);
    }
    ASSERT_TRUE(pumpUntil([&] { return callsOf(c.operation).size() == before + 1; }));
    EXPECT_TRUE(ffi->dialogManager().tags().isEmpty()) << "no \"switch to Display 1\" message";
    if (std::string(c.operation) == "session_toggle_privacy_mode") {
      EXPECT_EQ(callsOf(c.operation).back()["implKey"], c.key);
      EXPECT_EQ(callsOf(c.operation).back()["on"], false);
    }
  }
}

TEST_F(DisplayMenuTest, VirtualDisplayEntriesFollowTheDriverAndCount) {
  startPeer();
  auto& pi = ffi->ffiModel().pi();
  struct Case {
    const char* name;
    Json additions;
    bool minus;
    bool plus;
    bool plugOutAll;
  };
  for (const Case& c : {Case{"four", {{"idd_impl", "amyuni_idd"}, {"is_installed", true}, {"amyuni_virtual_displays", 4}}, true, false, true},
                        Case{"none", {{"idd_impl", "amyuni_idd"}, {"is_installed", true}, {"amyuni_virtual_displays", 0}}, false, true, false},
                        Case{"two", {{"idd_impl", "amyuni_idd"}, {"is_installed", true}, {"amyuni_virtual_displays", 2}}, true, true, true}}) {
    pi.platformAdditions = c.additions;
    ASSERT_TRUE(showVirtualDisplayMenu(*ffi)) << c.name;
    const auto entries = virtualDisplayEntries(ffi, QStringLiteral("123"));
    ASSERT_EQ(entries.size(), 3u) << c.name;
    EXPECT_EQ(static_cast<bool>(entries[0].onPressed), c.minus) << c.name;
    EXPECT_EQ(static_cast<bool>(entries[0].onPlus), c.plus) << c.name;
    EXPECT_EQ(static_cast<bool>(entries[2].onPressed), c.plugOutAll) << c.name;
  }

  // The product's driver: four numbered displays, the plugged ones checked; privacy mode locks them.
  pi.platformAdditions = {{"idd_impl", "marovane_idd"}, {"is_installed", true}, {"marovane_virtual_displays", {2}}};
  auto entries = virtualDisplayEntries(ffi, QStringLiteral("123"));
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[1].label, QStringLiteral("Virtual display 2"));
  EXPECT_TRUE(entries[1].checked);
  EXPECT_FALSE(entries[0].checked);
  entries[2].onChanged(true);
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_toggle_virtual_display").empty(); }));
  EXPECT_EQ(callsOf("session_toggle_virtual_display").back()["index"], 3);
  setPrivacyState(QStringLiteral("privacy_mode_impl_mag"));
  for (const auto& entry : virtualDisplayEntries(ffi, QStringLiteral("123")))
    EXPECT_FALSE(entry.onChanged || entry.onPressed || entry.onPlus);

  // Not installed, or no driver: no submenu.
  pi.platformAdditions = {{"idd_impl", "marovane_idd"}};
  EXPECT_FALSE(showVirtualDisplayMenu(*ffi));
  EXPECT_TRUE(virtualDisplayEntries(ffi, QStringLiteral("123")).empty());
}

TEST_F(DisplayMenuTest, TheDemoPeerPlugsVirtualDisplaysAndSwitchesPrivacyModeForTheSession) {
  startPeer();
  auto& pi = ffi->ffiModel().pi();
  pi.platformAdditions = {{"idd_impl", "marovane_idd"}, {"is_installed", true}};
  auto entries = virtualDisplayEntries(ffi, QStringLiteral("123"));
  ASSERT_EQ(entries.size(), 6u);
  entries[0].onChanged(true);
  ASSERT_TRUE(pumpUntil([&] { return pi.MarovaneVirtualDisplays() == std::vector<int>{1}; }));
  ASSERT_TRUE(pumpUntil([&] { return pi.displaysCount() == 2 && pi.displays().back().originalWidth == 0; }));
  EXPECT_TRUE(virtualDisplayEntries(ffi, QStringLiteral("123"))[0].checked);
  EXPECT_TRUE(pi.isMarovaneIdd()) << "the update keeps the driver";

  pi.platformAdditions["supported_privacy_mode_impl"] = Json::array(
      {Json::array({"privacy_mode_impl_mag", "Mag"}), Json::array({"privacy_mode_impl_virtual_display", "Virtual"})});
  auto choices = toolbarPrivacyMode(QString(), ffi, QStringLiteral("123"));
  ASSERT_EQ(choices.size(), 2u);
  choices[1].onChanged(true);
  auto* state = findIfPresent<PrivacyModeState>(context->registry(), QStringLiteral("123"));
  ASSERT_TRUE(state);
  ASSERT_TRUE(pumpUntil([&] { return state->value() == QStringLiteral("privacy_mode_impl_virtual_display"); }));
  EXPECT_TRUE(toolbarPrivacyMode(state->value(), ffi, QStringLiteral("123"))[1].value);
}

TEST_F(DisplayMenuTest, ShortcutsActOnTheStateOfTheMomentAndStopWithThePage) {
  startPeer();
  registerToolbarShortcuts(QPointer<QWidget>(page.get()), QStringLiteral("123"), ffi);
  deliverReplies();

  {
    vqx::config::testing::LogCapture logs({"App::shortcut"});
    EXPECT_FALSE(trigger(QStringLiteral("codec_vp8")));
    ASSERT_TRUE(pumpUntil([&] { return !logs.texts().empty(); }));
    EXPECT_TRUE(contains(logs.texts(), "shortcut_triggered: no handler for codec_vp8"));
    EXPECT_TRUE(callsOf("session_peer_option").empty());
  }

  EXPECT_TRUE(trigger(QStringLiteral("view_mode_adaptive")));
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_view_style").empty(); }));
  EXPECT_EQ(callsOf("session_set_view_style").back()["value"], "adaptive");

  EXPECT_TRUE(trigger(QStringLiteral("image_quality_best")));
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_image_quality").empty(); }));
  EXPECT_EQ(callsOf("session_set_image_quality").back()["value"], "best");

  // The shortcut switches the shown toggle; in view-only mode the toggle is disabled, so it has
  // no handler and nothing is switched.
  ffi->ffiModel().pi().platformAdditions = {{"has_file_clipboard", true}};
  queueAnswer("main_has_file_clipboard", true);
  trigger(QStringLiteral("toggle_enable_file_copy_paste"));
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_toggle_option").empty(); }));
  EXPECT_EQ(callsOf("session_toggle_option").back()["value"], "enable-file-copy-paste");
  ffi->ffiModel().setViewOnly(QStringLiteral("123"), true);
  queueAnswer("main_has_file_clipboard", true);
  trigger(QStringLiteral("toggle_enable_file_copy_paste"));
  for (int i = 0; i < 5; ++i) deliverReplies();
  EXPECT_EQ(callsOf("session_toggle_option").size(), 1u);
  EXPECT_FALSE(ffi->shortcutModel().hasAction(QStringLiteral("toggle_enable_file_copy_paste")));

  // Once the page is gone the next shortcut only clears the session's shortcuts.
  page.reset();
  trigger(QStringLiteral("toggle_quality_monitor"));
  ASSERT_TRUE(pumpUntil([&] { return !ffi->shortcutModel().hasAction(QStringLiteral("view_mode_original")); }));
  EXPECT_EQ(callsOf("session_toggle_option").size(), 1u);
}

}  // namespace
}  // namespace marovane::ui::testing
