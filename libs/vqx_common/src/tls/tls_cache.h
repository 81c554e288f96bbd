#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vqx::tls {

// How a server was reached: without TLS, with the system TLS set-up, or with the portable one.
enum class TlsType { Plain, SystemTls, PortableTls };

// The server part of a URL that the choices are remembered under: the authority after "://"
// and the last "@", up to the first "/" or "?". Exact bytes: letter case counts.
std::string tls_cache_key(std::string_view url);

// The TLS kind that last worked for the URL's server; Plain for ws:// and http:// URLs.
std::optional<TlsType> cached_tls_type(std::string_view url);

// Whether the last success with the URL's server needed invalid certificates accepted; none
// when undecided. Always false unless the option "allow-insecure-tls-fallback" is "Y".
std::optional<bool> cached_accept_invalid_cert(std::string_view url);

// Remembers a success; a plain URL is never remembered.
void remember_tls_choice(std::string_view url, TlsType type, bool accept_invalid);

// Forgets every remembered choice, when the insecure fallback option changes.
void clear_tls_caches();

}  // namespace vqx::tls
