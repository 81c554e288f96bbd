#pragma once

#include "ipc/json/codec.h"

namespace marovane::ipc {

// The content of a nested input, service, privacy-mode, whiteboard or trusted-device value
// whose own decoder is not part of this module yet: kept as the well-formed JSON value it
// arrived as (nesting limit included) and written back unchanged.
struct PendingContent {
  json::BufferedValue value;

  friend bool operator==(const PendingContent&, const PendingContent&) = default;
};

}  // namespace marovane::ipc

namespace marovane::ipc::json {

template <>
struct Codec<PendingContent> {
  static PendingContent read(Reader& reader) { return {buffer_json_value(reader)}; }
  static PendingContent read(BufferedValue&& value) { return {std::move(value)}; }
  static void write(Writer& writer, const PendingContent& value) { write_buffered(writer, value.value); }
};

}  // namespace marovane::ipc::json
