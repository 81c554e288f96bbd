#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/config_file_error.h"
#include "config/toml_value.h"

namespace vqx::config {

// The classification the NAT probe stores in Config2::nat_type; any other value read from the
// file is kept as it is.
enum NatType : std::int32_t { UNKNOWN_NAT = 0, ASYMMETRIC = 1, SYMMETRIC = 2 };

// The proxy record inside Config2. In memory the password is plain; the file holds it sealed.
struct Socks5Server {
  std::string proxy;
  std::string username;
  std::string password;

  bool operator==(const Socks5Server&) const = default;
};

// The settings record, stored in the app's "2" file. In memory unlock_pin and the proxy
// password are plain; only the file holds their sealed form.
struct Config2 {
  std::string rendezvous_server;
  std::int32_t nat_type = UNKNOWN_NAT;
  std::int32_t serial = 0;
  std::string unlock_pin;
  // The trusted-device store's fields: the legacy device list, and the grants, whose only
  // valid kind is a text. The file, not this record, is their authority.
  std::string trusted_devices;
  std::optional<TomlValue> trusted_devices_v2;
  std::optional<Socks5Server> socks;
  std::map<std::string, std::string> options;

  bool operator==(const Config2&) const = default;

  // Builds the process-wide record on its first use: the file's record with its secrets
  // opened, or the defaults. Never fails; problems are logged.
  static Config2 load();
  // Writes `record` to the "2" file with its secrets sealed and the file's own trusted-device
  // fields carried over. Failures are logged and their text given back; nullopt once the file
  // holds the record. The caller holds the process-wide write lock.
  static std::optional<std::string> store(const Config2& record);
};

// The suffix of the Config2 file name.
inline constexpr std::string_view kConfig2Suffix = "2";

// The record a TOML document holds, as stored (secrets still sealed). Unknown keys are
// skipped and a value of another kind gives the field's default (the options keep their
// entries that are texts), except a `socks` value that is not a table, which rejects the
// document (kind Toml). The fields of another kind are noted in `unread` when given; the
// grants are read whatever their kind (their store judges them).
Result<Config2, ConfigFileError> decode_config2(const std::string& toml_text, UnreadFields* unread = nullptr);

// The record as the text of its file, keys in record order, `socks` and `options` as tables.
std::string encode_config2(const Config2& record);

// Reads and decodes one Config2 file.
Result<Config2, ConfigFileError> read_config2_file(const std::filesystem::path& path, UnreadFields* unread = nullptr);

// Writes a record to its file, as every store of Config2 does.
std::optional<ConfigFileError> write_config_file(const std::filesystem::path& path, const Config2& record);

}  // namespace vqx::config
