#pragma once

#include <string_view>

namespace vqx::proxy {

// Why a proxy's CONNECT answer is no HTTP/1.x response.
enum class HttpParseError { HeaderName, HeaderValue, NewLine, Status, Token, TooManyHeaders, Version };

std::string_view describe(HttpParseError error);
std::string_view kind_name(HttpParseError error);

}  // namespace vqx::proxy
