#pragma once

#include <Qt>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "generated_bridge/marovane_impl.h"
#include "input_test_support.h"
#include "models/input_model/key_event.h"
#include "models/input_model/keyboard_window_state.h"
#include "models/platform_model/platform_ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui::testing {

// Lock modes as a test sets them.
class FakeLockModes final : public LockModeProvider {
 public:
  explicit FakeLockModes(int modes) : modes_(modes) {}
  int lockModes() const override { return modes_; }

 private:
  int modes_;
};

// A started session with Caps Lock and Scroll Lock on, and the key messages it sent.
class KeyboardTest : public InputTest {
 protected:
  using KeySend = std::tuple<std::string, int, int, bool>;

  void startKeyboardSession(const std::string& platform = "Windows") {
    usePeer({{"flow", "none"}});
    startWithPeer(platform);
    KeyboardWindowState::of(context->registry()).locks = std::make_unique<FakeLockModes>(kCapsLockBit | kScrollLockBit);
  }

  bridge::MarovaneImpl& impl() { return context->platformFFI().ffiBind(); }

  void setLocalOption(const QString& key, const QString& value) {
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
      co_await impl().mainSetLocalOption(key, value);
      done = true;
    };
    bridge::runLogged(run(), "main_set_local_option");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
  }

  // Sets the session's keyboard mode in the core and lets the input model read it back.
  void useKeyboardMode(const QString& mode) {
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
      co_await impl().sessionSetKeyboardMode(ffi->sessionId(), mode);
      co_await input().updateKeyboardMode();
      done = true;
    };
    bridge::runLogged(run(), "keyboard mode");
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    ASSERT_EQ(input().keyboardMode(), mode);
  }

  void useInputSource(const QString& source) {
    bridge::runLogged(context->stateGlobal().setInputSource(impl(), ffi->sessionId(), source), "input source");
    ASSERT_TRUE(pumpUntil([&] { return context->stateGlobal().getInputSource(impl()) == source; }));
  }

  static KeyEvent key(KeyEventKind kind, std::uint32_t usage, int qtKey, std::optional<QString> character = {},
                      KeySide side = KeySide::none) {
    return KeyEvent{kind, usage, LogicalKey{qtKey, side, character.value_or(QString())}, character, 0};
  }

  void press(std::uint32_t usage, int qtKey, std::optional<QString> character = {}, KeySide side = KeySide::none) {
    input().handleKeyEvent(key(KeyEventKind::down, usage, qtKey, character, side));
  }
  void release(std::uint32_t usage, int qtKey, std::optional<QString> character = {}, KeySide side = KeySide::none) {
    input().handleKeyEvent(key(KeyEventKind::up, usage, qtKey, character, side));
  }

  // The key messages since the last look: character, HID value, lock bits, down.
  std::vector<KeySend> keySends() {
    deliverReplies();
    std::vector<KeySend> out;
    const auto calls = callsOf("session_handle_ui_key_event");
    for (std::size_t i = keysSeen_; i < calls.size(); ++i)
      out.emplace_back(calls[i]["character"].get<std::string>(), calls[i]["usbHid"].get<int>(),
                       calls[i]["lockModes"].get<int>(), calls[i]["downOrUp"].get<bool>());
    keysSeen_ = calls.size();
    return out;
  }

  // The named keys since the last look: name, then "down", "up" or "tap" (press, for a repeat),
  // then the modifier flags.
  std::vector<std::string> namedKeys() {
    deliverReplies();
    std::vector<std::string> out;
    const auto calls = callsOf("session_input_key");
    for (std::size_t i = namedSeen_; i < calls.size(); ++i) {
      const auto& c = calls[i];
      std::string flags;
      for (const char* f : {"alt", "ctrl", "shift", "command"})
        if (c[f].get<bool>()) flags += std::string(" ") + f;
      const char* how = c["down"].get<bool>() ? " down" : c["press"].get<bool>() ? " tap" : " up";
      out.push_back(c["name"].get<std::string>() + how + flags);
    }
    namedSeen_ = calls.size();
    return out;
  }

  std::size_t keysSeen_ = 0;
  std::size_t namedSeen_ = 0;
};

}  // namespace marovane::ui::testing
