// Recording a shortcut from real key events (as an X11 server sends them: key code = evdev + 8)
// and the settings body that stores the bindings: set, replace, clear and reset.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "common/widgets/keyboard_shortcuts/page_body.h"
#include "common/widgets/keyboard_shortcuts/recording_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"
#include "session_test_support.h"
#include "testing/ink_reading.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

constexpr quint32 kAltGraphState = 0x80;

// A key press as the window system reports it.
QKeyEvent press(int key, Qt::KeyboardModifiers held, quint32 evdev, const QString& text = {}, quint32 state = 0,
                bool repeat = false) {
  return QKeyEvent(QEvent::KeyPress, key, held, evdev + 8, 0, state, text, repeat);
}

const Json kBindings = Json::parse(R"([
  {"action": "toggle_fullscreen", "key": "f", "mods": ["primary", "ctrl"]},
  {"action": "switch_display_next", "key": "arrow_right", "mods": ["primary", "alt"]}])");

TEST(ShortcutRecorderTest, EachPressReplacesTheRecording) {
  struct Case {
    const char* what;
    QKeyEvent event;
    const char* combo;
    ShortcutRecorder::Status status;
    const char* storedMods;  // the saved binding's "mods", or "" when it cannot be saved
    const char* storedKey;
  };
  using S = ShortcutRecorder::Status;
  const Qt::KeyboardModifiers cmd = Qt::MetaModifier;
  const Case cases[] = {
      {"Command+Shift+K", press(Qt::Key_K, cmd | Qt::ShiftModifier, 37, u"K"_s), "Cmd+Shift+K", S::valid,
       R"(["primary","shift"])", "k"},
      {"Option+Command+1", press(Qt::Key_1, cmd | Qt::AltModifier, 2, u"1"_s), "Cmd+Option+1", S::valid,
       R"(["primary","alt"])", "digit1"},
      {"K alone", press(Qt::Key_K, {}, 37, u"k"_s), "K", S::needsModifier, "", ""},
      {"the minus key", press(Qt::Key_Minus, Qt::ControlModifier, 12, u"-"_s), "Control", S::unsupported, "", ""},
      {"Command alone", press(Qt::Key_Meta, cmd, 125), "Cmd", S::pressKeys, "", ""},
      {"keypad Enter", press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 96), "Control+Enter", S::valid,
       R"(["ctrl"])", "enter"},
      {"the main Enter", press(Qt::Key_Return, Qt::ControlModifier, 28), "Control+Enter", S::valid, R"(["ctrl"])",
       "enter"},
      {"Tab", press(Qt::Key_Tab, Qt::AltModifier, 15), "Option+Tab", S::valid, R"(["alt"])", "tab"},
      {"another action's combination", press(Qt::Key_F, cmd | Qt::ControlModifier, 33, u"f"_s), "Cmd+Control+F",
       S::conflict, R"(["primary","ctrl"])", "f"},
      {"AltGr+Q: the key is AltGr's, whatever else is held",
       press(Qt::Key_At, Qt::ControlModifier, 16, u"@"_s, kAltGraphState), "shortcut-recording-press-keys-tip",
       S::unsupported, "", ""},
      {"F13", press(Qt::Key_F13, Qt::ControlModifier, 183), "Control", S::unsupported, "", ""},
  };
  const TranslateText same = [](const QString& text) { return text; };
  for (const Case& c : cases) {
    ShortcutRecorder recorder(u"toggle_recording"_s, kBindings);
    EXPECT_EQ(recorder.onKeyEvent(c.event), ShortcutRecorder::Reaction::recorded) << c.what;
    EXPECT_EQ(recorder.formatCombo(same), QString::fromUtf8(c.combo)) << c.what;
    EXPECT_EQ(recorder.status(), c.status) << c.what;
    const std::optional<RecordingResult> result = recorder.result();
    if (*c.storedKey == '\0') {
      EXPECT_FALSE(result) << c.what;
      continue;
    }
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->binding["action"], "toggle_recording") << c.what;
    EXPECT_EQ(result->binding["mods"].dump(), c.storedMods) << c.what;
    EXPECT_EQ(result->binding["key"], c.storedKey) << c.what;
    EXPECT_EQ(result->conflictActionId.has_value(), c.status == S::conflict) << c.what;
  }
}

TEST(ShortcutRecorderTest, TheMessagesNameTheKeyAndTheEditedActionIsNoConflict) {
  ShortcutRecorder minus(u"x"_s, kBindings);
  minus.onKeyEvent(press(Qt::Key_Minus, {}, 12, u"-"_s));
  EXPECT_EQ(minus.unsupportedLabel(), u"-"_s);
  ShortcutRecorder altGraph(u"x"_s, kBindings);
  altGraph.onKeyEvent(press(Qt::Key_Q, {}, 16, u"q"_s, kAltGraphState));
  EXPECT_FALSE(altGraph.key());
  EXPECT_FALSE(altGraph.unsupportedLabel().value_or(QString()).isEmpty());

  ShortcutRecorder own(u"toggle_fullscreen"_s, kBindings);
  own.onKeyEvent(press(Qt::Key_F, Qt::MetaModifier | Qt::ControlModifier, 33, u"f"_s));
  EXPECT_EQ(own.status(), ShortcutRecorder::Status::valid);

  ShortcutRecorder other(u"x"_s, kBindings);
  const QKeyEvent shiftF = press(Qt::Key_F, Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier, 33, u"F"_s);
  other.onKeyEvent(shiftF);
  EXPECT_EQ(other.status(), ShortcutRecorder::Status::valid) << "one more modifier is another combination";
  // Releases and repeats change nothing; Escape cancels.
  const QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, {}, 45, 0, 0, u"k"_s);
  EXPECT_EQ(other.onKeyEvent(release), ShortcutRecorder::Reaction::none);
  EXPECT_EQ(other.onKeyEvent(press(Qt::Key_K, {}, 37, u"k"_s, 0, true)), ShortcutRecorder::Reaction::none);
  EXPECT_EQ(other.key(), u"f"_s);
  EXPECT_EQ(other.onKeyEvent(press(Qt::Key_Escape, {}, 1)), ShortcutRecorder::Reaction::cancel);
}

class ShortcutSettingsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    host.resize(900, 700);
    host.show();
  }
  void TearDown() override {
    body.reset();
    SessionTest::TearDown();
  }
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  void store(const std::string& text) {
    auto done = settle(core().mainSetLocalOption(u"keyboard-shortcuts"_s, QString::fromStdString(text)));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  Json stored() { return Json::parse(core().mainGetLocalOption(u"keyboard-shortcuts"_s).value_or(QString()).toStdString(), nullptr, false); }
  void open() {
    ShortcutSwitches switches;
    switches.isEnabled = [] { return true; };
    switches.isPassThrough = [] { return false; };
    body = std::make_unique<KeyboardShortcutsPageBody>(*context, dialogs, std::move(switches));
  }
  void run(QCoro::Task<void> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; })) << done->errorText();
  }
  static std::vector<std::string> actions(const Json& object) {
    std::vector<std::string> names;
    for (const auto& binding : object["bindings"]) names.push_back(binding["action"]);
    return names;
  }

  QWidget host;
  OverlayDialogManager dialogs{&host};
  std::unique_ptr<KeyboardShortcutsPageBody> body;
};

TEST_F(ShortcutSettingsTest, SetReplaceClearAndResetKeepTheRestOfTheOption) {
  store(R"({"enabled":true,"pass_through":false,"bindings":[{"action":"toggle_fullscreen","key":"f","mods":["primary","ctrl"]},{"action":"bad"}]})");
  open();
  const Json recorded = Json::parse(R"({"action":"toggle_recording","mods":["primary","alt"],"key":"r"})");
  run(body->setBinding(u"toggle_recording"_s, recorded));
  EXPECT_EQ(actions(stored()), (std::vector<std::string>{"toggle_fullscreen", "toggle_recording"}))
      << "the malformed binding is dropped by the write";
  EXPECT_EQ(stored()["enabled"], true);
  EXPECT_EQ(stored()["pass_through"], false);
  EXPECT_FALSE(journalCalls("main_reload_keyboard_shortcuts").empty()) << "the core reloads after a write";

  // Replacing: the other action's binding goes, the edited one takes the combination.
  const Json taken = Json::parse(R"({"action":"toggle_recording","mods":["primary","ctrl"],"key":"f"})");
  run(body->setBinding(u"toggle_recording"_s, taken, u"toggle_fullscreen"_s));
  EXPECT_EQ(stored()["bindings"], Json::array({taken}));

  run(body->setBinding(u"toggle_recording"_s, std::nullopt));
  EXPECT_EQ(stored()["bindings"], Json::array()) << "cleared, and not seeded again";

  run(body->resetToDefaults());
  const std::vector<std::string> defaults = actions(stored());
  EXPECT_FALSE(defaults.empty());
  for (const char* dropped : {"send_ctrl_alt_del", "reset_canvas"}) {
    EXPECT_EQ(std::count(defaults.begin(), defaults.end(), dropped), 0) << dropped;
  }
  EXPECT_EQ(stored()["enabled"], true);
}

// The page is built before it is pushed into its window, which may be dark already and may change
// its theme later: its headings take the theme's primary colour, and its description, its "—"
// placeholders and its pencil marks read on the page in either look.
TEST_F(ShortcutSettingsTest, TheTextsAndMarksTakeTheLookOfTheWindowTheyArePushedIn) {
  store(R"({"enabled":true,"bindings":[]})");
  context->theme().follow(&host);
  context->theme().apply(ThemeMode::dark);
  open();
  body->setParent(&host);
  body->resize(host.size());
  body->show();
  for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
    SCOPED_TRACE(themeModeName(mode).toStdString());
    context->theme().apply(mode);
    const QPalette& theme = context->theme().current().palette;
    const QColor page = theme.color(QPalette::Window);
    const QList<QLabel*> headings = body->findChildren<QLabel*>(u"shortcutGroupHeading"_s);
    ASSERT_FALSE(headings.isEmpty());
    for (QLabel* heading : headings) EXPECT_EQ(heading->palette().color(heading->foregroundRole()), theme.color(QPalette::Highlight));
    std::vector<QWidget*> read{body->findChild<QLabel*>(u"shortcutPageDescription"_s)};
    for (QLabel* binding : body->findChildren<QLabel*>(u"shortcutBinding"_s)) read.push_back(binding);
    for (QWidget* pencil : body->findChildren<QWidget*>(u"editShortcut"_s)) read.push_back(pencil);
    ASSERT_GT(read.size(), 2u);
    for (QWidget* widget : read) {
      if (widget->visibleRegion().isEmpty()) continue;
      EXPECT_GE(strongestInk(widget, page), kReadableRatio) << widget->objectName().toStdString();
    }
  }
  context->theme().apply(ThemeMode::light);
}

TEST_F(ShortcutSettingsTest, AnUnreadableOptionReadsAsOffAndIsReplacedByTheNextWrite) {
  store("{not json");
  open();
  EXPECT_EQ(body->readJson()["enabled"], false);
  EXPECT_EQ(body->readJson()["bindings"], Json::array());
  run(body->setBinding(u"toggle_recording"_s, Json::parse(R"({"action":"toggle_recording","mods":["ctrl"],"key":"r"})")));
  ASSERT_TRUE(stored().is_object());
  EXPECT_EQ(actions(stored()), std::vector<std::string>{"toggle_recording"});
}

TEST_F(ShortcutSettingsTest, TheRecordingDialogTakesEnterAsAKeyAndSavesTheCombination) {
  auto recording = settle(showRecordingDialog(dialogs, u"toggle_recording"_s, u"Toggle session recording"_s,
                                              [](const QString& id) { return id; }, kBindings));
  ASSERT_FALSE(dialogs.tags().isEmpty());
  QWidget* view = dialogs.viewOf(dialogs.tags().back());
  QWidget* recorder = view->findChild<QWidget*>(u"shortcutRecorder"_s);
  ASSERT_NE(recorder, nullptr);
  QKeyEvent enter = press(Qt::Key_Return, Qt::ControlModifier, 28);
  QCoreApplication::sendEvent(recorder, &enter);
  EXPECT_FALSE(recording->done) << "Enter is recorded, not a submit";
  QKeyEvent conflicting = press(Qt::Key_Right, Qt::MetaModifier | Qt::AltModifier, 106);
  QCoreApplication::sendEvent(recorder, &conflicting);
  QPushButton* save = nullptr;
  for (QPushButton* button : view->findChildren<QPushButton*>()) {
    if (button->text() == u"Replace"_s) save = button;
  }
  ASSERT_NE(save, nullptr) << "the save button reads Replace for a taken combination";
  save->click();
  ASSERT_TRUE(pumpUntil([&] { return recording->done; }));
  ASSERT_TRUE(recording->value && *recording->value);
  const RecordingResult& result = **recording->value;
  EXPECT_EQ(result.binding["key"], "arrow_right");
  EXPECT_EQ(result.conflictActionId, u"switch_display_next"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
