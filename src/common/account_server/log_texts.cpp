#include "common/account_server/log_texts.h"

#include "base/utf8.h"
#include "url/url.h"

namespace marovane::common {

std::string redact_url_for_log(std::string_view url) {
  const auto parsed = vqx::url::parse(url);
  if (!parsed || !parsed->host || parsed->host->type == vqx::url::Host::Type::Empty) return "<invalid-url>";
  std::string text = parsed->scheme + "://" + parsed->host->serialize();
  // The parser has already dropped a port equal to the scheme's default.
  if (parsed->port) text += ":" + std::to_string(*parsed->port);
  return text + parsed->path;
}

std::string summarize_http_result(const DirectOutcome& outcome) {
  if (outcome) return "Ok(" + std::to_string(outcome->status) + ")";
  return "Err(" + vqx::quoted_for_message(outcome.error().message) + ")";
}

}  // namespace marovane::common
