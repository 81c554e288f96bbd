#pragma once

#include <string>

namespace marovane::vqxs_http {

// The text a request's TLS choice is remembered under: the URL itself, but the proxy's address
// for a ws:// or http:// URL sent through an HTTPS proxy, whose TLS is the one that matters.
std::string tls_key_url(const std::string& url);

}  // namespace marovane::vqxs_http
