#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "proxy/http_parse_error.h"

namespace vqx::proxy {

// What the CONNECT exchange needs of an HTTP/1.x response header: its status code, none when
// the header stops before one.
struct HttpResponseHead {
  std::optional<std::uint16_t> status;
};

// Parses a whole response header (status line, fields, empty line) with room for
// `max_headers` fields; more fields are TooManyHeaders.
Result<HttpResponseHead, HttpParseError> parse_http_response(std::string_view text, std::size_t max_headers);

}  // namespace vqx::proxy
