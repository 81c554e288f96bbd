#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "url/host.h"
#include "url/url_error.h"

namespace vqx::url {

// An absolute URL as the WHATWG URL Standard parses it. The user name and password stay
// percent-encoded; a port equal to a special scheme's default is dropped.
struct Url {
  std::string scheme;  // lower case
  std::string username;
  std::string password;
  std::optional<Host> host;  // none for a URL with an opaque path and no authority
  std::optional<std::uint16_t> port;
  std::string path;  // as serialised: "/a/b", or the opaque path
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool special() const;
  // The standard's serialisation ("href").
  std::string serialize() const;
};

// 80, 443, 21 for http and ws, https and wss, ftp; none for any other scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Parses `input` as an absolute URL (there is no base URL).
Result<Url, UrlErrorKind> parse(std::string_view input);

}  // namespace vqx::url
