#include "config/rejected_file.h"

#include <string>

#include "config/atomic_file.h"
#include "log/log.h"

namespace vqx::config {
namespace {

auto logger() { return vqx::log::get("vqx_common::config"); }

// A planted file may hold any number of odd keys of any length: the line names a few, cut short.
std::string field_list(const UnreadFields& fields) {
  constexpr std::size_t kNamed = 8;
  constexpr std::size_t kNameLength = 64;
  std::string list;
  for (std::size_t i = 0; i < fields.size() && i < kNamed; ++i) {
    if (!list.empty()) list += ", ";
    list += fields[i].size() <= kNameLength ? fields[i] : fields[i].substr(0, kNameLength) + "...";
  }
  if (fields.size() > kNamed) list += " and " + std::to_string(fields.size() - kNamed) + " more";
  return list;
}

}  // namespace

std::optional<ConfigFileError> keep_rejected_file_aside(const std::filesystem::path& path,
                                                        const ConfigFileError& read_error) {
  if (!read_error.is_rejected_content()) return std::nullopt;
  auto copy = keep_file_aside(path);
  if (!copy) {
    logger()->error("Failed to keep the rejected configuration file '{}' aside; leaving it in place: {}",
                    path.string(), copy.error().message());
    return copy.error();
  }
  logger()->warn("Kept the rejected configuration file '{}' as '{}'", path.string(), copy->string());
  return std::nullopt;
}

std::optional<ConfigFileError> keep_unread_fields_aside(const std::filesystem::path& path,
                                                        const UnreadFields& unread) {
  if (unread.empty()) return std::nullopt;
  auto copy = keep_file_aside(path);
  if (!copy) {
    logger()->error("Not storing '{}', which holds values it cannot read ({}): failed to keep it aside: {}",
                    path.string(), field_list(unread), copy.error().message());
    return copy.error();
  }
  logger()->error("Storing '{}' without the values it cannot read ({}); kept the file as '{}'", path.string(),
                  field_list(unread), copy->string());
  return std::nullopt;
}

}  // namespace vqx::config
