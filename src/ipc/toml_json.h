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
//   float NaN or infinity                               null (JSON cannot spell them)
// A null is no TOML value, so a grant store holding a NaN or an infinity is written but its
// content is refused when read back.
namespace marovane::ipc {

inline constexpr std::string_view kTomlDateTimeKey = "$__toml_private_datetime";

void write_toml_value(json::Writer& writer, const vqx::config::TomlValue& value);

// Converts a kept JSON value. Throws json::Error (without a position) for a null anywhere, an
// integer above the signed 64-bit range, a key repeated within one object, or a malformed
// date-time object.
vqx::config::TomlValue toml_value_from_json(json::BufferedValue&& value);

}  // namespace marovane::ipc
