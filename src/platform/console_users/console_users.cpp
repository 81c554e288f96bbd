#include "platform/console_users/console_users.h"

#include <cstdint>
#include <set>

#include "base/utf8.h"
#include "platform/command_status.h"
#include "platform/root_dir.h"
#include "process/tool_paths.h"

namespace marovane::platform {
namespace {

using vqx::process::Tool;
using vqx::process::tool_command;

std::vector<std::string> lines_of(const std::string& output) {
  std::vector<std::string> lines;
  const std::string text = vqx::utf8_lossy(output);
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  constexpr std::string_view kBlanks = " \t\v\f\r\n";
  while (true) {
    start = line.find_first_not_of(kBlanks, start);
    if (start == std::string::npos) return words;
    const auto end = line.find_first_of(kBlanks, start);
    words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return words;
    start = end;
  }
}

bool has_gui_domain(const vqx::process::CommandRunner& runner, uid_t uid) {
  return runner.run(tool_command(Tool::Launchctl, {"print", "gui/" + std::to_string(uid)})).succeeded();
}

}  // namespace

bool parse_uid(std::string_view text, uid_t& uid) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > UINT32_MAX) return false;
  }
  uid = static_cast<uid_t>(value);
  return true;
}

std::string console_owner_field(const vqx::process::CommandRunner& runner, std::string_view option) {
  const auto listed = runner.run(tool_command(Tool::Ls, {std::string(option), resolve("/dev/console").string()}));
  if (listed.status == vqx::process::CommandResult::Status::FailedToStart) return {};
  for (const std::string& line : lines_of(listed.out)) {
    const auto words = words_of(line);
    if (words.size() >= 3) return words[2];
  }
  return {};
}

std::vector<uid_t> gui_session_uids(const vqx::process::CommandRunner& runner) {
  std::set<uid_t> uids;
  const auto who = runner.run(tool_command(Tool::Who, {}));
  if (who.status != vqx::process::CommandResult::Status::FailedToStart) {
    for (const std::string& line : lines_of(who.out)) {
      const auto words = words_of(line);
      if (words.empty()) continue;
      const auto id = runner.run(tool_command(Tool::Id, {"-u", words[0]}));
      if (id.status == vqx::process::CommandResult::Status::FailedToStart) continue;
      uid_t uid = 0;
      if (!parse_uid(trim_blanks(vqx::utf8_lossy(id.out)), uid)) continue;
      if (has_gui_domain(runner, uid)) uids.insert(uid);
    }
  }
  uid_t console = 0;
  if (parse_uid(console_owner_field(runner, "-n"), console)) {
    // The console belongs to root at the login window, which has no graphical domain to ask.
    if (console == 0 || has_gui_domain(runner, console)) uids.insert(console);
  }
  if (uids.empty()) uids.insert(0);
  return {uids.begin(), uids.end()};
}

}  // namespace marovane::platform
