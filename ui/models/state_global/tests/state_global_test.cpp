// The window's global UI state: full screen, maximise, the input-source cache and the last
// resolution choices.

#include <gtest/gtest.h>

#include <QUuid>
#include <functional>
#include <utility>
#include <vector>

#include "generated_bridge/marovane_impl.h"
#include "models/state_global/state_global.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

TEST(StateGlobalTest, FullscreenAndMaximiseDriveTheSizes) {
  StateGlobal state;
  std::vector<bool> requests;
  state.onFullscreenRequest = [&requests](int, bool on) { requests.push_back(on); };
  state.setMaximized(true);
  EXPECT_EQ(state.resizeEdgeSize(), 0.0);
  state.setFullscreen(true);
  state.setFullscreen(true);
  EXPECT_EQ(requests, std::vector<bool>{true});
  EXPECT_FALSE(state.showTabBar());
  EXPECT_EQ(state.windowBorderWidth(), 0.0);
  EXPECT_EQ(state.tabBarHeight(), 0.0);
  // Maximise is ignored in full screen.
  state.setMaximized(false);
  EXPECT_TRUE(state.isMaximized());
  state.setFullscreen(false, false);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(state.windowBorderWidth(), 1.0);
  EXPECT_EQ(state.resizeEdgeSize(), 0.0);  // still maximised
  state.setMaximized(false);
  EXPECT_EQ(state.resizeEdgeSize(), 5.0);
  EXPECT_EQ(state.tabBarHeight(), 28.0);
}

// Views rebuild on `changed`: a value set again to what it is says nothing.
TEST(StateGlobalTest, AChangeIsSignalledOnlyWhenAValueChanged) {
  StateGlobal state;
  int changes = 0;
  QObject::connect(&state, &StateGlobal::changed, [&changes] { ++changes; });
  const std::vector<std::pair<const char*, std::function<void()>>> sets = {
      {"focus", [&] { state.setFocused(true); }},
      {"service status", [&] { state.setSvcStatus(SvcStatus::ready); }},
      {"connection count", [&] { state.setVideoConnCount(2); }},
      {"update URL", [&] { state.setUpdateUrl(QStringLiteral("https://example.invalid/r.dmg")); }},
      {"relative mouse", [&] { state.setRelativeMouseMode(QStringLiteral("123"), true); }},
  };
  for (const auto& [what, set] : sets) {
    const int before = changes;
    set();
    EXPECT_EQ(changes, before + 1) << what;
    set();
    EXPECT_EQ(changes, before + 1) << what << " set again";
  }
}

TEST(StateGlobalTest, ResolutionMemoryPerPeerAndDisplay) {
  StateGlobal state;
  EXPECT_EQ(state.getLastResolutionGroupValue(QStringLiteral("p"), 0), std::nullopt);
  state.setLastResolutionGroupValue(QStringLiteral("p"), 0, QStringLiteral("1920x1080"));
  state.setLastResolutionGroupValue(QStringLiteral("p"), 1, QStringLiteral("custom"));
  EXPECT_EQ(state.getLastResolutionGroupValue(QStringLiteral("p"), 1), QStringLiteral("custom"));
  state.resetLastResolutionGroupValues(QStringLiteral("p"));
  EXPECT_EQ(state.getLastResolutionGroupValue(QStringLiteral("p"), 0), std::nullopt);
  EXPECT_EQ(state.getLastResolutionGroupValue(QStringLiteral("p"), 1), std::nullopt);
}

class StateGlobalCoreTest : public StandinTest {};

TEST_F(StateGlobalCoreTest, InputSourceIsAskedOnceUnlessForcedOrEmpty) {
  StateGlobal state;
  auto count = [] {
    int n = 0;
    for (const auto& op : journalOps()) n += op == "main_get_input_source";
    return n;
  };
  queueAnswer("main_get_input_source", "");
  state.getInputSource(bridge);
  queueAnswer("main_get_input_source", "Input source 1");
  EXPECT_EQ(state.getInputSource(bridge), QStringLiteral("Input source 1"));
  state.getInputSource(bridge);
  EXPECT_EQ(count(), 2);
  queueAnswer("main_get_input_source", "Input source 2");
  EXPECT_EQ(state.getInputSource(bridge, true), QStringLiteral("Input source 2"));
  EXPECT_EQ(count(), 3);
}

TEST_F(StateGlobalCoreTest, SettingTheInputSourceSelectsItThenRereadsTheCache) {
  StateGlobal state;
  queueAnswer("main_get_input_source", "Input source 1");
  EXPECT_EQ(state.getInputSource(bridge), QStringLiteral("Input source 1"));
  const bridge::SessionId session = QUuid::createUuid();
  queueAnswer("main_get_input_source", "Input source 2");
  auto outcome = settle(state.setInputSource(bridge, session, QStringLiteral("Input source 2")));
  ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
  // The selection reaches the core before the reread.
  const nlohmann::ordered_json calls = journal();
  std::vector<std::string> order;
  for (const auto& call : calls) {
    const std::string op = call["op"];
    if (op == "main_set_input_source") {
      EXPECT_EQ(call["args"]["value"], "Input source 2");
      order.push_back(op);
    } else if (op == "main_get_input_source" && !order.empty()) {
      order.push_back(op);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"main_set_input_source", "main_get_input_source"}));
  // Read from the cache now, without asking the core again.
  EXPECT_EQ(state.getInputSource(bridge), QStringLiteral("Input source 2"));
}

}  // namespace
}  // namespace marovane::ui::testing
