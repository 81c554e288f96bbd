// The stored bindings over the stand-in core (reading, switching on with the core's defaults)
// and the session actions that the remote page registers.

#include <gtest/gtest.h>


#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/shortcut_model/shortcut_model.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "dialog_test_support.h"
#include "session_test_support.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

class ShortcutModelTest : public SessionTest {
 protected:
  bridge::MarovaneImpl& impl() { return context->platformFFI().ffiBind(); }

  void run(QCoro::Task<void> task) {
    bool done = false;
    auto wrap = [&](QCoro::Task<void> inner) -> QCoro::Task<void> {
      co_await std::move(inner);
      done = true;
    };
    bridge::runLogged(wrap(std::move(task)), "test step");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }
  void store(const std::string& text) { run(impl().mainSetLocalOption(u"keyboard-shortcuts"_s, QString::fromStdString(text))); }
  nlohmann::json stored() {
    return nlohmann::json::parse(impl().mainGetLocalOption(u"keyboard-shortcuts"_s).value().toStdString());
  }
  static std::vector<std::string> actionsOf(const nlohmann::json& bindings) {
    std::vector<std::string> ids;
    for (const auto& b : bindings) ids.push_back(b["action"].get<std::string>());
    return ids;
  }
};

TEST_F(ShortcutModelTest, ReadingCountsOnlyTrueAndDropsMalformedBindings) {
  startSession();
  struct Case {
    const char* text;
    bool enabled;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"", false, {}},
      {R"({"enabled":"true"})", false, {}},
      {"[1,2]", false, {}},
      {R"({"enabled":true,"bindings":[{"action":"a","key":"k","mods":["meta"]},)"
       R"({"action":"b","key":"k","mods":[]},{"action":"c","key":"k","mods":"ctrl"}]})",
       true,
       {"b"}},
  };
  for (const Case& c : cases) {
    store(c.text);
    const ShortcutConfig config = ShortcutModel::config(*context);
    EXPECT_EQ(config.enabled, c.enabled) << c.text;
    EXPECT_FALSE(config.passThrough) << c.text;
    EXPECT_EQ(actionsOf(config.bindings), c.actions) << c.text;
  }
}

TEST_F(ShortcutModelTest, EnablingSeedsTheCoresDefaultsOnceThenReloads) {
  startSession();
  run(ShortcutModel::setEnabled(*context, true));
  EXPECT_EQ(stored()["enabled"], true);
  EXPECT_EQ(actionsOf(stored()["bindings"]), (std::vector<std::string>{"switch_display_next", "toggle_fullscreen"}));
  EXPECT_EQ(callsOf("main_reload_keyboard_shortcuts").size(), 1u);

  // A user who deleted every binding gets no defaults again.
  store(R"({"enabled":false,"bindings":[],"other":1})");
  run(ShortcutModel::setEnabled(*context, true));
  EXPECT_EQ(stored(), nlohmann::json::parse(R"({"enabled":true,"bindings":[],"other":1})"));
  EXPECT_EQ(callsOf("main_reload_keyboard_shortcuts").size(), 2u);

  run(ShortcutModel::setPassThrough(*context, true));
  EXPECT_TRUE(ShortcutModel::isPassThrough(*context));
}

TEST_F(ShortcutModelTest, AResetCanvasBindingStaysStoredButIsNotActive) {
  startSession();
  store(R"({"enabled":true,"bindings":[{"action":"reset_canvas","key":"r","mods":["ctrl"]},)"
        R"({"action":"my_own","key":"m","mods":["ctrl"]}]})");
  EXPECT_EQ(actionsOf(ShortcutModel::config(*context).bindings), (std::vector<std::string>{"reset_canvas", "my_own"}));
  EXPECT_EQ(actionsOf(ShortcutModel::config(*context, true).bindings), std::vector<std::string>{"my_own"});
}

TEST_F(ShortcutModelTest, AnActionWithoutHandlerIsLoggedAndANumberIsIgnored) {
  startSession();
  vqx::config::testing::LogCapture logs({"App::shortcut"});
  post({{"name", "shortcut_triggered"}, {"action", "my_own"}});
  post({{"name", "shortcut_triggered"}, {"action", 7}});
  std::vector<std::string> unhandled;
  for (const std::string& line : logs.texts())
    if (line.starts_with("shortcut_triggered: no handler for ")) unhandled.push_back(line);
  EXPECT_EQ(unhandled, std::vector<std::string>{"shortcut_triggered: no handler for my_own"});
}

class SessionActionsTest : public ShortcutModelTest {
 protected:
  void startWithDisplays(int count, int current) {
    startSession();
    Json displays = Json::array();
    for (int i = 0; i < count; ++i) displays.push_back({{"x", 1920 * i}, {"y", 0}, {"width", 1920}, {"height", 1080}});
    post({{"name", "peer_info"},
          {"version", "1.4.8"},
          {"platform", "Windows"},
          {"current_display", std::to_string(current)},
          {"displays", displays.dump()}});
    ASSERT_TRUE(pumpUntil([&] { return ffi->ffiModel().pi().isSet(); }));
    deliverReplies();
  }
};

TEST_F(SessionActionsTest, SwitchingDisplaysFromAllDisplaysGoesToTheEnds) {
  startWithDisplays(3, 0);
  ShortcutModel::registerSessionShortcutActions(ffi, nullptr);
  ffi->ffiModel().pi().currentDisplay = -1;
  const std::size_t before = callsOf("session_switch_display").size();
  ffi->shortcutModel().onTriggered(u"switch_display_prev"_s);
  deliverReplies();
  const auto calls = callsOf("session_switch_display");
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back()["value"], Json::array({2}));
}

TEST_F(SessionActionsTest, SwitchingTabsWrapsAround) {
  startWithDisplays(1, 0);
  DesktopTabController tabs{DesktopTabType::remoteScreen, false, clock.clock()};
  for (const char* key : {"123", "456", "789"}) {
    TabInfo tab;
    tab.key = QString::fromLatin1(key);
    tabs.add(std::move(tab));
  }
  tabs.jumpTo(0);
  ShortcutModel::registerSessionShortcutActions(ffi, &tabs);
  ffi->shortcutModel().onTriggered(u"switch_tab_prev"_s);
  EXPECT_EQ(tabs.state().selected, 2);
}

TEST_F(SessionActionsTest, WithTheUisInputSourceOnlyMapModeIsAccepted) {
  startWithDisplays(1, 0);
  ShortcutModel::registerSessionShortcutActions(ffi, nullptr);
  ASSERT_EQ(context->stateGlobal().getInputSource(impl()), u"Input source 2"_s);
  const std::size_t before = callsOf("session_set_keyboard_mode").size();
  ffi->shortcutModel().onTriggered(u"keyboard_mode_translate"_s);
  deliverReplies();
  EXPECT_EQ(callsOf("session_set_keyboard_mode").size(), before);
  ffi->shortcutModel().onTriggered(u"keyboard_mode_map"_s);
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_set_keyboard_mode").size() == before + 1; }));
  EXPECT_EQ(callsOf("session_set_keyboard_mode").back()["value"], "map");
}

TEST_F(SessionActionsTest, CloseTabAsksForTheNoteAndTheToolbarActionsReachTheToolbar) {
  usePeer({{"flow", "none"}, {"audit_server", "http://127.0.0.1:9"}});
  startWithDisplays(1, 0);
  askForNoteAtEnd(impl(), ffi->sessionId());
  DesktopTabController tabs{DesktopTabType::remoteScreen, false, clock.clock()};
  TabInfo tab;
  tab.key = u"123"_s;
  tabs.add(std::move(tab));
  int hides = 0;
  int pins = 0;
  ShortcutModel::ToolbarActions toolbar;
  toolbar.switchHide = [&hides]() -> QCoro::Task<void> {
    ++hides;
    co_return;
  };
  toolbar.switchPin = [&pins]() -> QCoro::Task<void> {
    ++pins;
    co_return;
  };
  ShortcutModel::registerSessionShortcutActions(ffi, &tabs, toolbar);
  ffi->shortcutModel().onTriggered(u"toggle_toolbar"_s);
  ffi->shortcutModel().onTriggered(u"pin_toolbar"_s);
  deliverReplies();
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(pins, 1);

  // The user chose to stay in the note dialog: the tab stays.
  ffi->shortcutModel().onTriggered(u"close_tab"_s);
  ASSERT_TRUE(pumpUntil([&] { return pressDialogButton(*page, u"Cancel"_s); }));
  deliverReplies();
  EXPECT_EQ(tabs.length(), 1);
  // Its OK lets the tab close.
  ffi->shortcutModel().onTriggered(u"close_tab"_s);
  ASSERT_TRUE(pumpUntil([&] { return pressDialogButton(*page, u"OK"_s); }));
  ASSERT_TRUE(pumpUntil([&] { return tabs.length() == 0; }));
}

}  // namespace
}  // namespace marovane::ui::testing

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"

namespace marovane::ui::testing {
namespace {

TEST_F(SessionActionsTest, PlugOutAllActsOnlyWhereTheVirtualDisplayMenuIsOffered) {
  struct Case {
    const char* name;
    const char* platform;
    Json additions;
    const char* privacyImpl;
    bool sent;
  };
  const Json ours{{"is_installed", true}, {"idd_impl", "marovane_idd"}};
  const Case cases[] = {
      {"own driver", "Windows", ours, "", true},
      {"Amyuni driver with a display", "Windows", {{"is_installed", true}, {"idd_impl", "amyuni_idd"}, {"amyuni_virtual_displays", 1}}, "", true},
      {"Amyuni driver without one", "Windows", {{"is_installed", true}, {"idd_impl", "amyuni_idd"}, {"amyuni_virtual_displays", 0}}, "", false},
      {"not installed", "Windows", {{"is_installed", false}, {"idd_impl", "marovane_idd"}}, "", false},
      {"no indirect display driver", "Windows", {{"is_installed", true}}, "", false},
      {"a Linux peer", "Linux", ours, "", false},
      {"privacy mode on", "Windows", ours, "privacy_mode_impl_mag", false},
  };
  startWithDisplays(1, 0);
  ShortcutModel::registerSessionShortcutActions(ffi, nullptr);
  ObservableText* privacy = findIfPresent<PrivacyModeState>(context->registry(), u"123"_s);
  ASSERT_NE(privacy, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerInfo& pi = ffi->ffiModel().pi();
    pi.platform = QString::fromLatin1(c.platform);
    pi.platformAdditions = c.additions;
    privacy->set(QString::fromLatin1(c.privacyImpl));
    const std::size_t before = callsOf("session_toggle_virtual_display").size();
    ffi->shortcutModel().onTriggered(u"plug_out_all_virtual_displays"_s);
    deliverReplies();
    const auto calls = callsOf("session_toggle_virtual_display");
    ASSERT_EQ(calls.size(), before + (c.sent ? 1 : 0));
    if (c.sent) {
      EXPECT_EQ(calls.back()["index"], -1);
      EXPECT_EQ(calls.back()["on"], false);
    }
  }
}

}  // namespace
}  // namespace marovane::ui::testing
