#include "models/input_model/qt_key_event.h"

#include "base/native_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace marovane::ui {

namespace {

// X key symbols of the sided modifiers.
constexpr quint32 kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4, kMetaL = 0xffe7,
                  kMetaR = 0xffe8, kAltL = 0xffe9, kAltR = 0xffea, kSuperL = 0xffeb, kSuperR = 0xffec,
                  kIsoLevel3Shift = 0xfe03;

LogicalKey logicalKeyOf(const QKeyEvent& event) {
  LogicalKey key{event.key(), KeySide::none, {}};
  switch (event.nativeVirtualKey()) {
    case kShiftL: key = {Qt::Key_Shift, KeySide::left, {}}; break;
    case kShiftR: key = {Qt::Key_Shift, KeySide::right, {}}; break;
    case kControlL: key = {Qt::Key_Control, KeySide::left, {}}; break;
    case kControlR: key = {Qt::Key_Control, KeySide::right, {}}; break;
    case kAltL: key = {Qt::Key_Alt, KeySide::left, {}}; break;
    case kAltR:
    case kIsoLevel3Shift: key = {Qt::Key_Alt, KeySide::right, {}}; break;
    // The Command key of the peer is the Super (or Meta) key here.
    case kMetaL:
    case kSuperL: key = {Qt::Key_Meta, KeySide::left, {}}; break;
    case kMetaR:
    case kSuperR: key = {Qt::Key_Meta, KeySide::right, {}}; break;
    default: break;
  }
  key.label = !event.text().isEmpty() && event.text().at(0).isPrint()
                  ? event.text()
                  : QKeySequence(key.id).toString(QKeySequence::PortableText);
  return key;
}

std::optional<QString> characterOf(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty() || !text.at(0).isPrint()) return std::nullopt;
  return text;
}

bool isRepeatRelease(const QKeyEvent& event) { return event.type() == QEvent::KeyRelease && event.isAutoRepeat(); }

}  // namespace

std::optional<KeyEvent> keyEventFromQt(const QKeyEvent& event) {
  if (isRepeatRelease(event)) return std::nullopt;
  KeyEvent key;
  const bool press = event.type() == QEvent::KeyPress;
  key.kind = !press ? KeyEventKind::up : event.isAutoRepeat() ? KeyEventKind::repeat : KeyEventKind::down;
  key.physicalKey = physicalKeyUsage(event);
  key.logical = logicalKeyOf(event);
  key.character = characterOf(event);
  key.timestamp = static_cast<std::int64_t>(event.timestamp());
  return key;
}

std::optional<RawKeyEvent> rawKeyEventFromQt(const QKeyEvent& event) {
  if (isRepeatRelease(event)) return std::nullopt;
  RawKeyEvent key;
  key.down = event.type() == QEvent::KeyPress;
  key.repeat = key.down && event.isAutoRepeat();
  key.platform = RawKeyPlatform::linux;
  key.keyCode = static_cast<int>(event.nativeVirtualKey());
  key.scanCode = static_cast<int>(event.nativeScanCode());
  key.physicalKey = physicalKeyUsage(event);
  key.logical = logicalKeyOf(event);
  key.character = characterOf(event);
  const Qt::KeyboardModifiers mods = event.modifiers();
  key.altPressed = mods.testFlag(Qt::AltModifier);
  key.controlPressed = mods.testFlag(Qt::ControlModifier);
  key.shiftPressed = mods.testFlag(Qt::ShiftModifier);
  key.metaPressed = mods.testFlag(Qt::MetaModifier);
  return key;
}

std::optional<ModifierSlot> modifierSlotOf(const LogicalKey& key) {
  const bool right = key.side == KeySide::right;
  switch (key.id) {
    case Qt::Key_Shift: return right ? ModifierSlot::rightShift : ModifierSlot::leftShift;
    case Qt::Key_Control: return right ? ModifierSlot::rightControl : ModifierSlot::leftControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return right || key.id == Qt::Key_AltGr ? ModifierSlot::rightAlt : ModifierSlot::leftAlt;
    case Qt::Key_Meta: return right ? ModifierSlot::rightMeta : ModifierSlot::leftMeta;
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return ModifierSlot::super;
    default: return std::nullopt;
  }
}

}  // namespace marovane::ui
