#include "vqxs_http/http_client/tls_key.h"

#include "config/config.h"

namespace marovane::vqxs_http {

std::string tls_key_url(const std::string& url) {
  if (url.starts_with("ws://") || url.starts_with("http://")) {
    if (const auto proxy = vqx::config::Config::get_socks(); proxy && proxy->proxy.starts_with("https://")) {
      return proxy->proxy;
    }
  }
  return url;
}

}  // namespace marovane::vqxs_http
