#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/config_file_error.h"

namespace vqx::config {

// This machine's user-interface settings, stored in the app's "_local" file. The daemon only
// reads and changes `options` (through get_option / set_option); every other field belongs to
// the UI and is carried through loads and stores unchanged.
struct LocalConfig {
  std::string remote_id;
  std::string kb_layout_type;
  std::array<std::int32_t, 4> size{};
  std::vector<std::string> fav;
  std::map<std::string, std::string> options;
  std::map<std::string, std::string> ui_settings;

  bool operator==(const LocalConfig&) const = default;

  // The file's record; the defaults when it is missing (silently) or unusable (logged).
  static LocalConfig load();
  // Writes `record` to the file; failures are logged, never returned. Callers that store the
  // process-wide record hold its write lock.
  static void store(const LocalConfig& record);

  // The effective value of a local option: forced, then stored, then default; "" when no
  // layer has the key.
  static std::string get_option(std::string_view key);
  // Changes one stored local option of the process-wide record and stores the file when the
  // stored options changed. A forced value, or one equal to its default, is not stored: the
  // stored entry is removed instead.
  static void set_option(std::string key, std::string value);

  // The favourite peer IDs of the process-wide record, in their stored order.
  static std::vector<std::string> get_fav();
  // Replaces them and stores the file when they changed.
  static void set_fav(std::vector<std::string> ids);
};

// The suffix of the LocalConfig file name.
inline constexpr std::string_view kLocalConfigSuffix = "_local";

// The record a TOML document holds. Unknown keys are skipped and every field whose value has
// another kind keeps its default on its own (the maps and the favourites keep their entries
// that are texts); only invalid TOML or a key given twice rejects the document (kind Toml). The
// fields of another kind are noted in `unread` when given.
Result<LocalConfig, ConfigFileError> decode_local_config(const std::string& toml_text,
                                                         UnreadFields* unread = nullptr);

// The record as the text of its file: the plain fields in record order, then the tables
// `options` and `ui_settings`.
std::string encode_local_config(const LocalConfig& record);

}  // namespace vqx::config
