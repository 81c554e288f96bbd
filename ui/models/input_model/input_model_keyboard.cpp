// The keyboard side of the input model: the decision order of both key forms, modifier
// tracking, the release of held keys on leave and the named-key paths.
#include <QKeyEvent>

#include "base/clock_timer.h"
#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/input_model/input_model.h"
#include "models/input_model/key_names.h"
#include "models/input_model/keyboard_window_state.h"
#include "models/input_model/qt_key_event.h"
#include "models/local_shortcuts/local_shortcut_dispatcher.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "models/shortcut_model/shortcut_model.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;

namespace {

const QString kInputSourceUi = QStringLiteral("Input source 2");

bool forwardsKeys(FFI& ffi) {
  return ffi.context().stateGlobal().getInputSource(ffi.bridge()) == kInputSourceUi;
}

std::set<std::uint32_t> heldSet(const std::map<std::uint32_t, LogicalKey>& held) {
  std::set<std::uint32_t> keys;
  for (const auto& [key, logical] : held) keys.insert(key);
  return keys;
}

bool anyHeld(const std::set<std::uint32_t>& held, std::uint32_t left, std::uint32_t right) {
  return held.contains(left) || held.contains(right);
}

// The toolkit's own event for the relative-mouse exit shortcut, a repeat marked as one.
QKeyEvent toQt(bool down, bool repeat, const LogicalKey& key, Qt::KeyboardModifiers mods = {}) {
  return QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key.id, mods, QString(), repeat);
}

void setFlagOf(InputModel& model, ModifierSlot slot, bool value) {
  switch (slot) {
    case ModifierSlot::leftShift:
    case ModifierSlot::rightShift: model.shift = value; break;
    case ModifierSlot::leftControl:
    case ModifierSlot::rightControl: model.ctrl = value; break;
    case ModifierSlot::leftAlt:
    case ModifierSlot::rightAlt: model.alt = value; break;
    default: model.command = value; break;
  }
}

}  // namespace

int InputModel::lockModes() const {
  auto owner = ffi();
  return owner ? KeyboardWindowState::of(owner->context().registry()).locks->lockModes() : 0;
}

LocalShortcutDispatcher& InputModel::localShortcuts() {
  if (!localShortcuts_) {
    auto owner = ffi();
    std::weak_ptr<FFI> weak = parent_;
    localShortcuts_ = std::make_unique<LocalShortcutDispatcher>(
        LocalShortcutWindowState::of(owner->context().registry()), [weak](const QString& action) {
          auto f = weak.lock();
          if (f && !f->closed) f->shortcutModel().onTriggered(action);
        });
  }
  return *localShortcuts_;
}

std::optional<QString> InputModel::matchLocalShortcut(std::uint32_t physicalKey, bool altHeld, bool commandHeld,
                                                      bool controlHeld, bool shiftHeld) const {
  auto owner = ffi();
  if (!owner || owner->connType == ConnType::viewCamera) return std::nullopt;
  const std::optional<QString> name = physicalKeyName(physicalKey);
  if (!name) return std::nullopt;
  const ShortcutConfig config = ShortcutModel::config(owner->context(), true);
  if (!config.enabled || config.passThrough) return std::nullopt;
  std::set<QString> held;
  if (commandHeld) held.insert(QStringLiteral("primary"));
  if (controlHeld) held.insert(QStringLiteral("ctrl"));
  if (altHeld) held.insert(QStringLiteral("alt"));
  if (shiftHeld) held.insert(QStringLiteral("shift"));
  const std::vector<QString> heldList = canonicalShortcutModsForSave(held);
  for (const auto& binding : config.bindings) {
    if (QString::fromStdString(binding["key"].get<std::string>()) != *name) continue;
    std::set<QString> mods;
    for (const auto& mod : binding["mods"]) mods.insert(QString::fromStdString(mod.get<std::string>()));
    const std::vector<QString> bound = canonicalShortcutModsForSave(mods);
    if (!bound.empty() && bound == heldList) return QString::fromStdString(binding["action"].get<std::string>());
  }
  return std::nullopt;
}

bool InputModel::tryDispatchLocalShortcut(const KeyEvent& event) {
  auto owner = ffi();
  const std::set<std::uint32_t> held = heldSet(KeyboardWindowState::of(owner->context().registry()).held.keys());
  const std::uint32_t key = event.physicalKey;
  return localShortcuts().tryDispatch(event, isViewOnly(), [this, held, key] {
    return matchLocalShortcut(key, anyHeld(held, 0x700E2, 0x700E6), anyHeld(held, 0x700E3, 0x700E7),
                              anyHeld(held, 0x700E0, 0x700E4), anyHeld(held, 0x700E1, 0x700E5));
  });
}

bool InputModel::tryDispatchRawLocalShortcut(const RawKeyEvent& event, bool releaseModifiers) {
  LocalShortcutDispatcher::Release release;
  if (releaseModifiers) release = [this] { return releaseLocalShortcutModifiers(); };
  return localShortcuts().tryDispatchRaw(
      event, isViewOnly(),
      [this, event] {
        return matchLocalShortcut(event.physicalKey, event.altPressed, event.metaPressed, event.controlPressed,
                                  event.shiftPressed);
      },
      release);
}

QCoro::Task<void> InputModel::releaseLocalShortcutModifiers() {
  // This model is reached after the guard's await only while its session lives.
  std::weak_ptr<FFI> weak = parent_;
  auto owner = ffi();
  if (!owner) co_return;
  std::set<ModifierSlot> held;
  for (const auto& [key, logical] : KeyboardWindowState::of(owner->context().registry()).held.rawKeys())
    if (auto slot = modifierSlotOf(logical)) held.insert(*slot);
  using S = ModifierSlot;
  auto holds = [&](S a, S b) { return held.contains(a) || held.contains(b); };
  const bool windows = owner->ffiModel().pi().platform == QLatin1String("Windows");
  bridge::MarovaneImpl& impl = owner->bridge();
  const bridge::SessionId id = owner->sessionId();
  const bool swap =
      windows && bridge::valueOrLog(impl.sessionGetToggleOptionSync(id, QStringLiteral("allow_swap_key")), false);
  const bool metaHeld = holds(S::leftMeta, S::rightMeta);
  const bool controlHeld = holds(S::leftControl, S::rightControl);
  const bool menuKey = holds(S::leftAlt, S::rightAlt) || (swap ? controlHeld : metaHeld);
  const bool blocking = (swap ? metaHeld : controlHeld) || holds(S::leftShift, S::rightShift);
  const bool guard = windows && menuKey && !blocking;
  const QString guardName = swap ? QStringLiteral("Meta") : QStringLiteral("VK_CONTROL");
  owner.reset();
  if (guard)
    co_await awaitOrLog(impl.sessionInputKey(id, guardName, true, false, holds(S::leftAlt, S::rightAlt), controlHeld,
                                             false, metaHeld),
                        "session_input_key");
  static const std::array<std::pair<ModifierSlot, const char*>, 8> kReleaseOrder = {{
      {S::leftControl, "VK_CONTROL"}, {S::rightControl, "RControl"}, {S::leftAlt, "VK_MENU"}, {S::rightAlt, "RAlt"},
      {S::leftShift, "VK_SHIFT"}, {S::rightShift, "RShift"}, {S::leftMeta, "Meta"}, {S::rightMeta, "RWin"}}};
  std::vector<QCoro::Task<bool>> sends;
  for (const auto& [slot, name] : kReleaseOrder) {
    if (!held.contains(slot)) continue;
    if (!weak.expired()) notePeerKey(PeerKey::named(QString::fromLatin1(name)), false);
    sends.push_back(awaitOrLog(
        impl.sessionInputKey(id, QString::fromLatin1(name), false, false, false, false, false, false),
        "session_input_key"));
  }
  for (auto& send : sends) co_await std::move(send);
  if (guard)
    co_await awaitOrLog(impl.sessionInputKey(id, guardName, false, false, false, false, false, false),
                        "session_input_key");
}

void InputModel::syncModifiersAfterViewOnly(std::uint32_t physicalKey, bool raw) {
  auto owner = ffi();
  const HeldKeys& keys = KeyboardWindowState::of(owner->context().registry()).held;
  const std::set<std::uint32_t> held = heldSet(raw ? keys.rawKeys() : keys.keys());
  if (!localShortcuts().resumeModifiersAfterViewOnly(physicalKey, held)) return;
  ctrl = anyHeld(held, 0x700E0, 0x700E4);
  alt = anyHeld(held, 0x700E2, 0x700E6);
  shift = anyHeld(held, 0x700E1, 0x700E5);
  command = anyHeld(held, 0x700E3, 0x700E7);
}

void InputModel::trackKeyDownModifiers(const KeyEvent& event) {
  const auto slot = modifierSlotOf(event.logical);
  if (!slot) return;
  setFlagOf(*this, *slot, true);
  KeyEvent up{KeyEventKind::up, event.physicalKey, event.logical, std::nullopt, event.timestamp};
  toReleaseKeys_[static_cast<std::size_t>(*slot)] = up;
}

void InputModel::trackKeyUpModifiers(const KeyEvent& event) {
  const auto slot = modifierSlotOf(event.logical);
  if (!slot) return;
  setFlagOf(*this, *slot, false);
  toReleaseKeys_[static_cast<std::size_t>(*slot)].reset();
}

bool InputModel::handleKeyEvent(const QKeyEvent& event) {
  // A repeat's release is no event of the key: it stays down, here and on the peer. So is a
  // release of the keyboard's that Qt did not mark as one, of a key the system still holds.
  if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat() && event.nativeScanCode() != 0) {
    auto owner = ffi();
    if (owner && KeyboardWindowState::of(owner->context().registry()).systemHolds(event.nativeScanCode())) return true;
  }
  if (std::optional<KeyEvent> key = keyEventFromQt(event)) return handleKeyEvent(*key);
  return true;
}

bool InputModel::handleKeyEvent(const KeyEvent& given) {
  auto owner = ffi();
  if (!owner) return true;
  KeyboardWindowState& window = KeyboardWindowState::of(owner->context().registry());
  // A press of a key this window holds already repeats it, whether or not it came marked so.
  KeyEvent event = given;
  if (event.kind == KeyEventKind::down && event.physicalKey != 0 && window.held.keys().contains(event.physicalKey))
    event.kind = KeyEventKind::repeat;
  window.held.track(event);
  window.noteKey(event.logical);
  if (localShortcuts().tryDispatch(event)) return true;
  if (owner->ffiModel().viewOnly()) {
    tryDispatchLocalShortcut(event);
    return true;
  }
  if (owner->connType == ConnType::viewCamera || !forwardsKeys(*owner)) return true;
  syncModifiersAfterViewOnly(event.physicalKey, false);
  const bool down = event.kind != KeyEventKind::up;
  if (relativeMouse_->handleKeyEvent(toQt(down, event.kind == KeyEventKind::repeat, event.logical), alt, command, ctrl))
    return true;
  if (event.kind == KeyEventKind::down) trackKeyDownModifiers(event);
  if (event.kind == KeyEventKind::up) trackKeyUpModifiers(event);
  const HeldKeys& held = KeyboardWindowState::of(owner->context().registry()).held;
  for (std::uint32_t key : localShortcuts().takeModifiersToRestore(event, heldSet(held.keys())))
    newKeyboardMode(QString(), static_cast<int>(key & 0xFFFF), true);
  newKeyboardMode(event.character.value_or(QString()), static_cast<int>(event.physicalKey & 0xFFFF), down);
  return true;
}

bool InputModel::handleRawKeyEvent(const RawKeyEvent& event) {
  auto owner = ffi();
  if (!owner) return true;
  KeyboardWindowState& window = KeyboardWindowState::of(owner->context().registry());
  window.held.trackRaw(event);
  window.noteKey(event.logical);
  if (localShortcuts().tryDispatchRaw(event)) return true;
  if (owner->ffiModel().viewOnly()) {
    tryDispatchRawLocalShortcut(event, false);
    return true;
  }
  if (owner->connType == ConnType::viewCamera || !forwardsKeys(*owner)) return true;
  syncModifiersAfterViewOnly(event.physicalKey, true);
  Qt::KeyboardModifiers mods;
  if (event.metaPressed) mods |= Qt::MetaModifier;
  if (relativeMouse_->handleRawKeyEvent(toQt(event.down, event.repeat, event.logical, mods))) return true;
  const auto slot = modifierSlotOf(event.logical);
  if (event.down) {
    if (!event.repeat) {
      if (event.altPressed && !alt) alt = true;
      else if (event.controlPressed && !ctrl) ctrl = true;
      else if (event.shiftPressed && !shift) shift = true;
      else if (event.metaPressed && !command) command = true;
    }
    if (slot) toReleaseRawKeys_[static_cast<std::size_t>(*slot)] = event;
  } else if (slot) {
    setFlagOf(*this, *slot, false);
    toReleaseRawKeys_[static_cast<std::size_t>(*slot)].reset();
  }
  const std::set<std::uint32_t> held = heldSet(window.held.rawKeys());
  const std::vector<std::uint32_t> restore = localShortcuts().takeRawModifiersToRestore(event, held);
  if (keyboardMode_ == QLatin1String("map")) {
    for (std::uint32_t key : restore) newKeyboardMode(QString(), static_cast<int>(key & 0xFFFF), true);
    int platformCode = -1;
    int positionCode = -1;
    switch (event.platform) {
      case RawKeyPlatform::macos: platformCode = positionCode = event.keyCode; break;
      case RawKeyPlatform::windows:
      case RawKeyPlatform::linux: platformCode = event.keyCode; positionCode = event.scanCode; break;
      case RawKeyPlatform::android: platformCode = event.keyCode; positionCode = event.scanCode + 8; break;
      case RawKeyPlatform::other: break;
    }
    inputRawKey(event.character.value_or(QString()), platformCode, positionCode, event.down);
    return true;
  }
  if (tryDispatchRawLocalShortcut(event)) return true;
  const QString name = vkKeyName(event.physicalKey, event.logical);
  if (event.down && !event.repeat && keyboardPerm()) {
    std::weak_ptr<FFI> weak = parent_;
    localShortcuts().recordForwardedKey(event.physicalKey, true, [weak, name]() -> QCoro::Task<void> {
      auto f = weak.lock();
      if (!f) co_return;
      f->inputModel().notePeerKey(PeerKey::named(name), false);
      QCoro::Task<void> send = f->bridge().sessionInputKey(f->sessionId(), name, false, false, false, false, false, false);
      f.reset();
      co_await std::move(send);
    });
  } else if (!event.down) {
    localShortcuts().recordForwardedKey(event.physicalKey, false, {});
  }
  if (!event.down)
    inputKey(name, false, false);
  else if (event.repeat)
    inputKey(name, false, true);
  else
    inputKey(name, true, false);
  return true;
}

void InputModel::newKeyboardMode(const QString& character, int usbHid, bool down) {
  auto owner = ffi();
  if (!owner) return;
  notePeerKey(PeerKey::usage(usbHid), down);
  runLogged(owner->bridge().sessionHandleUiKeyEvent(owner->sessionId(), character, usbHid, lockModes(), down),
            "session_handle_ui_key_event");
}

void InputModel::inputKey(const QString& name, bool down, bool press) {
  auto owner = ffi();
  if (!owner || !owner->ffiModel().keyboard() || owner->connType == ConnType::viewCamera) return;
  // A tap goes down and up at once: what the peer holds stays as it was.
  if (!press) notePeerKey(PeerKey::named(name), down);
  runLogged(owner->bridge().sessionInputKey(owner->sessionId(), name, down, press, alt, ctrl, shift, command),
            "session_input_key");
}

void InputModel::inputRawKey(const QString& name, int platformCode, int positionCode, bool down) {
  auto owner = ffi();
  if (!owner) return;
  notePeerKey(PeerKey::codes(platformCode, positionCode, name), down);
  runLogged(owner->bridge().sessionHandleUiRawKeyEvent(owner->sessionId(), name, platformCode, positionCode,
                                                       lockModes(), down),
            "session_handle_ui_raw_key_event");
}

QCoro::Task<void> InputModel::updateKeyboardMode() {
  std::weak_ptr<FFI> weak = parent_;
  auto owner = weak.lock();
  if (!owner) co_return;
  QCoro::Task<std::optional<QString>> reading = owner->bridge().sessionGetKeyboardMode(owner->sessionId());
  owner.reset();
  const std::optional<QString> mode =
      co_await awaitOrLog(std::move(reading), std::optional<QString>(), "session_get_keyboard_mode");
  if (weak.expired()) co_return;
  keyboardMode_ = mode.value_or(QStringLiteral("legacy"));
}

void InputModel::releaseHeldKeys() {
  for (std::size_t i = 0; i < toReleaseKeys_.size(); ++i)
    if (std::optional<KeyEvent> up = toReleaseKeys_[i]) handleKeyEvent(*up);
  for (std::size_t i = 0; i < toReleaseRawKeys_.size(); ++i) {
    if (std::optional<RawKeyEvent> down = toReleaseRawKeys_[i]) {
      RawKeyEvent up = *down;
      up.down = false;
      up.repeat = false;
      handleRawKeyEvent(up);
    }
  }
}

void InputModel::notePeerKey(PeerKey key, bool down) {
  if (down)
    peerKeys_.pressed(std::move(key));
  else
    peerKeys_.released(key);
}

void InputModel::releasePeerKeys() {
  auto owner = ffi();
  if (!owner) return;
  bridge::MarovaneImpl& impl = owner->bridge();
  const bridge::SessionId id = owner->sessionId();
  // Each goes up the way it went down, without the modifier flags the peer no longer holds;
  // the key's permission was checked when it went down.
  for (const PeerKey& key : peerKeys_.takeAll()) {
    switch (key.route) {
      case KeyRoute::usage:
        runLogged(impl.sessionHandleUiKeyEvent(id, QString(), key.code, lockModes(), false), "session_handle_ui_key_event");
        break;
      case KeyRoute::codes:
        runLogged(impl.sessionHandleUiRawKeyEvent(id, key.name, key.code, key.position, lockModes(), false),
                  "session_handle_ui_raw_key_event");
        break;
      case KeyRoute::name:
        runLogged(impl.sessionInputKey(id, key.name, false, false, false, false, false, false), "session_input_key");
        break;
    }
  }
}

void InputModel::resetModifiers() {
  shift = false;
  ctrl = false;
  alt = false;
  command = false;
  auto owner = ffi();
  if (owner && owner->closed && localShortcuts_) localShortcuts_->clear();
}

void InputModel::enterOrLeave(bool enter) {
  auto owner = ffi();
  if (!owner) return;
  releaseHeldKeys();
  // What the replayed modifier releases did not let go of (ordinary keys, and keys whose replay
  // stopped short: the session went view-only meanwhile, or the input source changed) goes up
  // as well. Entering keeps a key held across it.
  if (!enter) {
    releasePeerKeys();
    // Nothing is down on the peer now: a replay that stopped short has nothing left to let go of.
    toReleaseKeys_.fill(std::nullopt);
    toReleaseRawKeys_.fill(std::nullopt);
  }
  movedSinceEnter_ = false;
  pointerInsideImage_ = enter;
  if (!enter) resetModifiers();
  onRelativeEnterOrLeaveImage(enter);
  if (flingTimer_) flingTimer_->cancel();
  bridge::MarovaneImpl& impl = owner->bridge();
  if (!forwardsKeys(*owner)) bridge::logIfFailed(impl.sessionEnterOrLeave(owner->sessionId(), enter));
  if (enter) runLogged(impl.setCurSessionId(owner->sessionId()), "set_cur_session_id");
}

}  // namespace marovane::ui
