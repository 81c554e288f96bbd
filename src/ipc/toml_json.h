#pragma once

#include "config/toml_value.h"
#include "ipc/json/buffered_value.h"
#include "ipc/json/writer.h"

// The JSON form of a TOML value (the trusted-device grant store inside Config2):
//   string, boolean, integer (signed 64-bit), float    as themselves
//   array                                               an array, elements in order
//   table                                               an object; first the entries that are
//       neither tables nor arrays holding a table, then the arrays holding a table, then the
//       tables, each run in ascending byte order of the keys
//   date-time                                           {"$__toml_private_datetime": "<TOML text>"}
//   float NaN or infinity                               {"$__toml_private_float": "nan" | "-nan"
//                                                         | "inf" | "-inf"}
// JSON has no NaN or infinity. Writing them as null (which no TOML value can hold) made the
// whole configuration sync unreadable to our own reader, so they travel as their TOML text in
// a one-key object of their own, as date-times do, and read back exactly.
namespace marovane::ipc {

inline constexpr std::string_view kTomlDateTimeKey = "$__toml_private_datetime";
inline constexpr std::string_view kTomlFloatKey = "$__toml_private_float";

void write_toml_value(json::Writer& writer, const vqx::config::TomlValue& value);

// Converts a kept JSON value. Throws json::Error (without a position) for a null anywhere, an
// integer above the signed 64-bit range, a key repeated within one object, or a malformed
// date-time or float object.
vqx::config::TomlValue toml_value_from_json(json::BufferedValue&& value);

}  // namespace marovane::ipc
