#pragma once

#include <string>

#include "protos/rendezvous_records.h"
#include "stream/asio.h"

namespace vqx::tcp::testing {

namespace asio = boost::asio;

// Performs `request` against the host and port of `base_url` (plain http://) as a rendezvous
// server forwards a client's request to its account server; the answer as the server sends it
// back, with the error text set when the request could not be made.
asio::awaitable<protos::HttpProxyResponse> forward_http_request(const protos::HttpProxyRequest& request,
                                                                const std::string& base_url);

}  // namespace vqx::tcp::testing
