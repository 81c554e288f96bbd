#pragma once

#include <string>

#include "stream/io_error.h"

namespace marovane::vqxs_http {

// Where an HTTP exchange failed. The TLS fallbacks retry only failures to send the request
// (connecting, the TLS handshake, the exchange of the request and the response head, a time
// limit); a bad request, a redirect that cannot be followed or a broken body is final.
enum class HttpErrorKind {
  Builder,   // the request could not be made: a URL that does not parse, an unknown scheme
  Connect,   // resolving or reaching the server or the proxy, or the proxy's handshake
  Tls,       // the TLS handshake with the server
  Request,   // writing the request or reading the response head
  Timeout,   // a time limit passed
  Redirect,  // too many redirects, or a Location that is no URL
  Body,      // reading the response body
};

struct HttpError {
  HttpErrorKind kind = HttpErrorKind::Request;
  std::string message;
  // The handshake failed because the server's certificate did not verify: the only failure
  // after which accepting invalid certificates is worth a try.
  bool certificate_rejected = false;

  HttpError(HttpErrorKind error_kind, std::string text, bool rejected = false)
      : kind(error_kind), message(std::move(text)), certificate_rejected(rejected) {}
  // An I/O failure of a step that ran under a deadline: the time-out, or a request failure.
  HttpError(const vqx::stream::IoError& error)  // NOLINT: implicit, as the deadline helpers need
      : kind(error.kind() == vqx::stream::IoErrorKind::DeadlineElapsed ? HttpErrorKind::Timeout
                                                                       : HttpErrorKind::Request),
        message(error.message()) {}

  bool is_send_failure() const {
    return kind == HttpErrorKind::Connect || kind == HttpErrorKind::Tls || kind == HttpErrorKind::Request ||
           kind == HttpErrorKind::Timeout;
  }
};

// The status as its number, a blank and the standard reason phrase ("404 Not Found"); a code
// without one reads "<unknown status code>".
std::string status_text(unsigned status);

}  // namespace marovane::vqxs_http
