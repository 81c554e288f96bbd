#include "socket_client/stream_connect/connect_stream.h"

#include "webrtc/spawn_setup.h"
#include "websocket/websocket_connect.h"
#include "websocket/websocket_endpoint.h"

namespace vqx::socket_client {
namespace {

// Always with every kind of candidate: only relayed ones are never asked for here.
asio::awaitable<ConnectResult> connect_webrtc(std::string endpoint, std::uint64_t timeout_ms) {
  auto stream = co_await webrtc::spawn_webrtc_setup(std::move(endpoint), timeout_ms, false);
  if (!stream) co_return std::move(stream).error();
  co_return webrtc::WebRtcStream::into_transport_stream(*stream);
}

asio::awaitable<ConnectResult> connect_websocket(std::string url, std::uint64_t timeout_ms) {
  auto stream = co_await websocket::connect_target_stream(url, std::nullopt, timeout_ms);
  if (!stream) co_return std::move(stream).error();
  co_return stream::TransportStream(std::move(*stream));
}

asio::awaitable<ConnectResult> connect_framed_tcp(std::string target, std::uint64_t timeout_ms) {
  co_return co_await connect_tcp(target, std::nullopt, timeout_ms);
}

}  // namespace

StreamConnectors default_stream_connectors() {
  return {connect_webrtc, connect_websocket, connect_framed_tcp};
}

asio::awaitable<ConnectResult> connect_stream(std::string_view target, std::uint64_t timeout_ms) {
  const StreamConnectors connectors = default_stream_connectors();
  co_return co_await connect_stream(target, timeout_ms, connectors);
}

asio::awaitable<ConnectResult> connect_stream(std::string_view target, std::uint64_t timeout_ms,
                                              const StreamConnectors& connectors) {
  std::string text(target);  // the caller's text may not outlive the first wait
  if (text.starts_with("webrtc://")) co_return co_await connectors.webrtc(std::move(text), timeout_ms);
  std::string dial = websocket::websocket_endpoint(text);
  if (dial.starts_with("ws://") || dial.starts_with("wss://")) {
    co_return co_await connectors.websocket(std::move(dial), timeout_ms);
  }
  co_return co_await connectors.tcp(std::move(text), timeout_ms);
}

}  // namespace vqx::socket_client
