#pragma once

#include <memory>

#include "base/result.h"
#include "proxy/any_error.h"
#include "proxy/proxy_scheme.h"
#include "proxy/target_address.h"
#include "stream/asio.h"
#include "tcp/byte_stream.h"

namespace vqx::socket_client {

namespace asio = boost::asio;

using TunnelResult = Result<std::unique_ptr<tcp::ByteStream>, proxy::AnyError>;

// A tunnel to `target` through the HTTPS proxy at the other end of `socket`: TLS to the proxy,
// then the CONNECT exchange inside it. The TLS kind and whether invalid certificates are
// accepted start from what worked for this proxy before; failures fall back to the other
// choices, and the choice that works is remembered.
asio::awaitable<TunnelResult> connect_through_https_proxy(asio::ip::tcp::socket socket,
                                                          asio::ip::tcp::endpoint local_address,
                                                          asio::ip::tcp::endpoint proxy_address,
                                                          const proxy::Proxy& proxy,
                                                          const proxy::TargetAddress& target);

}  // namespace vqx::socket_client
