#include "config/local/local_config.h"

#include <algorithm>

#include "config/toml_read.h"
#include "config/toml_write.h"

namespace vqx::config {
namespace {

using StringMap = std::map<std::string, std::string>;

// The window size is kept only when it is exactly four 32-bit integers.
std::array<std::int32_t, 4> decode_size(const TomlFields& fields) {
  std::array<std::int32_t, 4> size{};
  const auto numbers = fields.int32_array("size");
  if (numbers && numbers->size() == size.size()) {
    std::copy(numbers->begin(), numbers->end(), size.begin());
  } else if (numbers) {
    fields.note_unread("size");
  }
  return size;
}

}  // namespace

Result<LocalConfig, ConfigFileError> decode_local_config(const std::string& toml_text, UnreadFields* unread) {
  auto parsed = parse_config_toml(toml_text);
  if (!parsed) return Result<LocalConfig, ConfigFileError>::failure(parsed.error());
  const TomlFields fields(*parsed, unread);

  LocalConfig record;
  record.remote_id = fields.string("remote_id").value_or("");
  record.kb_layout_type = fields.string("kb_layout_type").value_or("");
  record.size = decode_size(fields);
  record.fav = fields.string_array("fav").value_or(std::vector<std::string>{});
  record.options = fields.string_table("options").value_or(StringMap{});
  record.ui_settings = fields.string_table("ui_settings").value_or(StringMap{});
  return record;
}

std::string encode_local_config(const LocalConfig& record) {
  TomlValue::Array size;
  for (const std::int32_t number : record.size) size.emplace_back(std::int64_t{number});
  TomlValue::Array fav(record.fav.begin(), record.fav.end());

  TomlWriter out;
  out.entry("remote_id", record.remote_id);
  out.entry("kb_layout_type", record.kb_layout_type);
  out.entry("size", std::move(size));
  out.entry("fav", std::move(fav));
  out.table("options");
  for (const auto& [key, value] : record.options) out.entry(key, value);
  out.table("ui_settings");
  for (const auto& [key, value] : record.ui_settings) out.entry(key, value);
  return out.text();
}

}  // namespace vqx::config
