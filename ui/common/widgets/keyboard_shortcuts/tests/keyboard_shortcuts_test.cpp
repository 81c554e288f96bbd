// The action catalogue and its platform filter, the stored key names and binding readers, and
// the display text of a binding.

#include <gtest/gtest.h>

#include "common/widgets/keyboard_shortcuts/display.h"
#include "common/widgets/keyboard_shortcuts/keyboard_shortcut_actions.h"
#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

const KeyboardShortcutActionGroup* groupOf(const KeyboardShortcutActionGroups& groups, const QString& title) {
  for (const auto& g : groups)
    if (g.titleKey == title) return &g;
  return nullptr;
}

TEST(ActionCatalogue, CountsOrderAndThePlatformFilter) {
  const auto full = buildKeyboardShortcutActionGroups(false);
  const auto entries = allActionEntries(full);
  ASSERT_EQ(entries.size(), 55u);
  EXPECT_EQ(allActionEntries(buildKeyboardShortcutActionGroups(true)).size(), 53u);
  EXPECT_EQ(entries.front().actionId, u"switch_display_next"_s);
  EXPECT_EQ(entries[4].actionId, u"reset_canvas"_s);
  EXPECT_EQ(entries.back().actionId, u"switch_tab_prev"_s);

  const auto filtered = filterKeyboardShortcutActionGroupsForPlatform(full, {});
  ASSERT_NE(groupOf(filtered, u"Control Actions"_s), nullptr);
  EXPECT_EQ(groupOf(filtered, u"Control Actions"_s)->children.size(), 9u);
  EXPECT_EQ(allActionEntries(filtered).size(), 54u);

  // Excluding a subgroup's only entry drops the subgroup; excluding a whole group drops it.
  const auto narrowed = filterKeyboardShortcutActionGroupsForPlatform(
      full, {{u"plug_out_all_virtual_displays"_s, u"toggle_chat"_s, u"toggle_voice_call"_s}});
  EXPECT_EQ(groupOf(narrowed, u"Chat"_s), nullptr);
  EXPECT_EQ(groupOf(narrowed, u"Display"_s)->children.size(), groupOf(full, u"Display"_s)->children.size() - 1);
}

TEST(ShortcutUtils, KeyNamesModifierOrderAndBindingReaders) {
  EXPECT_EQ(physicalKeyName(0x70004), u"a"_s);
  EXPECT_EQ(physicalKeyName(0x7001E), u"digit1"_s);
  EXPECT_EQ(physicalKeyName(0x70058), u"enter"_s);
  EXPECT_EQ(physicalKeyName(0x7004B), u"page_up"_s);
  EXPECT_FALSE(physicalKeyName(0x70029).has_value());  // Escape
  EXPECT_FALSE(physicalKeyName(0x700E0).has_value());
  EXPECT_FALSE(physicalKeyName(0xC0004).has_value());
  EXPECT_EQ(canonicalShortcutModsForSave({u"shift"_s, u"primary"_s, u"alt"_s}),
            (std::vector<QString>{u"primary"_s, u"alt"_s, u"shift"_s}));

  const auto defaults = nlohmann::json::parse(
      R"([{"action":"send_ctrl_alt_del","key":"delete","mods":["ctrl","alt"]},{"action":"x","key":"k","mods":["ctrl"]},)"
      R"({"action":"reset_canvas","key":"r","mods":["ctrl"]},{"action":"y","key":"k","mods":["ctrl"]},"junk"])");
  const auto kept = filterDefaultBindingsForPlatform(defaults, {{u"y"_s}});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["action"], "x");
  EXPECT_TRUE(shouldSeedDefaultShortcutBindings(nlohmann::json::object()));
  EXPECT_FALSE(shouldSeedDefaultShortcutBindings(nlohmann::json::parse(R"({"bindings":[]})")));
}

class ShortcutDisplayTest : public SessionTest {};

TEST_F(ShortcutDisplayTest, FormatsInStoredOrderAndHonoursTheSwitches) {
  bool done = false;
  auto write = [&](QString text) -> QCoro::Task<void> {
    co_await context->platformFFI().ffiBind().mainSetLocalOption(u"keyboard-shortcuts"_s, text);
    done = true;
  };
  auto store = [&](const char* text) {
    done = false;
    bridge::runLogged(write(QString::fromLatin1(text)), "store");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  };
  store(R"({"enabled":true,"bindings":[{"action":"a","key":"digit1","mods":["alt","primary"]},)"
        R"({"action":"b","key":"page_down","mods":["shift","ctrl"]}]})");
  EXPECT_EQ(ShortcutDisplay::formatFor(*context, u"a"_s), u"Cmd+Option+1"_s);
  EXPECT_EQ(ShortcutDisplay::formatFor(*context, u"b"_s), u"Control+Shift+PgDn"_s);
  EXPECT_FALSE(ShortcutDisplay::formatFor(*context, u"c"_s).has_value());
  store(R"({"enabled":true,"pass_through":true,"bindings":[{"action":"a","key":"k","mods":["primary","shift"]}]})");
  EXPECT_FALSE(ShortcutDisplay::formatFor(*context, u"a"_s).has_value());
  EXPECT_EQ(ShortcutDisplay::formatFor(*context, u"a"_s, false), u"Cmd+Shift+K"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
