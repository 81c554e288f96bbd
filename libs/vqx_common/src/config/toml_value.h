#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vqx::config {

// A date, time or date-time exactly as the TOML text wrote it (RFC 3339 forms).
struct TomlDateTime {
  std::string text;
  bool operator==(const TomlDateTime&) const = default;
};

// Any TOML value, held without the parser's types so that records carrying one (the
// trusted-device grants of Config2) can be copied, compared and written anywhere. Values of
// different kinds are never equal; arrays and tables compare deeply.
class TomlValue {
 public:
  using Array = std::vector<TomlValue>;
  using Table = std::map<std::string, TomlValue>;
  using Storage = std::variant<std::string, std::int64_t, double, bool, TomlDateTime, Array, Table>;

  TomlValue() : storage_(std::string()) {}
  TomlValue(std::string text) : storage_(std::move(text)) {}  // NOLINT: values convert implicitly
  TomlValue(const char* text) : storage_(std::string(text)) {}  // NOLINT
  TomlValue(int number) : storage_(std::int64_t{number}) {}  // NOLINT
  TomlValue(std::int64_t number) : storage_(number) {}        // NOLINT
  TomlValue(double number) : storage_(number) {}              // NOLINT
  TomlValue(bool flag) : storage_(flag) {}                    // NOLINT
  TomlValue(TomlDateTime when) : storage_(std::move(when)) {}  // NOLINT
  TomlValue(Array items) : storage_(std::move(items)) {}      // NOLINT
  TomlValue(Table entries) : storage_(std::move(entries)) {}  // NOLINT

  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(storage_);
  }
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&storage_);
  }
  const Storage& storage() const { return storage_; }

  bool operator==(const TomlValue&) const = default;

 private:
  Storage storage_;
};

}  // namespace vqx::config
