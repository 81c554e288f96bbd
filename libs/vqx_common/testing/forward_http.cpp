#include "vqx_common/testing/forward_http.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "url/url.h"

namespace vqx::tcp::testing {
namespace {

namespace http = boost::beast::http;

protos::HttpProxyResponse failed(std::string text) {
  protos::HttpProxyResponse response;
  response.error = std::move(text);
  return response;
}

}  // namespace

asio::awaitable<protos::HttpProxyResponse> forward_http_request(const protos::HttpProxyRequest& request,
                                                                const std::string& base_url) {
  const auto url = url::parse(base_url);
  if (!url || !url->host || url->scheme != "http") co_return failed("not an http:// URL: " + base_url);
  const std::string host = url->host->name();
  const std::string port = std::to_string(url->port.value_or(80));
  try {
    auto executor = co_await asio::this_coro::executor;
    asio::ip::tcp::resolver resolver(executor);
    asio::ip::tcp::socket socket(executor);
    const auto addresses = co_await resolver.async_resolve(host, port, asio::use_awaitable);
    co_await asio::async_connect(socket, addresses, asio::use_awaitable);

    http::request<http::string_body> out(http::string_to_verb(request.method), request.path, 11);
    out.set(http::field::host, url->host->serialize() + ":" + port);
    for (const auto& header : request.headers) out.insert(header.name, header.value);
    out.body().assign(request.body.begin(), request.body.end());
    out.prepare_payload();
    co_await http::async_write(socket, out, asio::use_awaitable);

    boost::beast::flat_buffer buffer;
    http::response<http::string_body> in;
    co_await http::async_read(socket, buffer, in, asio::use_awaitable);
    protos::HttpProxyResponse response;
    response.status = static_cast<std::int32_t>(in.result_int());
    for (const auto& field : in) {
      response.headers.push_back({std::string(field.name_string()), std::string(field.value()), {}});
    }
    response.body.assign(in.body().begin(), in.body().end());
    co_return response;
  } catch (const boost::system::system_error& error) {
    co_return failed(error.code().message());
  }
}

}  // namespace vqx::tcp::testing
