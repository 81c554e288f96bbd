#pragma once

// Reading configuration files: the shared steps from a path to a parsed TOML table, and
// lookups that give a field's value only when it has the expected kind. Every record's
// decoder is built from these; a missing key and a value of another kind both give nullopt,
// and the caller keeps the field's default. A value of another kind is also noted, so that a
// store can keep the file aside before it writes the record back without it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "base/result.h"
#include "config/config_file_error.h"
#include "config/toml_value.h"

namespace vqx::config {

// The largest configuration file that is read. The largest these records make is a Config2
// holding a full set of trusted-device grants: 128 grants of about half a kilobyte of JSON each,
// sealed and in Base64, under 100 KiB. 4 MiB leaves forty times that for options, UI settings
// and older device lists, and still parses in a fraction of a second; a larger file was not
// written by this system, and reading it could cost seconds and hundreds of megabytes.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{4} << 20;

// The whole file as UTF-8 text without a leading byte-order mark. Kind Load when it cannot be
// opened (is_not_found tells a missing file), kind Read when it cannot be read, is not UTF-8,
// is not a regular file or is larger than kMaxConfigFileBytes (is_refused_file tells the last
// two). Nothing blocks: a FIFO in the file's place is refused without waiting for a writer.
Result<std::string, ConfigFileError> read_config_text(const std::filesystem::path& path);

// The TOML document in `text`; kind Toml for a syntax error, a key given twice, or a text the
// TOML library must not see (config/toml_guard.h).
Result<toml::table, ConfigFileError> parse_config_toml(std::string_view text);

// read_config_text followed by parse_config_toml.
Result<toml::table, ConfigFileError> read_toml_file(const std::filesystem::path& path);

// The lookups of one record's decoder in one TOML table. Each gives the value of the key when it
// has the expected kind; a key that is present with a value of another kind gives nothing and
// is noted in `unread` (when given), under the path `prefix` followed by the key.
class TomlFields {
 public:
  TomlFields(const toml::table& table, UnreadFields* unread, std::string prefix = {});

  std::optional<std::string> string(std::string_view key) const;
  // An integer within the signed 32-bit range.
  std::optional<std::int32_t> int32(std::string_view key) const;
  std::optional<bool> boolean(std::string_view key) const;
  // The entries of a table that have the kind; the others are noted one by one. Nothing when
  // the key is missing or no table.
  std::optional<std::map<std::string, std::string>> string_table(std::string_view key) const;
  std::optional<std::map<std::string, bool>> bool_table(std::string_view key) const;
  // The elements of an array that are strings; the array is noted when any is not.
  std::optional<std::vector<std::string>> string_array(std::string_view key) const;
  // Arrays taken whole: every element an integer within range, else nothing.
  std::optional<std::vector<std::int32_t>> int32_array(std::string_view key) const;
  static std::optional<std::vector<std::uint8_t>> byte_array(const toml::node& node);

  // The node at the key, whatever its kind.
  const toml::node* node(std::string_view key) const { return table_.get(key); }
  // Notes the key as not taken, for a decoder that judges a node itself.
  void note_unread(std::string_view key) const;
  // The lookups in the table found at `key`, noting under that key's path.
  TomlFields within(std::string_view key, const toml::table& table) const;

 private:
  const toml::table& table_;
  UnreadFields* unread_;
  std::string prefix_;
};

// Any parsed value, as a TomlValue.
TomlValue to_toml_value(const toml::node& node);

// How deeply a value kept as read may nest. Its tables are written back inline, and the reader
// takes inline values only so deep, while dotted keys nest deeper: a value past this could be
// stored but never loaded again, and the whole file with it.
inline constexpr std::size_t kMaxKeptTomlNesting = 64;
// The value as a TomlValue when it nests no deeper than kMaxKeptTomlNesting; nothing otherwise.
std::optional<TomlValue> kept_toml_value(const toml::node& node);

}  // namespace vqx::config
