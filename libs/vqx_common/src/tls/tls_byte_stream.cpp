#include "tls/tls_byte_stream.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ssl/error.hpp>

namespace vqx::tls {

TlsByteStream::TlsByteStream(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> context)
    : context_(std::move(context)), stream_(std::move(socket), *context_) {}

void set_server_name(SSL* session, const std::string& server_name) {
  boost::system::error_code error;
  const auto address = asio::ip::make_address(server_name, error);
  X509_VERIFY_PARAM* param = SSL_get0_param(session);
  if (!error) {
    X509_VERIFY_PARAM_set1_ip_asc(param, address.to_string().c_str());
  } else {
    SSL_set_tlsext_host_name(session, server_name.c_str());
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, server_name.c_str(), server_name.size());
  }
}

bool certificate_rejected(SSL* session) { return SSL_get_verify_result(session) != X509_V_OK; }

asio::awaitable<Result<void, TlsByteStream::HandshakeFailure>> TlsByteStream::handshake(const std::string& server_name) {
  SSL* session = stream_.native_handle();
  set_server_name(session, server_name);
  boost::system::error_code error;
  co_await stream_.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return HandshakeFailure{error, certificate_rejected(session)};
  co_return Result<void, HandshakeFailure>();
}

asio::awaitable<stream::IoResult<std::size_t>> TlsByteStream::read_some(std::span<std::uint8_t> into) {
  if (at_end_) co_return std::size_t{0};
  boost::system::error_code error;
  const std::size_t count =
      co_await stream_.async_read_some(asio::buffer(into.data(), into.size()), asio::redirect_error(asio::use_awaitable, error));
  if (error == asio::error::eof || error == asio::ssl::error::stream_truncated) {
    at_end_ = true;
    co_return std::size_t{0};
  }
  if (error) co_return stream::io_error_from(error);
  co_return count;
}

stream::IoResult<std::size_t> TlsByteStream::read_available(std::span<std::uint8_t>) {
  return stream::IoError(stream::IoErrorKind::WouldBlock, "no whole TLS record at hand");
}

asio::awaitable<stream::IoResult<std::size_t>> TlsByteStream::write_some(std::span<const std::uint8_t> bytes) {
  boost::system::error_code error;
  const std::size_t count = co_await stream_.async_write_some(asio::buffer(bytes.data(), bytes.size()),
                                                              asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return stream::io_error_from(error);
  co_return count;
}

void TlsByteStream::cancel() {
  boost::system::error_code ignored;
  stream_.next_layer().cancel(ignored);
}

void TlsByteStream::close() {
  boost::system::error_code ignored;
  stream_.next_layer().close(ignored);
}

}  // namespace vqx::tls
