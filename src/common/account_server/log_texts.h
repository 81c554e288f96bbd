#pragma once

#include <string>
#include <string_view>

#include "common/account_server/request_types.h"

// How account-server requests appear in log lines: never with a user name, password, query or
// fragment, and with their outcome in a short form.
namespace marovane::common {

// Scheme, "://", host, a port other than the scheme's default, and the path; "<invalid-url>"
// for a text that is no URL with a host.
std::string redact_url_for_log(std::string_view url);

// "Ok(STATUS)" for an answer, Err("TEXT") with the error's text quoted for an error.
std::string summarize_http_result(const DirectOutcome& outcome);

}  // namespace marovane::common
