#pragma once

// The two trusted-device fields of Config2 belong to the trusted-device store, and for them
// the file, not the process-wide record, is the authority: every store of Config2 takes them
// from the file, and the functions here read and write them in the file directly. Errors are
// their message texts.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/config2.h"

namespace vqx::config {

// The Config2 file's record; the defaults when the file is missing; the error "Invalid
// configuration file" when it is not valid TOML or does not fit the record, else the read
// failure's message. The fields it could not take are noted in `unread` when given.
Result<Config2, std::string> read_config_table(const std::filesystem::path& path, UnreadFields* unread = nullptr);

struct TrustedDeviceFields {
  std::string grants;  // trusted_devices_v2, "" when absent
  std::string legacy;  // trusted_devices
};

// The two fields as the file holds them. A grants value that is not a text is the error
// "Invalid trusted-device grants field".
Result<TrustedDeviceFields, std::string> load_trusted_device_grants();

// Whether the file holds grants: a non-empty text, or a value of any other kind.
Result<bool, std::string> has_trusted_device_grants();

// Stores the grants text (removing the field for "") and empties the legacy list.
std::optional<std::string> store_trusted_device_grants(std::string_view grants);
// Stores the record's two trusted-device fields; every other field of the file stays as it
// is. Nothing is written when the file already holds both.
std::optional<std::string> store_trusted_device_grants(const Config2& fields);

// The step of Config2::store that carries the file's trusted-device fields into `copy`, having
// kept the file aside when the store would drop what its read could not take. Gives the
// previous record (the file's, or the defaults when the file is missing or was rejected), or
// why the store must not write (logged).
Result<Config2, std::string> carry_over_trusted_device_fields(const std::filesystem::path& path, Config2& copy);

}  // namespace vqx::config
