#include "ipc/toml_json.h"

#include <limits>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "config/toml_read.h"
#include "ipc/json/error.h"

namespace marovane::ipc {
namespace {

using vqx::config::TomlDateTime;
using vqx::config::TomlValue;
using json::BufferedValue;
using json::Error;

bool holds_table(const TomlValue& value) {
  const auto* items = value.get_if<TomlValue::Array>();
  if (items == nullptr) return false;
  for (const auto& item : *items)
    if (item.is<TomlValue::Table>()) return true;
  return false;
}

// A date-time's text must be exactly one TOML date, time or date-time: the configuration file
// later carries the text verbatim, so anything else could write keys of its own there.
bool is_toml_date_time(const std::string& text) {
  if (text.find_first_of("\r\n#=\"'[]{},") != std::string::npos) return false;
  // Through the configuration reader's guard: the text comes from a peer.
  const auto table = vqx::config::parse_config_toml("v = " + text);
  if (!table || table->size() != 1) return false;
  const toml::node* node = table->get("v");
  return node != nullptr && (node->is_date() || node->is_time() || node->is_date_time());
}

TomlValue date_time_object(BufferedValue::Map& entries) {
  if (entries.size() != 1) throw Error::custom("a `" + std::string(kTomlDateTimeKey) + "` object holds exactly one key");
  const BufferedValue& inner = entries.front().second;
  if (inner.kind() != BufferedValue::Kind::String)
    throw Error::invalid_type(inner.unexpected(), "a string");
  const std::string& text = inner.as_string();
  if (!is_toml_date_time(text))
    throw Error::invalid_value(json::Unexpected::string(text), "a TOML date-time");
  return TomlValue(TomlDateTime{text});
}

}  // namespace

void write_toml_value(json::Writer& writer, const TomlValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          writer.string(v);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          writer.integer(v);
        } else if constexpr (std::is_same_v<T, double>) {
          // A NaN or an infinity comes out as null, which the reader refuses.
          writer.floating(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          writer.boolean(v);
        } else if constexpr (std::is_same_v<T, TomlDateTime>) {
          writer.begin_object();
          writer.key(kTomlDateTimeKey);
          writer.string(v.text);
          writer.end_object();
        } else if constexpr (std::is_same_v<T, TomlValue::Array>) {
          writer.begin_array();
          for (const auto& item : v) write_toml_value(writer, item);
          writer.end_array();
        } else {
          // The table's map already yields its keys in ascending byte order.
          writer.begin_object();
          for (const auto& [key, item] : v) {
            if (item.template is<TomlValue::Table>() || holds_table(item)) continue;
            writer.key(key);
            write_toml_value(writer, item);
          }
          for (const auto& [key, item] : v) {
            if (!holds_table(item)) continue;
            writer.key(key);
            write_toml_value(writer, item);
          }
          for (const auto& [key, item] : v) {
            if (!item.template is<TomlValue::Table>()) continue;
            writer.key(key);
            write_toml_value(writer, item);
          }
          writer.end_object();
        }
      },
      value.storage());
}

TomlValue toml_value_from_json(BufferedValue&& value) {
  switch (value.kind()) {
    case BufferedValue::Kind::Null:
      throw Error::invalid_type(json::Unexpected::null(), "any valid TOML value");
    case BufferedValue::Kind::Bool: return TomlValue(value.as_bool());
    case BufferedValue::Kind::Unsigned:
      if (value.as_unsigned() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw Error::invalid_value(value.unexpected(), "an integer that fits i64");
      return TomlValue(static_cast<std::int64_t>(value.as_unsigned()));
    case BufferedValue::Kind::Signed: return TomlValue(value.as_signed());
    case BufferedValue::Kind::Float: return TomlValue(value.as_float());
    case BufferedValue::Kind::String: return TomlValue(std::move(value.as_string()));
    case BufferedValue::Kind::Sequence: {
      TomlValue::Array items;
      for (auto& item : value.as_sequence()) items.push_back(toml_value_from_json(std::move(item)));
      return TomlValue(std::move(items));
    }
    case BufferedValue::Kind::Map: {
      auto& entries = value.as_map();
      for (const auto& entry : entries) {
        if (entry.first == kTomlDateTimeKey) return date_time_object(entries);
      }
      TomlValue::Table table;
      for (auto& [key, item] : entries) {
        if (table.contains(key)) throw Error::custom("duplicate key `" + key + "`");
        table.emplace(key, toml_value_from_json(std::move(item)));
      }
      return TomlValue(std::move(table));
    }
  }
  throw Error::custom("unreadable TOML value");
}

}  // namespace marovane::ipc
