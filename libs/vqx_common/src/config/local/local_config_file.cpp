#include "config/local/local_config.h"

#include <algorithm>

#include "config/toml_read.h"
#include "config/toml_write.h"

namespace vqx::config {
namespace {

using StringMap = std::map<std::string, std::string>;

// The window size is kept only when it is exactly four 32-bit integers.
std::array<std::int32_t, 4> decode_size(const toml::table& table) {
  std::array<std::int32_t, 4> size{};
  const auto numbers = toml_int32_array(table, "size");
  if (numbers && numbers->size() == size.size()) std::copy(numbers->begin(), numbers->end(), size.begin());
  return size;
}

}  // namespace

Result<LocalConfig, ConfigFileError> decode_local_config(const std::string& toml_text) {
  auto parsed = parse_config_toml(toml_text);
  if (!parsed) return Result<LocalConfig, ConfigFileError>::failure(parsed.error());
  const toml::table& table = *parsed;

  LocalConfig record;
  record.remote_id = toml_string(table, "remote_id").value_or("");
  record.kb_layout_type = toml_string(table, "kb_layout_type").value_or("");
  record.size = decode_size(table);
  record.fav = toml_string_array(table, "fav").value_or(std::vector<std::string>{});
  record.options = toml_string_table(table, "options").value_or(StringMap{});
  record.ui_settings = toml_string_table(table, "ui_settings").value_or(StringMap{});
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
