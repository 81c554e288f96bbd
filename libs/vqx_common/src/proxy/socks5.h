#pragma once

#include <optional>

#include "base/result.h"
#include "proxy/proxy_scheme.h"
#include "proxy/socks5_error.h"
#include "proxy/target_address.h"
#include "stream/io_error.h"
#include "tcp/byte_stream.h"

namespace vqx::proxy {

// A SOCKS5 handshake fails with an I/O error of the stream or with a Socks5Error.
using Socks5Failure = std::variant<stream::IoError, Socks5Error>;

// Runs the SOCKS5 handshake (with the username/password sub-negotiation when credentials are
// given) for a tunnel to `target`; afterwards `stream` carries the tunnel. Host names go to the
// proxy unresolved.
asio::awaitable<Result<void, Socks5Failure>> socks5_connect(tcp::ByteStream& stream, const TargetAddress& target,
                                                            const std::optional<ProxyAuth>& auth);

}  // namespace vqx::proxy
