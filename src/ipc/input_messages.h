#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "ipc/json/external_enum.h"
#include "ipc/json/tagged.h"
#include "ipc/record_variant.h"
#include "key/kestrin_key.h"

// Keyboard, mouse and pointer-bounds commands: the contents of the `Data` variants "Keyboard",
// "KeyboardResponse", "Mouse" and "Control". Adjacently tagged ({"t": name, "c": content});
// keys and buttons are externally tagged ("Alt", {"Layout":"a"}, {"Raw":36}, "Left").
namespace marovane::ipc {

using kestrin::KestrinKey;
using kestrin::KestrinMouseButton;

namespace keyboard {
struct Sequence {
  std::string c;  // text to be typed
  friend bool operator==(const Sequence&, const Sequence&) = default;
};
struct KeyDown {
  KestrinKey c;
  friend bool operator==(const KeyDown&, const KeyDown&) = default;
};
struct KeyUp {
  KestrinKey c;
  friend bool operator==(const KeyUp&, const KeyUp&) = default;
};
struct KeyClick {
  KestrinKey c;
  friend bool operator==(const KeyClick&, const KeyClick&) = default;
};
// Asks for the state of a key.
struct GetKeyState {
  KestrinKey c;
  friend bool operator==(const GetKeyState&, const GetKeyState&) = default;
};
}  // namespace keyboard

struct DataKeyboard final
    : RecordVariant<keyboard::Sequence, keyboard::KeyDown, keyboard::KeyUp, keyboard::KeyClick, keyboard::GetKeyState> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const DataKeyboard& a, const DataKeyboard& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 5> kDataKeyboardNames = {"Sequence", "KeyDown", "KeyUp", "KeyClick",
                                                                      "GetKeyState"};

namespace keyboard_response {
// The state of the key asked for.
struct GetKeyState {
  bool c = false;
  friend bool operator==(const GetKeyState&, const GetKeyState&) = default;
};
}  // namespace keyboard_response

struct DataKeyboardResponse final : RecordVariant<keyboard_response::GetKeyState> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const DataKeyboardResponse& a, const DataKeyboardResponse& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 1> kDataKeyboardResponseNames = {"GetKeyState"};

namespace mouse {

// A point or an offset, a tuple variant on the wire: [x, y]. Its failures name the variant.
struct PointContent {
  static std::tuple<std::int32_t, std::int32_t> read(json::Reader& reader, std::string_view variant);
  static std::tuple<std::int32_t, std::int32_t> read(json::BufferedValue&& value, std::string_view variant);
  static void write(json::Writer& writer, std::int32_t x, std::int32_t y);
};

struct MoveTo {
  std::int32_t x = 0;
  std::int32_t y = 0;
  static MoveTo read_content(json::Reader& reader) {
    auto [x, y] = PointContent::read(reader, "DataMouse::MoveTo");
    return {x, y};
  }
  static MoveTo read_content(json::BufferedValue&& value) {
    auto [x, y] = PointContent::read(std::move(value), "DataMouse::MoveTo");
    return {x, y};
  }
  static void write_content(json::Writer& writer, const MoveTo& p) { PointContent::write(writer, p.x, p.y); }
  friend bool operator==(const MoveTo&, const MoveTo&) = default;
};
struct MoveRelative {
  std::int32_t x = 0;
  std::int32_t y = 0;
  static MoveRelative read_content(json::Reader& reader) {
    auto [x, y] = PointContent::read(reader, "DataMouse::MoveRelative");
    return {x, y};
  }
  static MoveRelative read_content(json::BufferedValue&& value) {
    auto [x, y] = PointContent::read(std::move(value), "DataMouse::MoveRelative");
    return {x, y};
  }
  static void write_content(json::Writer& writer, const MoveRelative& p) { PointContent::write(writer, p.x, p.y); }
  friend bool operator==(const MoveRelative&, const MoveRelative&) = default;
};
struct Down {
  KestrinMouseButton c = KestrinMouseButton::Left;
  friend bool operator==(const Down&, const Down&) = default;
};
struct Up {
  KestrinMouseButton c = KestrinMouseButton::Left;
  friend bool operator==(const Up&, const Up&) = default;
};
struct Click {
  KestrinMouseButton c = KestrinMouseButton::Left;
  friend bool operator==(const Click&, const Click&) = default;
};
struct ScrollX {
  std::int32_t c = 0;
  friend bool operator==(const ScrollX&, const ScrollX&) = default;
};
struct ScrollY {
  std::int32_t c = 0;
  friend bool operator==(const ScrollY&, const ScrollY&) = default;
};
struct Refresh {
  friend bool operator==(const Refresh&, const Refresh&) = default;
};

}  // namespace mouse

struct DataMouse final : RecordVariant<mouse::MoveTo, mouse::MoveRelative, mouse::Down, mouse::Up, mouse::Click,
                                       mouse::ScrollX, mouse::ScrollY, mouse::Refresh> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const DataMouse& a, const DataMouse& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 8> kDataMouseNames = {"MoveTo", "MoveRelative", "Down",    "Up",
                                                                   "Click",  "ScrollX",      "ScrollY", "Refresh"};

namespace control {
// The bounds of the pointer coordinate space.
struct Resolution {
  std::int32_t minx = 0;
  std::int32_t maxx = 0;
  std::int32_t miny = 0;
  std::int32_t maxy = 0;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};
}  // namespace control

struct DataControl final : RecordVariant<control::Resolution> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const DataControl& a, const DataControl& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 1> kDataControlNames = {"Resolution"};

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct RecordFields<control::Resolution> {
  using R = control::Resolution;
  static constexpr auto list =
      std::tuple{field("minx", &R::minx), field("maxx", &R::maxx), field("miny", &R::miny), field("maxy", &R::maxy)};
};

// A key: a named key as its bare name, `Layout` as {"Layout": one character}, `Raw` as
// {"Raw": code}.
template <>
struct Codec<KestrinKey> {
  static KestrinKey read(Reader& reader);
  static KestrinKey read(BufferedValue&& value);
  static void write(Writer& writer, const KestrinKey& value);
};

template <>
struct Codec<KestrinMouseButton> {
  static KestrinMouseButton read(Reader& reader);
  static KestrinMouseButton read(BufferedValue&& value);
  static void write(Writer& writer, KestrinMouseButton value);
};

// The four commands; compiled once, in input_messages.cpp.
template <>
struct Codec<DataKeyboard> {
  static DataKeyboard read(Reader& reader);
  static DataKeyboard read(BufferedValue&& value);
  static void write(Writer& writer, const DataKeyboard& value);
};
template <>
struct Codec<DataKeyboardResponse> {
  static DataKeyboardResponse read(Reader& reader);
  static DataKeyboardResponse read(BufferedValue&& value);
  static void write(Writer& writer, const DataKeyboardResponse& value);
};
template <>
struct Codec<DataMouse> {
  static DataMouse read(Reader& reader);
  static DataMouse read(BufferedValue&& value);
  static void write(Writer& writer, const DataMouse& value);
};
template <>
struct Codec<DataControl> {
  static DataControl read(Reader& reader);
  static DataControl read(BufferedValue&& value);
  static void write(Writer& writer, const DataControl& value);
};

}  // namespace marovane::ipc::json
