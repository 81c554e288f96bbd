#include "platform/command_status.h"

#include "base/utf8.h"

namespace marovane::platform {

std::string exit_status_text(const vqx::process::CommandResult& result) {
  using Status = vqx::process::CommandResult::Status;
  switch (result.status) {
    case Status::Exited: return "exit status: " + std::to_string(result.exit_code);
    case Status::Signalled: return "signal: " + std::to_string(result.signal);
    case Status::TimedOut: return "timed out";
    case Status::FailedToStart: return result.error;
  }
  return result.error;
}

std::string trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string trimmed_error_output(const vqx::process::CommandResult& result) {
  return trim_blanks(vqx::utf8_lossy(result.err));
}

}  // namespace marovane::platform
