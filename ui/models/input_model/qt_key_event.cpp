#include "models/input_model/qt_key_event.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <array>
#include <utility>

namespace marovane::ui {

namespace {

// evdev key code → HID usage of the keyboard page (low 16 bits), for the codes below 128.
constexpr std::array<std::uint16_t, 128> kEvdevToHid = [] {
  std::array<std::uint16_t, 128> t{};
  const std::pair<int, std::uint16_t> rows[] = {
      {1, 0x29},   {2, 0x1E},   {3, 0x1F},   {4, 0x20},   {5, 0x21},   {6, 0x22},   {7, 0x23},   {8, 0x24},
      {9, 0x25},   {10, 0x26},  {11, 0x27},  {12, 0x2D},  {13, 0x2E},  {14, 0x2A},  {15, 0x2B},  {16, 0x14},
      {17, 0x1A},  {18, 0x08},  {19, 0x15},  {20, 0x17},  {21, 0x1C},  {22, 0x18},  {23, 0x0C},  {24, 0x12},
      {25, 0x13},  {26, 0x2F},  {27, 0x30},  {28, 0x28},  {29, 0xE0},  {30, 0x04},  {31, 0x16},  {32, 0x07},
      {33, 0x09},  {34, 0x0A},  {35, 0x0B},  {36, 0x0D},  {37, 0x0E},  {38, 0x0F},  {39, 0x33},  {40, 0x34},
      {41, 0x35},  {42, 0xE1},  {43, 0x31},  {44, 0x1D},  {45, 0x1B},  {46, 0x06},  {47, 0x19},  {48, 0x05},
      {49, 0x11},  {50, 0x10},  {51, 0x36},  {52, 0x37},  {53, 0x38},  {54, 0xE5},  {55, 0x55},  {56, 0xE2},
      {57, 0x2C},  {58, 0x39},  {59, 0x3A},  {60, 0x3B},  {61, 0x3C},  {62, 0x3D},  {63, 0x3E},  {64, 0x3F},
      {65, 0x40},  {66, 0x41},  {67, 0x42},  {68, 0x43},  {69, 0x53},  {70, 0x47},  {71, 0x5F},  {72, 0x60},
      {73, 0x61},  {74, 0x56},  {75, 0x5C},  {76, 0x5D},  {77, 0x5E},  {78, 0x57},  {79, 0x59},  {80, 0x5A},
      {81, 0x5B},  {82, 0x62},  {83, 0x63},  {86, 0x64},  {87, 0x44},  {88, 0x45},  {96, 0x58},  {97, 0xE4},
      {98, 0x54},  {99, 0x46},  {100, 0xE6}, {102, 0x4A}, {103, 0x52}, {104, 0x4B}, {105, 0x50}, {106, 0x4F},
      {107, 0x4D}, {108, 0x51}, {109, 0x4E}, {110, 0x49}, {111, 0x4C}, {113, 0x7F}, {114, 0x81}, {115, 0x80},
      {117, 0x67}, {119, 0x48}, {125, 0xE3}, {126, 0xE7}, {127, 0x65},
  };
  for (auto [code, usage] : rows) t[static_cast<std::size_t>(code)] = usage;
  return t;
}();

constexpr std::uint32_t kEvdevSleep = 142;
constexpr std::uint32_t kEvdevF13 = 183;
constexpr std::uint32_t kEvdevF24 = 194;
constexpr std::uint32_t kX11KeyCodeOffset = 8;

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

// Without native codes (synthesised events) letters and digits still have their place.
std::uint32_t usageFromQtKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x70004 + static_cast<std::uint32_t>(key - Qt::Key_A);
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return 0x7001E + static_cast<std::uint32_t>(key - Qt::Key_1);
  if (key == Qt::Key_0) return 0x70027;
  return 0;
}

std::uint32_t physicalKeyOf(const QKeyEvent& event) {
  const std::uint32_t usage = hidUsageForX11KeyCode(event.nativeScanCode());
  return usage != 0 ? usage : usageFromQtKey(event.key());
}

std::optional<QString> characterOf(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty() || !text.at(0).isPrint()) return std::nullopt;
  return text;
}

}  // namespace

std::uint32_t hidUsageForX11KeyCode(std::uint32_t keyCode) {
  if (keyCode < kX11KeyCodeOffset) return 0;
  const std::uint32_t evdev = keyCode - kX11KeyCodeOffset;
  if (evdev < kEvdevToHid.size()) return kEvdevToHid[evdev] == 0 ? 0 : 0x70000u | kEvdevToHid[evdev];
  if (evdev == kEvdevSleep) return 0x10082;
  if (evdev >= kEvdevF13 && evdev <= kEvdevF24) return 0x70068 + (evdev - kEvdevF13);
  return 0;
}

KeyEvent keyEventFromQt(const QKeyEvent& event) {
  KeyEvent key;
  const bool press = event.type() == QEvent::KeyPress;
  key.kind = !press ? KeyEventKind::up : event.isAutoRepeat() ? KeyEventKind::repeat : KeyEventKind::down;
  key.physicalKey = physicalKeyOf(event);
  key.logical = logicalKeyOf(event);
  key.character = characterOf(event);
  key.timestamp = static_cast<std::int64_t>(event.timestamp());
  return key;
}

RawKeyEvent rawKeyEventFromQt(const QKeyEvent& event) {
  RawKeyEvent key;
  key.down = event.type() == QEvent::KeyPress;
  key.repeat = key.down && event.isAutoRepeat();
  key.platform = RawKeyPlatform::linux;
  key.keyCode = static_cast<int>(event.nativeVirtualKey());
  key.scanCode = static_cast<int>(event.nativeScanCode());
  key.physicalKey = physicalKeyOf(event);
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
