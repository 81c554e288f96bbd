#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ipc/json/external_enum.h"
#include "ipc/outcome.h"
#include "ipc/record_variant.h"

// Management of trusted devices: the command of "TrustedDeviceManagement" and the reply that
// "TrustedDeviceResponse" carries as {"Ok": reply} or {"Err": message}. Both enums are
// externally tagged ("List", {"Remove": [[32 bytes], ...]}).
namespace marovane::ipc {

// The identifier of one record of the trusted-device store; on the wire 32 integers 0 to 255.
using RecordId = std::array<std::uint8_t, 32>;

namespace trusted_device {
struct List {
  friend bool operator==(const List&, const List&) = default;
};
struct Clear {
  friend bool operator==(const Clear&, const Clear&) = default;
};
struct Remove {
  std::vector<RecordId> c;
  friend bool operator==(const Remove&, const Remove&) = default;
};
struct Renew {
  std::vector<RecordId> c;
  friend bool operator==(const Renew&, const Renew&) = default;
};
struct Done {
  friend bool operator==(const Done&, const Done&) = default;
};
// The device list as a compact JSON text that this side does not look into.
struct Devices {
  std::string c;
  friend bool operator==(const Devices&, const Devices&) = default;
};
}  // namespace trusted_device

struct TrustedDeviceCommand final
    : RecordVariant<trusted_device::List, trusted_device::Clear, trusted_device::Remove, trusted_device::Renew> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const TrustedDeviceCommand& a, const TrustedDeviceCommand& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 4> kTrustedDeviceCommandNames = {"List", "Clear", "Remove", "Renew"};

struct TrustedDeviceReply final : RecordVariant<trusted_device::Done, trusted_device::Devices> {
  using RecordVariant::RecordVariant;
  friend bool operator==(const TrustedDeviceReply& a, const TrustedDeviceReply& b) {
    return static_cast<const Variant&>(a) == static_cast<const Variant&>(b);
  }
};
inline constexpr std::array<std::string_view, 2> kTrustedDeviceReplyNames = {"Done", "Devices"};

using TrustedDeviceResult = Outcome<TrustedDeviceReply>;

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct Codec<RecordId> {
  static RecordId read(Reader& reader);
  static RecordId read(BufferedValue&& value);
  static void write(Writer& writer, const RecordId& value);
};

template <>
struct Codec<TrustedDeviceCommand> {
  static TrustedDeviceCommand read(Reader& reader) {
    return read_external_enum<TrustedDeviceCommand>(reader, kTrustedDeviceCommandNames);
  }
  static TrustedDeviceCommand read(BufferedValue&& value) {
    return external_enum_from_buffered<TrustedDeviceCommand>(std::move(value), kTrustedDeviceCommandNames);
  }
  static void write(Writer& writer, const TrustedDeviceCommand& value) {
    write_external_enum(writer, value, kTrustedDeviceCommandNames);
  }
};

template <>
struct Codec<TrustedDeviceReply> {
  static TrustedDeviceReply read(Reader& reader) {
    return read_external_enum<TrustedDeviceReply>(reader, kTrustedDeviceReplyNames);
  }
  static TrustedDeviceReply read(BufferedValue&& value) {
    return external_enum_from_buffered<TrustedDeviceReply>(std::move(value), kTrustedDeviceReplyNames);
  }
  static void write(Writer& writer, const TrustedDeviceReply& value) {
    write_external_enum(writer, value, kTrustedDeviceReplyNames);
  }
};

}  // namespace marovane::ipc::json
