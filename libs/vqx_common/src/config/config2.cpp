#include "config/config2.h"

#include "base/utf8.h"
#include "config/atomic_file.h"
#include "config/toml_read.h"
#include "config/toml_write.h"

namespace vqx::config {
namespace {

Socks5Server decode_socks(const TomlFields& fields) {
  Socks5Server socks;
  socks.proxy = fields.string("proxy").value_or("");
  socks.username = fields.string("username").value_or("");
  socks.password = fields.string("password").value_or("");
  return socks;
}

}  // namespace

Result<Config2, ConfigFileError> decode_config2(const std::string& toml_text, UnreadFields* unread) {
  auto parsed = parse_config_toml(toml_text);
  if (!parsed) return Result<Config2, ConfigFileError>::failure(parsed.error());
  const TomlFields fields(*parsed, unread);

  Config2 record;
  record.rendezvous_server = fields.string("rendezvous_server").value_or("");
  record.nat_type = fields.int32("nat_type").value_or(0);
  record.serial = fields.int32("serial").value_or(0);
  record.unlock_pin = fields.string("unlock_pin").value_or("");
  record.trusted_devices = fields.string("trusted_devices").value_or("");
  // Grants nested too deep to be stored again are kept as a value that is no grants text, so they
  // read as invalid grants, as any other value that is not text does.
  if (const auto* grants = fields.node("trusted_devices_v2")) {
    record.trusted_devices_v2 = kept_toml_value(*grants).value_or(TomlValue(TomlValue::Table{}));
  }
  if (const auto* socks = fields.node("socks")) {
    const auto* socks_table = socks->as_table();
    if (socks_table == nullptr) {
      return Result<Config2, ConfigFileError>::failure(
          ConfigFileError{ConfigFileError::Kind::Toml, {}, "socks must be a table"});
    }
    record.socks = decode_socks(fields.within("socks", *socks_table));
  }
  record.options = fields.string_table("options").value_or(std::map<std::string, std::string>{});
  return record;
}

std::string encode_config2(const Config2& record) {
  TomlWriter out;
  out.entry("rendezvous_server", record.rendezvous_server);
  out.entry("nat_type", std::int64_t{record.nat_type});
  out.entry("serial", std::int64_t{record.serial});
  out.entry("unlock_pin", record.unlock_pin);
  if (!record.trusted_devices.empty()) out.entry("trusted_devices", record.trusted_devices);
  if (record.trusted_devices_v2) out.entry("trusted_devices_v2", *record.trusted_devices_v2);
  if (record.socks) {
    out.table("socks");
    out.entry("proxy", record.socks->proxy);
    out.entry("username", record.socks->username);
    out.entry("password", record.socks->password);
  }
  out.table("options");
  for (const auto& [key, value] : record.options) out.entry(key, value);
  return out.text();
}

Result<Config2, ConfigFileError> read_config2_file(const std::filesystem::path& path, UnreadFields* unread) {
  auto text = read_config_text(path);
  if (!text) return Result<Config2, ConfigFileError>::failure(text.error());
  return decode_config2(*text, unread);
}

std::optional<ConfigFileError> write_config_file(const std::filesystem::path& path, const Config2& record) {
  const std::string text = encode_config2(record);
  // A file that is not UTF-8 could never be read back: refuse rather than lose every setting.
  if (!is_valid_utf8(text)) return ConfigFileError{ConfigFileError::Kind::Serialize, {}, {}};
  return write_file_atomically(path, text);
}

}  // namespace vqx::config
