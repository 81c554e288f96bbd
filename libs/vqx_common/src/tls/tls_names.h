#pragma once

#include "tls/tls_cache.h"

namespace vqx::tls {

// The short names of the two TLS kinds in log lines and error texts.
inline constexpr const char* kPortableTlsName = "portable TLS";
inline constexpr const char* kSystemTlsName = "system TLS";

// A TLS choice as its variant name ("Plain", "SystemTls", "PortableTls"), as log lines show it.
inline const char* tls_type_name(TlsType type) {
  switch (type) {
    case TlsType::Plain: return "Plain";
    case TlsType::SystemTls: return "SystemTls";
    case TlsType::PortableTls: return "PortableTls";
  }
  return "Plain";
}

}  // namespace vqx::tls
