#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/ssl/context.hpp>

#include "base/result.h"
#include "stream/io_error.h"
#include "tls/builtin_roots.h"

namespace vqx::tls {

// The client set-up of the portable TLS kind: OpenSSL's default protocol versions and ciphers,
// no client certificate, and, unless invalid certificates are accepted, trust in the built-in
// public roots and then the system's roots as OpenSSL finds them (SSL_CERT_FILE,
// SSL_CERT_DIR). Built anew on every call.
Result<std::shared_ptr<boost::asio::ssl::context>, stream::IoError> portable_tls_client_config(bool accept_invalid_certs);

// The client set-up of the system TLS kind: OpenSSL's default trust, nothing built in. Fails
// with OpenSSL's description of the problem.
Result<std::shared_ptr<boost::asio::ssl::context>, std::string> system_tls_client_config(bool accept_invalid_certs);

// Whether `name` can name a TLS server: a DNS name or an IP address.
bool is_valid_server_name(std::string_view name);

}  // namespace vqx::tls
