#pragma once

namespace vqx::tls {

// The short names of the two TLS kinds in log lines and error texts.
inline constexpr const char* kPortableTlsName = "portable TLS";
inline constexpr const char* kSystemTlsName = "system TLS";

}  // namespace vqx::tls
