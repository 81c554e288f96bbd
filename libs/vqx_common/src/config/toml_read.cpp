#include "config/toml_read.h"

#include <limits>
#include <sstream>

#include "base/utf8.h"
#include "base/whole_file.h"
#include "config/toml_guard.h"
#include "config/toml_write.h"

namespace vqx::config {
namespace {

using Kind = ConfigFileError::Kind;

template <typename T>
Result<T, ConfigFileError> fail(Kind kind, std::error_code code = {}, std::string detail = {}) {
  return Result<T, ConfigFileError>::failure(ConfigFileError{kind, code, std::move(detail)});
}

std::optional<std::int32_t> as_int32(const toml::node& node) {
  const auto* number = node.as_integer();
  if (number == nullptr) return std::nullopt;
  const std::int64_t value = number->get();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> as_string(const toml::node& node) { return node.value_exact<std::string>(); }
std::optional<bool> as_bool(const toml::node& node) { return node.value_exact<bool>(); }

// Whether the value's arrays and tables nest no deeper than `limit` levels below it.
bool nests_within(const toml::node& node, std::size_t limit) {
  if (const auto* array = node.as_array()) {
    if (limit == 0) return false;
    for (const auto& element : *array) {
      if (!nests_within(element, limit - 1)) return false;
    }
  } else if (const auto* table = node.as_table()) {
    if (limit == 0) return false;
    for (const auto& [name, value] : *table) {
      if (!nests_within(value, limit - 1)) return false;
    }
  }
  return true;
}

std::string toml_text_of(const toml::node& node) {
  std::ostringstream out;
  node.visit([&](const auto& value) { out << value; });
  return out.str();
}

// The value at `key` converted, or nothing; a value that does not convert is noted.
template <typename T, typename Convert>
std::optional<T> take(const TomlFields& fields, std::string_view key, Convert convert) {
  const toml::node* node = fields.node(key);
  if (node == nullptr) return std::nullopt;
  std::optional<T> value = convert(*node);
  if (!value) fields.note_unread(key);
  return value;
}

// The entries of the table at `key` that convert; each other one is noted.
template <typename T, typename Convert>
std::optional<std::map<std::string, T>> take_table(const TomlFields& fields, std::string_view key, Convert convert) {
  const toml::node* node = fields.node(key);
  if (node == nullptr) return std::nullopt;
  const auto* inner = node->as_table();
  if (inner == nullptr) {
    fields.note_unread(key);
    return std::nullopt;
  }
  const TomlFields entries = fields.within(key, *inner);
  std::map<std::string, T> result;
  for (const auto& [name, value] : *inner) {
    if (std::optional<T> converted = convert(value)) {
      result.emplace(std::string(name.str()), std::move(*converted));
    } else {
      entries.note_unread(name.str());
    }
  }
  return result;
}

template <typename T, typename Convert>
std::optional<std::vector<T>> whole_array(const toml::node& node, Convert convert) {
  const auto* array = node.as_array();
  if (array == nullptr) return std::nullopt;
  std::vector<T> result;
  result.reserve(array->size());
  for (const auto& element : *array) {
    std::optional<T> value = convert(element);
    if (!value) return std::nullopt;
    result.push_back(std::move(*value));
  }
  return result;
}

std::optional<std::uint8_t> as_byte(const toml::node& element) {
  const auto* number = element.as_integer();
  if (number == nullptr || number->get() < 0 || number->get() > 255) return std::nullopt;
  return static_cast<std::uint8_t>(number->get());
}

}  // namespace

Result<std::string, ConfigFileError> read_config_text(const std::filesystem::path& path) {
  auto read = read_regular_file(path, kMaxConfigFileBytes);
  if (!read) {
    const WholeFileError& error = read.error();
    return fail<std::string>(error.stage == WholeFileError::Stage::Open ? Kind::Load : Kind::Read, error.code);
  }
  std::string text = std::move(*read);
  if (!is_valid_utf8(text)) return fail<std::string>(Kind::Read, invalid_data_error());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

Result<toml::table, ConfigFileError> parse_config_toml(std::string_view text) {
  if (auto hazard = toml_hazard(text)) return fail<toml::table>(Kind::Toml, {}, std::move(*hazard));
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    std::ostringstream detail;
    detail << error.description() << " at " << error.source().begin;
    return fail<toml::table>(Kind::Toml, {}, detail.str());
  }
}

Result<toml::table, ConfigFileError> read_toml_file(const std::filesystem::path& path) {
  auto text = read_config_text(path);
  if (!text) return Result<toml::table, ConfigFileError>::failure(text.error());
  return parse_config_toml(*text);
}

TomlFields::TomlFields(const toml::table& table, UnreadFields* unread, std::string prefix)
    : table_(table), unread_(unread), prefix_(std::move(prefix)) {}

void TomlFields::note_unread(std::string_view key) const {
  if (unread_ != nullptr) unread_->push_back(prefix_ + toml_key(key));
}

TomlFields TomlFields::within(std::string_view key, const toml::table& table) const {
  return TomlFields(table, unread_, prefix_ + toml_key(key) + ".");
}

std::optional<std::string> TomlFields::string(std::string_view key) const {
  return take<std::string>(*this, key, as_string);
}

std::optional<std::int32_t> TomlFields::int32(std::string_view key) const {
  return take<std::int32_t>(*this, key, as_int32);
}

std::optional<bool> TomlFields::boolean(std::string_view key) const { return take<bool>(*this, key, as_bool); }

std::optional<std::map<std::string, std::string>> TomlFields::string_table(std::string_view key) const {
  return take_table<std::string>(*this, key, as_string);
}

std::optional<std::map<std::string, bool>> TomlFields::bool_table(std::string_view key) const {
  return take_table<bool>(*this, key, as_bool);
}

std::optional<std::vector<std::string>> TomlFields::string_array(std::string_view key) const {
  const toml::node* node = this->node(key);
  if (node == nullptr) return std::nullopt;
  const auto* array = node->as_array();
  if (array == nullptr) {
    note_unread(key);
    return std::nullopt;
  }
  std::vector<std::string> result;
  result.reserve(array->size());
  for (const auto& element : *array) {
    if (auto text = as_string(element)) result.push_back(std::move(*text));
  }
  if (result.size() != array->size()) note_unread(key);
  return result;
}

std::optional<std::vector<std::int32_t>> TomlFields::int32_array(std::string_view key) const {
  return take<std::vector<std::int32_t>>(*this, key, [](const toml::node& node) {
    return whole_array<std::int32_t>(node, as_int32);
  });
}

std::optional<std::vector<std::uint8_t>> TomlFields::byte_array(const toml::node& node) {
  return whole_array<std::uint8_t>(node, as_byte);
}

TomlValue to_toml_value(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return TomlValue(*node.value_exact<std::string>());
    case toml::node_type::integer: return TomlValue(node.as_integer()->get());
    case toml::node_type::floating_point: return TomlValue(node.as_floating_point()->get());
    case toml::node_type::boolean: return TomlValue(node.as_boolean()->get());
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time: return TomlValue(TomlDateTime{toml_text_of(node)});
    case toml::node_type::array: {
      TomlValue::Array items;
      for (const auto& element : *node.as_array()) items.push_back(to_toml_value(element));
      return TomlValue(std::move(items));
    }
    case toml::node_type::table: {
      TomlValue::Table entries;
      for (const auto& [name, value] : *node.as_table()) entries.emplace(std::string(name.str()), to_toml_value(value));
      return TomlValue(std::move(entries));
    }
    case toml::node_type::none: break;
  }
  return TomlValue();
}

std::optional<TomlValue> kept_toml_value(const toml::node& node) {
  if (!nests_within(node, kMaxKeptTomlNesting)) return std::nullopt;
  return to_toml_value(node);
}

}  // namespace vqx::config
