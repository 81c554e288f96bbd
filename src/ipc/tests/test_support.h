#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "ipc/data_codec.h"

// Frames for the two decoding routes of a content: the tag before the content (decoded straight
// from the text) and the content before the tag (kept as a value, then decoded).
namespace marovane::ipc::testing {

inline std::string tag_first(std::string_view name, std::string_view content) {
  return "{\"t\":\"" + std::string(name) + "\",\"c\":" + std::string(content) + "}";
}

inline std::string content_first(std::string_view name, std::string_view content) {
  return "{\"c\":" + std::string(content) + ",\"t\":\"" + std::string(name) + "\"}";
}

// The content part of an encoded frame {"t":"<name>","c":<content>}.
inline std::string content_of(const std::string& frame) {
  const auto start = frame.find(",\"c\":");
  return frame.substr(start + 5, frame.size() - start - 6);
}

}  // namespace marovane::ipc::testing

namespace marovane::ipc {

// A failed expectation shows a message as its frame.
inline void PrintTo(const Data& value, std::ostream* out) { *out << encode_data(value); }

}  // namespace marovane::ipc
