#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "ipc/data_codec.h"

namespace marovane::ipc {

// A failed expectation shows a message as its frame.
inline void PrintTo(const Data& value, std::ostream* out) { *out << encode_data(value); }

}  // namespace marovane::ipc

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

// Where a case is accepted: on both routes, or only on one (the documented route differences).
enum class Accepted { Both, ContentFirstOnly, TagFirstOnly };

// One content of `variant`, read on both routes: the value it gives, or nothing when refused.
// `tag_first_error` pins the whole reason on the tag-first route, position included;
// `content_first_error` the reason on the other route, when it is worth pinning.
struct RouteCase {
  std::string variant;
  std::string content;
  std::optional<Data> expected;
  std::string tag_first_error = {};
  Accepted accepted = Accepted::Both;
  std::string content_first_error = {};
};

inline void check_routes(const RouteCase& c) {
  SCOPED_TRACE(c.variant + " " + c.content.substr(0, 160));
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "tag first" : "content first");
    const std::string frame = direct ? tag_first(c.variant, c.content) : content_first(c.variant, c.content);
    const auto result = decode_data_verbose(frame);
    const bool accepted = c.expected && (c.accepted == Accepted::Both ||
                                         (c.accepted == Accepted::TagFirstOnly) == direct);
    if (accepted) {
      ASSERT_TRUE(result.ok()) << result.error().text();
      EXPECT_EQ(result.value(), *c.expected) << encode_data(result.value());
      continue;
    }
    ASSERT_FALSE(result.ok()) << encode_data(result.value());
    EXPECT_FALSE(decode_data(frame).has_value());
    if (direct && !c.tag_first_error.empty()) {
      EXPECT_EQ(result.error().text(), c.tag_first_error);
    }
    if (!direct && !c.content_first_error.empty()) {
      EXPECT_EQ(result.error().message(), c.content_first_error);
    }
  }
}

}  // namespace marovane::ipc::testing

