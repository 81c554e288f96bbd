#include "platform/private_directory.h"

#include "base/utf8.h"
#include "platform/command_status.h"
#include "process/tool_paths.h"

namespace marovane::platform {

vqx::Result<std::string, std::string> make_private_directory(const vqx::process::CommandRunner& runner,
                                                             const std::string& template_path,
                                                             const MktempMessages& messages) {
  using vqx::process::Tool;
  const auto made = runner.run(vqx::process::tool_command(Tool::Mktemp, {"-d", template_path}));
  if (made.status == vqx::process::CommandResult::Status::FailedToStart) return vqx::failure(made.error);
  if (!messages.failed_prefix.empty() && !made.succeeded()) {
    return vqx::failure(messages.failed_prefix + trimmed_error_output(made));
  }
  if (!vqx::is_valid_utf8(made.out)) return vqx::failure(messages.invalid_prefix + "invalid utf-8 sequence");
  std::string directory = trim_blanks(made.out);
  if (directory.empty()) return vqx::failure(messages.empty);
  return vqx::Result<std::string, std::string>::success(std::move(directory));
}

}  // namespace marovane::platform
