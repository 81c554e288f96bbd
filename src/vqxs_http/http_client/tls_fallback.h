#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "stream/asio.h"
#include "tls/tls_cache.h"
#include "vqxs_http/http_client/http_client.h"

// The two ways a request finds the TLS kind that reaches a server, remembering per server the
// choice that worked: a POST that retries itself with the other choices after a failure to
// send it, and a download client whose choice a HEAD probe settles. Certificate checks are
// switched off only for an attempt after one whose server certificate did not verify, and
// only when the remembered choices leave that open.
namespace marovane::vqxs_http {

// The remembered certificate choice: accept invalid certificates or refuse them; none while
// nothing is decided.
struct PostRequest {
  std::string url;
  std::string body;
  std::string extra_header;  // "Name: value", or "" for none
  std::string tls_key_url;   // the text the choices are remembered under
  std::optional<tls::TlsType> tls_type;
  std::optional<bool> accept_invalid;
  ConnectTo connect_to;
};

// The response (any status) of the first attempt that got one, or the last attempt's error.
asio::awaitable<vqx::Result<HttpResponse, HttpError>> post_with_tls_fallback(PostRequest request);

// A blocking client for `url` (https). With `settled` the client for `type` is returned at
// once; otherwise a HEAD request probes `url`, falling back from the portable to the system TLS
// kind when it cannot be sent, and the kind that answered is remembered under `tls_key_url`.
// Never fails: a client comes back even when every probe failed (that is logged).
BlockingHttpClient connect_with_tls_fallback(const std::string& url, const std::string& tls_key_url,
                                             tls::TlsType type, bool settled, const ConnectTo& connect_to = {});

}  // namespace marovane::vqxs_http
