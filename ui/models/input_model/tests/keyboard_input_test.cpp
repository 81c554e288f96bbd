// The keyboard side of the input model over the stand-in core: what each key form sends, the
// held modifiers released on leave, the other input source, and the viewer's own shortcuts.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include "keyboard_test_support.h"
#include "models/input_model/key_names.h"
#include "models/input_model/qt_key_event.h"
#include "models/shortcut_model/shortcut_model.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using K = KeyEventKind;

TEST_F(KeyboardTest, KeysGoToTheCoreWithTheLockBitsAndWithoutTheirUsagePage) {
  startKeyboardSession();
  input().handleKeyEvent(key(K::down, 0x70004, Qt::Key_A, u"a"_s));
  input().handleKeyEvent(key(K::repeat, 0x70004, Qt::Key_A, u"a"_s));
  input().handleKeyEvent(key(K::up, 0x70004, Qt::Key_A, u"a"_s));
  input().handleKeyEvent(key(K::down, 0xC00CD, Qt::Key_MediaTogglePlayPause));
  EXPECT_EQ(keySends(), (std::vector<KeySend>{
                            {"a", 4, 10, true}, {"a", 4, 10, true}, {"a", 4, 10, false}, {"", 0xCD, 10, true}}));
}

// A key held down as Qt reports it, by event type and auto-repeat mark: its press, each repeat as
// a release and a press both marked auto-repeated, then its release.
constexpr std::pair<QEvent::Type, bool> kHeldKey[] = {
    {QEvent::KeyPress, false}, {QEvent::KeyRelease, true}, {QEvent::KeyPress, true},
    {QEvent::KeyRelease, true}, {QEvent::KeyPress, true}, {QEvent::KeyRelease, false}};

template <typename Handle>
void holdA(Handle handle) {
  for (const auto& [type, autoRepeat] : kHeldKey) {
    const QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, u"a"_s, autoRepeat);
    handle(event);
  }
}

// Holding a key sends one key-down per repeat and one key-up at the end, in each key form and
// keyboard mode: a repeat's release is no key-up.
TEST_F(KeyboardTest, AHeldKeyGoesDownAtEachRepeatAndUpOnceAtTheEnd) {
  startKeyboardSession();
  const std::vector<std::string> byName = {"VK_A down", "VK_A tap", "VK_A tap", "VK_A up"};
  const struct {
    const char* mode;
    std::vector<std::string> byCodes;  // the raw form's map mode: character, down or up
    std::vector<std::string> byName;   // the raw form's other modes
  } cases[] = {
      {"map", {"a down", "a down", "a down", "a up"}, {}},
      {"translate", {}, byName},
      {"legacy", {}, byName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    useKeyboardMode(QString::fromLatin1(c.mode));
    holdA([&](const QKeyEvent& event) { input().handleKeyEvent(event); });
    EXPECT_EQ(keySends(), (std::vector<KeySend>{{"a", 4, 10, true}, {"a", 4, 10, true}, {"a", 4, 10, true},
                                                {"a", 4, 10, false}}));

    const std::size_t before = callsOf("session_handle_ui_raw_key_event").size();
    holdA([&](const QKeyEvent& event) {
      if (std::optional<RawKeyEvent> raw = rawKeyEventFromQt(event)) input().handleRawKeyEvent(*raw);
    });
    EXPECT_EQ(namedKeys(), c.byName);
    const auto calls = callsOf("session_handle_ui_raw_key_event");
    std::vector<std::string> byCodes;
    for (std::size_t i = before; i < calls.size(); ++i)
      byCodes.push_back(calls[i]["name"].get<std::string>() + (calls[i]["downOrUp"].get<bool>() ? " down" : " up"));
    EXPECT_EQ(byCodes, c.byCodes);
  }
}

// An X server repeats a held key as a release and a press at once, and Qt marks the two only
// when the press has reached it as it takes the release: on a busy machine neither comes marked.
// While the system holds the key that release is no key-up, and the press repeats the key; once
// the system has let go, the release is the key's.
TEST_F(KeyboardTest, ARepeatQtDidNotMarkIsNoKeyUpWhileTheSystemHoldsTheKey) {
  startKeyboardSession();
  bool held = true;
  KeyboardWindowState::of(context->registry()).systemHolds = [&held](std::uint32_t code) { return held && code == 38; };
  const auto a = [&](QEvent::Type type) {
    input().handleKeyEvent(QKeyEvent(type, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, u"a"_s, false));
  };
  a(QEvent::KeyPress);
  a(QEvent::KeyRelease);
  a(QEvent::KeyPress);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"a", 4, 10, true}, {"a", 4, 10, true}}));
  held = false;
  a(QEvent::KeyRelease);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"a", 4, 10, false}}));
}

// The lock modes are read from the server once and again only after a lock key's own event, which
// the server has applied by then: the Caps Lock key goes out with the bit it just turned on.
TEST_F(KeyboardTest, ALockKeyReadsTheLockModesAfreshAndOtherKeysDoNot) {
  startKeyboardSession();
  int reads = 0;
  int serverModes = kScrollLockBit;
  KeyboardWindowState::of(context->registry()).locks = std::make_unique<XkbLockModes>(85, [&] {
    ++reads;
    return serverModes;
  });
  input().handleKeyEvent(key(K::down, 0x70004, Qt::Key_A, u"a"_s));
  input().handleKeyEvent(key(K::up, 0x70004, Qt::Key_A, u"a"_s));
  serverModes |= kCapsLockBit;  // as the server applies the Caps Lock key
  input().handleKeyEvent(key(K::down, 0x70039, Qt::Key_CapsLock));
  input().handleKeyEvent(key(K::up, 0x70039, Qt::Key_CapsLock));
  input().handleKeyEvent(key(K::down, 0x70004, Qt::Key_A, u"A"_s));
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"a", 4, 8, true},
                                              {"a", 4, 8, false},
                                              {"", 0x39, 10, true},
                                              {"", 0x39, 10, false},
                                              {"A", 4, 10, true}}));
  EXPECT_EQ(reads, 3) << "the first key, and each of the lock key's two events";
}

TEST_F(KeyboardTest, LeavingTheImageReleasesHeldModifiersInSlotOrder) {
  startKeyboardSession();
  press(0x700E6, Qt::Key_Alt, {}, KeySide::right);
  keySends();
  ASSERT_TRUE(input().alt);
  input().enterOrLeave(false);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"", 0xE6, 10, false}}));
  EXPECT_FALSE(input().alt);

  input().enterOrLeave(true);
  press(0x700E5, Qt::Key_Shift, {}, KeySide::right);
  press(0x700E1, Qt::Key_Shift, {}, KeySide::left);
  keySends();
  input().enterOrLeave(false);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"", 0xE1, 10, false}, {"", 0xE5, 10, false}}));
  // Nothing is left to release.
  input().enterOrLeave(false);
  EXPECT_TRUE(keySends().empty());
}

// Losing the keyboard lets go on the peer of every key this side pressed there, in each key
// form: the modifiers through their replayed key-ups, then the other keys, each once.
TEST_F(KeyboardTest, LeavingTheImageReleasesEveryKeySentDownOnceInEachForm) {
  startKeyboardSession();
  press(0x70004, Qt::Key_A, u"a"_s);
  press(0x700E1, Qt::Key_Shift, {}, KeySide::left);
  input().handleKeyEvent(key(K::repeat, 0x70004, Qt::Key_A, u"a"_s));
  keySends();
  input().enterOrLeave(false);
  input().enterOrLeave(false);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"", 0xE1, 10, false}, {"", 4, 10, false}}));

  // A key held while the session turned view-only, which stops its replayed key-up short.
  input().enterOrLeave(true);
  press(0x700E0, Qt::Key_Control, {}, KeySide::left);
  keySends();
  ffi->ffiModel().setViewOnly(ffi->id, true);
  input().enterOrLeave(false);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"", 0xE0, 10, false}}));
  ffi->ffiModel().setViewOnly(ffi->id, false);

  auto raw = [](bool down, std::uint32_t usage, int qtKey, int keyCode, const char* character) {
    RawKeyEvent e;
    e.platform = RawKeyPlatform::linux;
    e.down = down;
    e.keyCode = keyCode;
    e.scanCode = keyCode + 100;
    e.physicalKey = usage;
    e.logical = LogicalKey{qtKey, KeySide::none, QString::fromLatin1(character)};
    e.character = QString::fromLatin1(character);
    return e;
  };
  // By platform codes in map mode.
  useKeyboardMode(u"map"_s);
  input().enterOrLeave(true);
  input().handleRawKeyEvent(raw(true, 0x70014, Qt::Key_Q, 24, "q"));
  deliverReplies();
  const std::size_t before = callsOf("session_handle_ui_raw_key_event").size();
  input().enterOrLeave(false);
  input().enterOrLeave(false);
  deliverReplies();
  const auto rawUps = callsOf("session_handle_ui_raw_key_event");
  ASSERT_EQ(rawUps.size(), before + 1);
  EXPECT_EQ(rawUps.back()["platformCode"], 24);
  EXPECT_EQ(rawUps.back()["positionCode"], 124);
  EXPECT_EQ(rawUps.back()["downOrUp"], false);

  // By name in the other modes, a held Alt with it.
  useKeyboardMode(u"legacy"_s);
  input().enterOrLeave(true);
  RawKeyEvent alt = raw(true, 0x700E2, Qt::Key_Alt, 64, "");
  alt.character.reset();
  alt.logical = LogicalKey{Qt::Key_Alt, KeySide::left, {}};
  alt.altPressed = true;
  input().handleRawKeyEvent(alt);
  RawKeyEvent w = raw(true, 0x7001A, Qt::Key_W, 25, "w");
  w.altPressed = true;
  input().handleRawKeyEvent(w);
  namedKeys();
  input().enterOrLeave(false);
  input().enterOrLeave(false);
  EXPECT_EQ(namedKeys(), (std::vector<std::string>{"VK_MENU up", "VK_W up"}));
}

TEST_F(KeyboardTest, WithTheCoresOwnInputSourceNoKeyGoesOutAndTheImageIsReported) {
  startKeyboardSession();
  useInputSource(u"Input source 1"_s);
  const std::size_t before = callsOf("session_enter_or_leave").size();
  press(0x70004, Qt::Key_A, u"a"_s);
  release(0x70004, Qt::Key_A, u"a"_s);
  input().enterOrLeave(true);
  input().enterOrLeave(false);
  EXPECT_TRUE(keySends().empty());
  const auto calls = callsOf("session_enter_or_leave");
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_EQ(calls[before]["enter"], true);
  EXPECT_EQ(calls[before + 1]["enter"], false);
}

class LocalShortcutTest : public KeyboardTest {
 protected:
  void bind(const std::string& action, const std::string& keyName, const std::vector<std::string>& mods) {
    Json bindings = Json::array({{{"action", action}, {"key", keyName}, {"mods", mods}}});
    setLocalOption(u"keyboard-shortcuts"_s,
                   QString::fromStdString(Json{{"enabled", true}, {"bindings", bindings}}.dump()));
    ffi->shortcutModel().registerAction(QString::fromStdString(action), [this] { ++runs; });
  }
  int runs = 0;
};

TEST_F(LocalShortcutTest, AViewOnlyShortcutFiresOnceAndHeldModifiersReachThePeerBeforeTheNextKey) {
  startKeyboardSession();
  bind("toggle_view_only", "v", {"ctrl", "alt"});
  ffi->ffiModel().setViewOnly(ffi->id, true);
  press(0x700E0, Qt::Key_Control, {}, KeySide::left);
  press(0x700E2, Qt::Key_Alt, {}, KeySide::left);
  press(0x70019, Qt::Key_V, u"v"_s);
  input().handleKeyEvent(key(K::repeat, 0x70019, Qt::Key_V, u"v"_s));
  release(0x70019, Qt::Key_V, u"v"_s);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(keySends().empty());

  ffi->ffiModel().setViewOnly(ffi->id, false);
  press(0x70005, Qt::Key_B, u"b"_s);
  EXPECT_EQ(keySends(), (std::vector<KeySend>{{"", 0xE0, 10, true}, {"", 0xE2, 10, true}, {"b", 5, 10, true}}));
  EXPECT_TRUE(input().ctrl && input().alt);
}

TEST_F(LocalShortcutTest, ATabSwitchRunsAtTheKeyUp) {
  startKeyboardSession();
  bind("switch_tab_next", "n", {"ctrl"});
  ffi->ffiModel().setViewOnly(ffi->id, true);
  press(0x700E4, Qt::Key_Control, {}, KeySide::right);
  press(0x70011, Qt::Key_N, u"n"_s);
  EXPECT_EQ(runs, 0);
  release(0x70011, Qt::Key_N, u"n"_s);
  EXPECT_EQ(runs, 1);
}

// A shortcut key held down: its repeats, each a release and a press from Qt, belong to the fired
// key, and the action deferred to its key-up runs once, at the key's real release.
TEST_F(LocalShortcutTest, AHeldTabSwitchKeyRunsItsActionOnceAtItsRealRelease) {
  startKeyboardSession();
  bind("switch_tab_next", "n", {"ctrl"});
  ffi->ffiModel().setViewOnly(ffi->id, true);
  press(0x700E0, Qt::Key_Control, {}, KeySide::left);
  for (const auto& [type, autoRepeat] : kHeldKey) {
    if (type == QEvent::KeyRelease && !autoRepeat) {
      EXPECT_EQ(runs, 0) << "before the key's release";
    }
    input().handleKeyEvent(QKeyEvent(type, Qt::Key_N, Qt::ControlModifier, 57, 0x6e, 0, u"n"_s, autoRepeat));
  }
  EXPECT_EQ(runs, 1);
}

// The same, with the repeats' marks lost as on a busy X server: the system still holds the key
// at each of them, so none is the key's release and the press after it fires nothing again.
TEST_F(LocalShortcutTest, AHeldTabSwitchKeyWhoseRepeatsCameUnmarkedRunsItsActionOnce) {
  startKeyboardSession();
  bind("switch_tab_next", "n", {"ctrl"});
  ffi->ffiModel().setViewOnly(ffi->id, true);
  bool held = true;
  KeyboardWindowState::of(context->registry()).systemHolds = [&held](std::uint32_t code) { return held && code == 57; };
  press(0x700E0, Qt::Key_Control, {}, KeySide::left);
  for (const auto& [type, autoRepeat] : kHeldKey) {
    held = !(type == QEvent::KeyRelease && !autoRepeat);
    input().handleKeyEvent(QKeyEvent(type, Qt::Key_N, Qt::ControlModifier, 57, 0x6e, 0, u"n"_s, false));
    if (held) {
      EXPECT_EQ(runs, 0) << "before the key's release";
    }
  }
  EXPECT_EQ(runs, 1);
}

// The key-ups of a fired shortcut go to another window: the key is no longer marked as fired, so
// its next plain press reaches the peer and the action deferred to the lost key-up never runs.
TEST_F(LocalShortcutTest, AFocusChangeForgetsTheFiredKeysWhoseKeyUpsWentElsewhere) {
  startKeyboardSession("Linux");
  bind("close_tab", "w", {"ctrl", "alt"});
  useKeyboardMode(u"legacy"_s);
  QWidget here;
  QWidget elsewhere;
  for (QWidget* window : {&here, &elsewhere}) window->show();
  here.activateWindow();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == here.windowHandle(); }));
  auto raw = [](bool down, std::uint32_t usage, int qtKey, bool held) {
    RawKeyEvent e;
    e.platform = RawKeyPlatform::linux;
    e.down = down;
    e.physicalKey = usage;
    e.logical = LogicalKey{qtKey, KeySide::left, {}};
    e.controlPressed = held;
    e.altPressed = held;
    return e;
  };
  input().handleRawKeyEvent(raw(true, 0x700E0, Qt::Key_Control, true));
  input().handleRawKeyEvent(raw(true, 0x700E2, Qt::Key_Alt, true));
  input().handleRawKeyEvent(raw(true, 0x7001A, Qt::Key_W, true));
  deliverReplies();
  elsewhere.activateWindow();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == elsewhere.windowHandle(); }));
  // The page lets go of the keyboard as its window loses the focus, and takes it again later.
  input().enterOrLeave(false);
  input().enterOrLeave(true);
  namedKeys();

  input().handleRawKeyEvent(raw(true, 0x7001A, Qt::Key_W, false));
  input().handleRawKeyEvent(raw(false, 0x7001A, Qt::Key_W, false));
  deliverReplies();
  EXPECT_EQ(namedKeys(), (std::vector<std::string>{"VK_W down", "VK_W up"}));
  EXPECT_EQ(runs, 0);
}

TEST_F(LocalShortcutTest, RawFormToAWindowsPeerReleasesAltAndCommandBehindAControlGuard) {
  startKeyboardSession("Windows");
  bind("refresh", "r", {"primary", "alt"});
  // Keys go by name outside map mode.
  useKeyboardMode(u"legacy"_s);
  auto raw = [](std::uint32_t usage, int qtKey, KeySide side, bool alt, bool meta) {
    RawKeyEvent e;
    e.platform = RawKeyPlatform::windows;
    e.physicalKey = usage;
    e.logical = LogicalKey{qtKey, side, {}};
    e.altPressed = alt;
    e.metaPressed = meta;
    return e;
  };
  input().handleRawKeyEvent(raw(0x700E2, Qt::Key_Alt, KeySide::left, true, false));
  input().handleRawKeyEvent(raw(0x700E3, Qt::Key_Meta, KeySide::left, true, true));
  EXPECT_EQ(namedKeys(), (std::vector<std::string>{"VK_MENU down alt", "Meta down alt command"}));
  input().handleRawKeyEvent(raw(0x70015, Qt::Key_R, KeySide::none, true, true));
  ASSERT_TRUE(pumpUntil([&] { return callsOf("session_input_key").size() >= namedSeen_ + 4; }));
  EXPECT_EQ(namedKeys(),
            (std::vector<std::string>{"VK_CONTROL down alt command", "VK_MENU up", "Meta up", "VK_CONTROL up"}));
  EXPECT_EQ(runs, 1);
}

TEST_F(KeyboardTest, InMapModeARawKeyGoesOutByItsPlatformsCodes) {
  startKeyboardSession("Windows");
  useKeyboardMode(u"map"_s);
  struct Case {
    RawKeyPlatform platform;
    int platformCode;
    int positionCode;
  };
  // The event's key code 30 and scan code 16 as each platform reports them.
  const Case cases[] = {
      {RawKeyPlatform::macos, 30, 30},
      {RawKeyPlatform::windows, 30, 16},
      {RawKeyPlatform::linux, 30, 16},
      {RawKeyPlatform::android, 30, 24},  // the scan code + 8
      {RawKeyPlatform::other, -1, -1},
  };
  for (const Case& c : cases) {
    for (bool down : {true, false}) {
      RawKeyEvent e;
      e.platform = c.platform;
      e.down = down;
      e.keyCode = 30;
      e.scanCode = 16;
      e.physicalKey = 0x70014;
      e.logical = LogicalKey{Qt::Key_Q, KeySide::none, u"q"_s};
      e.character = u"q"_s;
      const std::size_t before = callsOf("session_handle_ui_raw_key_event").size();
      input().handleRawKeyEvent(e);
      ASSERT_TRUE(pumpUntil([&] { return callsOf("session_handle_ui_raw_key_event").size() == before + 1; }));
      const Json sent = callsOf("session_handle_ui_raw_key_event").back();
      EXPECT_EQ(sent["name"], "q");
      EXPECT_EQ(sent["platformCode"], c.platformCode) << static_cast<int>(c.platform);
      EXPECT_EQ(sent["positionCode"], c.positionCode) << static_cast<int>(c.platform);
      EXPECT_EQ(sent["downOrUp"], down);
    }
  }
  EXPECT_TRUE(callsOf("session_input_key").empty()) << "no key goes by name in map mode";
}

TEST(KeyEventAdapter, X11KeyCodesSidesAndRepeats) {
  EXPECT_EQ(hidUsageForX11KeyCode(38), 0x70004u);   // A
  EXPECT_EQ(hidUsageForX11KeyCode(108), 0x700E6u);  // right Alt
  EXPECT_EQ(hidUsageForX11KeyCode(150), 0x10082u);  // Sleep
  EXPECT_EQ(hidUsageForX11KeyCode(191), 0x70068u);  // F13
  EXPECT_EQ(hidUsageForX11KeyCode(0), 0u);

  QKeyEvent repeatA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, QStringLiteral("a"), true);
  const std::optional<KeyEvent> a = keyEventFromQt(repeatA);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->kind, KeyEventKind::repeat);
  EXPECT_EQ(a->physicalKey, 0x70004u);
  EXPECT_EQ(a->character, QStringLiteral("a"));

  QKeyEvent altGr(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier, 108, 0xfe03, 0);
  const std::optional<KeyEvent> up = keyEventFromQt(altGr);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->kind, KeyEventKind::up);
  EXPECT_EQ(modifierSlotOf(up->logical), ModifierSlot::rightAlt);
  EXPECT_FALSE(up->character.has_value());
}

TEST(KeyNames, TablesAndTheirOrderOfResolution) {
  EXPECT_EQ(physicalKeyVkNames().size(), 106u);
  EXPECT_EQ(logicalKeyVkNameCount(), 114u);
  EXPECT_EQ(vkKeyName(0x700E6, {}), QStringLiteral("RAlt"));
  EXPECT_EQ(vkKeyName(0x70031, LogicalKey{Qt::Key_Backslash, KeySide::none, {}}), QStringLiteral("VK_BACKSLASH"));
  EXPECT_EQ(vkKeyName(0, LogicalKey{Qt::Key_Control, KeySide::right, {}}), QStringLiteral("RControl"));
  EXPECT_EQ(vkKeyName(0, LogicalKey{Qt::Key_Eacute, KeySide::none, QStringLiteral("é")}), QStringLiteral("é"));
}

}  // namespace
}  // namespace marovane::ui::testing
