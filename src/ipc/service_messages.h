#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "ipc/json/external_enum.h"
#include "ipc/json/tagged.h"
#include "ipc/record_variant.h"

// The small composite contents of "PrivacyModeState", "DataPortableService", "SwitchSidesUuid"
// and "Whiteboard": the enums `PrivacyModeState`, `DataPortableService`, `SwitchSidesUuidMode`
// and `CustomEvent` with its record `Cursor`. Only switch-sides is acted on by the daemon; the
// others pass between a user's processes.
namespace marovane::ipc {

namespace privacy_mode {
struct OffSucceeded {
  friend bool operator==(const OffSucceeded&, const OffSucceeded&) = default;
};
struct OffByPeer {
  friend bool operator==(const OffByPeer&, const OffByPeer&) = default;
};
struct OffUnknown {
  friend bool operator==(const OffUnknown&, const OffUnknown&) = default;
};
}  // namespace privacy_mode

// How privacy mode ended for a connection (adjacently tagged, no payloads).
struct PrivacyModeState final
    : RecordVariant<privacy_mode::OffSucceeded, privacy_mode::OffByPeer, privacy_mode::OffUnknown> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const PrivacyModeState& a, const PrivacyModeState& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 3> kPrivacyModeStateNames = {"OffSucceeded", "OffByPeer",
                                                                          "OffUnknown"};

// An unsigned count that its failures call "usize".
struct Usize {
  std::uint64_t value = 0;
  friend bool operator==(const Usize&, const Usize&) = default;
};

namespace portable_service {
using Bytes = std::vector<std::uint8_t>;
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct AuthToken {
  std::string c;
  friend bool operator==(const AuthToken&, const AuthToken&) = default;
};
struct AuthResult {
  bool c = false;
  friend bool operator==(const AuthResult&, const AuthResult&) = default;
};
// The count may be left out ("c" absent or null).
struct ConnCount {
  std::optional<Usize> c;
  friend bool operator==(const ConnCount&, const ConnCount&) = default;
};
struct Mouse {
  std::tuple<Bytes, std::int32_t, std::string, std::uint32_t, bool, bool> c;
  friend bool operator==(const Mouse&, const Mouse&) = default;
};
struct Pointer {
  std::tuple<Bytes, std::int32_t> c;
  friend bool operator==(const Pointer&, const Pointer&) = default;
};
struct Key {
  Bytes c;
  friend bool operator==(const Key&, const Key&) = default;
};
struct RequestStart {
  friend bool operator==(const RequestStart&, const RequestStart&) = default;
};
struct WillClose {
  friend bool operator==(const WillClose&, const WillClose&) = default;
};
struct CmShowElevation {
  bool c = false;
  friend bool operator==(const CmShowElevation&, const CmShowElevation&) = default;
};
}  // namespace portable_service

// Messages between the connection manager and a portable service (adjacently tagged). Its
// copy, move, destruction and comparison are compiled in service_messages.cpp, as `FS`'s are.
struct DataPortableService final
    : RecordVariant<portable_service::Ping, portable_service::Pong, portable_service::AuthToken,
                    portable_service::AuthResult, portable_service::ConnCount, portable_service::Mouse,
                    portable_service::Pointer, portable_service::Key, portable_service::RequestStart,
                    portable_service::WillClose, portable_service::CmShowElevation> {
  using RecordVariant::RecordVariant;

  DataPortableService();
  DataPortableService(const DataPortableService& other);
  DataPortableService(DataPortableService&& other) noexcept;
  DataPortableService& operator=(const DataPortableService& other);
  DataPortableService& operator=(DataPortableService&& other) noexcept;
  ~DataPortableService();

  friend bool operator==(const DataPortableService& a, const DataPortableService& b);
};
inline constexpr std::array<std::string_view, 11> kDataPortableServiceNames = {
    "Ping", "Pong", "AuthToken", "AuthResult", "ConnCount", "Mouse", "Pointer", "Key",
    "RequestStart", "WillClose", "CmShowElevation"};

// Whether a switch-sides UUID is only checked or also used up (externally tagged).
enum class SwitchSidesUuidMode : std::uint8_t { Check, Consume };
inline constexpr std::array<std::string_view, 2> kSwitchSidesUuidModeNames = {"Check", "Consume"};

// A whiteboard pointer. Read from an object (keys in any order, "t" and other keys skipped) or
// an array of the five fields in order; written as an object led by "t":"Cursor".
struct Cursor {
  float x = 0;
  float y = 0;
  std::uint32_t argb = 0;
  std::int32_t btns = 0;
  std::string text;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

namespace custom_event {
struct Cursor {
  ipc::Cursor c;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
struct Clear {
  friend bool operator==(const Clear&, const Clear&) = default;
};
struct Exit {
  friend bool operator==(const Exit&, const Exit&) = default;
};
}  // namespace custom_event

// A whiteboard event (adjacently tagged).
struct CustomEvent final : RecordVariant<custom_event::Cursor, custom_event::Clear, custom_event::Exit> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const CustomEvent& a, const CustomEvent& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 3> kCustomEventNames = {"Cursor", "Clear", "Exit"};

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct Codec<Usize> {
  static Usize read(Reader& reader) {
    const Number number = reader.read_number("usize");
    try {
      return {integer_from_number<std::uint64_t>(number, "usize")};
    } catch (const Error& failure) {
      throw reader.here(failure);
    }
  }
  static Usize read(BufferedValue&& value) { return {integer_from_buffered<std::uint64_t>(value, "usize")}; }
  static void write(Writer& writer, Usize value) { writer.unsigned_integer(value.value); }
};

template <>
struct Codec<SwitchSidesUuidMode> {
  static SwitchSidesUuidMode read(Reader& reader) {
    return static_cast<SwitchSidesUuidMode>(read_unit_enum(reader, kSwitchSidesUuidModeNames));
  }
  static SwitchSidesUuidMode read(BufferedValue&& value) {
    return static_cast<SwitchSidesUuidMode>(unit_enum_from_buffered(std::move(value), kSwitchSidesUuidModeNames));
  }
  static void write(Writer& writer, SwitchSidesUuidMode value) {
    writer.string(kSwitchSidesUuidModeNames[static_cast<std::size_t>(value)]);
  }
};

// The rest are compiled once, in service_messages.cpp. Writing a `Cursor` whose x or y is not
// finite fails: JSON has no form for it, and a null there would make the whole frame unreadable.
template <>
struct Codec<Cursor> {
  static Cursor read(Reader& reader);
  static Cursor read(BufferedValue&& value);
  static void write(Writer& writer, const Cursor& value);
};
template <>
struct Codec<PrivacyModeState> {
  static PrivacyModeState read(Reader& reader);
  static PrivacyModeState read(BufferedValue&& value);
  static void write(Writer& writer, const PrivacyModeState& value);
};
template <>
struct Codec<DataPortableService> {
  static DataPortableService read(Reader& reader);
  static DataPortableService read(BufferedValue&& value);
  static void write(Writer& writer, const DataPortableService& value);
};
template <>
struct Codec<CustomEvent> {
  static CustomEvent read(Reader& reader);
  static CustomEvent read(BufferedValue&& value);
  static void write(Writer& writer, const CustomEvent& value);
};

}  // namespace marovane::ipc::json
