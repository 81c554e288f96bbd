#include "config/toml_write.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vqx::config {
namespace {

constexpr std::string_view kIndent = "    ";

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool literal_allowed(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || (is_control(byte) && c != '\t')) return false;
  }
  return true;
}

std::string basic_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (is_control(static_cast<unsigned char>(c))) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string float_text(double number) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

void append_indent(std::string& out, int depth) {
  for (int i = 0; i < depth; ++i) out += kIndent;
}

// Inside an inline table everything stays on one line.
void append_value(std::string& out, const TomlValue& value, int depth, bool one_line);

void append_array(std::string& out, const TomlValue::Array& items, int depth, bool one_line) {
  if (items.size() < 2 || one_line) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += ", ";
      append_value(out, items[i], depth, one_line);
    }
    out += ']';
    return;
  }
  out += "[\n";
  for (const TomlValue& item : items) {
    append_indent(out, depth + 1);
    append_value(out, item, depth + 1, false);
    out += ",\n";
  }
  append_indent(out, depth);
  out += ']';
}

void append_inline_table(std::string& out, const TomlValue::Table& entries) {
  if (entries.empty()) {
    out += "{}";
    return;
  }
  out += "{ ";
  bool first = true;
  for (const auto& [key, item] : entries) {
    if (!first) out += ", ";
    first = false;
    out += toml_key(key);
    out += " = ";
    append_value(out, item, 0, true);
  }
  out += " }";
}

void append_value(std::string& out, const TomlValue& value, int depth, bool one_line) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out += toml_string(v);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          out += float_text(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, TomlDateTime>) {
          out += v.text;
        } else if constexpr (std::is_same_v<T, TomlValue::Array>) {
          append_array(out, v, depth, one_line);
        } else {
          append_inline_table(out, v);
        }
      },
      value.storage());
}

}  // namespace

void TomlWriter::entry(std::string_view key, const TomlValue& value) {
  text_ += toml_key(key);
  text_ += " = ";
  append_value(text_, value, 0, false);
  text_ += '\n';
}

void TomlWriter::table(std::string_view name) {
  if (!text_.empty()) text_ += '\n';
  text_ += '[';
  text_ += toml_key(name);
  text_ += "]\n";
}

std::string toml_key(std::string_view key) {
  bool bare = !key.empty();
  for (const char c : key) bare = bare && is_bare_key_char(c);
  return bare ? std::string(key) : basic_string(key);
}

std::string toml_string(std::string_view text) {
  if (literal_allowed(text)) return "'" + std::string(text) + "'";
  return basic_string(text);
}

std::string toml_multiline_string(std::string_view text) {
  const std::string_view three_quotes = "'''";
  bool literal = text.find(three_quotes) == std::string_view::npos && !text.ends_with('\'');
  for (const char c : text) {
    if (is_control(static_cast<unsigned char>(c)) && c != '\t' && c != '\n') literal = false;
  }
  if (literal) return std::string(three_quotes) + "\n" + std::string(text) + std::string(three_quotes);
  // A basic string with the escapes of a one-line one; its line breaks stay as written.
  std::string out = "\"\"\"\n";
  for (const char c : text) {
    if (c == '\n') {
      out += '\n';
      continue;
    }
    const std::string escaped = basic_string(std::string_view(&c, 1));
    out += escaped.substr(1, escaped.size() - 2);
  }
  return out + "\"\"\"";
}

}  // namespace vqx::config
