#include "tls/tls_context.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <boost/asio/ip/address.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

#include "log/log.h"

namespace vqx::tls {
namespace {

namespace ssl = boost::asio::ssl;

std::vector<std::string> drain_openssl_errors() {
  std::vector<std::string> errors;
  while (const unsigned long code = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    errors.emplace_back(text);
  }
  return errors;
}

// Adds each certificate of the PEM text that parses; the others are skipped.
void add_pem_certificates(X509_STORE* store, std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return;
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, certificate);  // a duplicate is refused harmlessly
    X509_free(certificate);
  }
  BIO_free(bio);
  ERR_clear_error();  // the end of the text reads as an error
}

}  // namespace

Result<std::shared_ptr<ssl::context>, stream::IoError> portable_tls_client_config(bool accept_invalid_certs) {
  boost::system::error_code error;
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  if (accept_invalid_certs) {
    context->set_verify_mode(ssl::verify_none, error);
    if (error) return stream::IoError(stream::IoErrorKind::Other, error.message());
    return context;
  }
  X509_STORE* store = SSL_CTX_get_cert_store(context->native_handle());
  add_pem_certificates(store, builtin_root_certificates_pem());
  ERR_clear_error();
  // The system's roots, where OpenSSL looks for them; what loads is used even after errors.
  X509_STORE_set_default_paths(store);
  if (const auto errors = drain_openssl_errors(); !errors.empty()) {
    log::get("vqx_common::verifier")->warn("native root CA certificate loading errors: [{}]", fmt::join(errors, ", "));
  }
  context->set_verify_mode(ssl::verify_peer, error);
  if (error) return stream::IoError(stream::IoErrorKind::Other, error.message());
  return context;
}

Result<std::shared_ptr<ssl::context>, std::string> system_tls_client_config(bool accept_invalid_certs) {
  boost::system::error_code error;
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  if (!accept_invalid_certs) context->set_default_verify_paths(error);
  if (!error) context->set_verify_mode(accept_invalid_certs ? ssl::verify_none : ssl::verify_peer, error);
  if (error) return error.message();
  return context;
}

bool is_valid_server_name(std::string_view name) {
  boost::system::error_code error;
  boost::asio::ip::make_address(std::string(name), error);
  if (!error) return true;
  if (name.empty() || name.size() > 253) return false;
  if (name.back() == '.') name.remove_suffix(1);
  std::size_t label_length = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '.') {
      if (label_length == 0 || label_length > 63) return false;
      if (name[i - 1] == '-' || name[i - label_length] == '-') return false;
      label_length = 0;
      continue;
    }
    const char c = name[i];
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return false;
    ++label_length;
  }
  return true;
}

}  // namespace vqx::tls
