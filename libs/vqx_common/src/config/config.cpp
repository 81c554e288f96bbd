#include "config/config.h"

#include "base/utf8.h"
#include "config/atomic_file.h"
#include "config/paths.h"
#include "config/toml_read.h"
#include "config/toml_write.h"
#include "log/log.h"

namespace vqx::config {
namespace {

// The pair only whole: two arrays of bytes. Anything else is no key pair at all.
KeyPair decode_key_pair(const TomlFields& fields) {
  const toml::node* node = fields.node("key_pair");
  if (node == nullptr) return {};
  const auto* pair = node->as_array();
  std::optional<std::vector<std::uint8_t>> secret_key;
  std::optional<std::vector<std::uint8_t>> public_key;
  if (pair != nullptr && pair->size() == 2) {
    secret_key = TomlFields::byte_array(*pair->get(0));
    public_key = TomlFields::byte_array(*pair->get(1));
  }
  if (!secret_key || !public_key) {
    fields.note_unread("key_pair");
    return {};
  }
  return KeyPair{std::move(*secret_key), std::move(*public_key)};
}

TomlValue bytes_value(const std::vector<std::uint8_t>& bytes) {
  TomlValue::Array items;
  items.reserve(bytes.size());
  for (const std::uint8_t byte : bytes) items.emplace_back(std::int64_t{byte});
  return items;
}

std::string masked(const std::string& secret) { return secret.empty() ? "" : "***"; }

}  // namespace

Result<Config, ConfigFileError> decode_config(const std::string& toml_text, UnreadFields* unread) {
  auto parsed = parse_config_toml(toml_text);
  if (!parsed) return Result<Config, ConfigFileError>::failure(parsed.error());
  const TomlFields fields(*parsed, unread);

  Config record;
  record.id = fields.string("id").value_or("");
  record.enc_id = fields.string("enc_id").value_or("");
  record.password = fields.string("password").value_or("");
  record.salt = fields.string("salt").value_or("");
  record.key_pair = decode_key_pair(fields);
  record.key_confirmed = fields.boolean("key_confirmed").value_or(false);
  record.keys_confirmed = fields.bool_table("keys_confirmed").value_or(std::map<std::string, bool>{});
  return record;
}

std::string encode_config(const Config& record) {
  TomlWriter out;
  out.entry("enc_id", record.enc_id);
  out.entry("password", record.password);
  out.entry("salt", record.salt);
  out.entry("key_pair", TomlValue::Array{bytes_value(record.key_pair.secret_key), bytes_value(record.key_pair.public_key)});
  out.entry("key_confirmed", record.key_confirmed);
  out.table("keys_confirmed");
  for (const auto& [key, confirmed] : record.keys_confirmed) out.entry(key, confirmed);
  return out.text();
}

Result<Config, ConfigFileError> read_config_file(const std::filesystem::path& path, UnreadFields* unread) {
  auto text = read_config_text(path);
  if (!text) return Result<Config, ConfigFileError>::failure(text.error());
  return decode_config(*text, unread);
}

std::optional<ConfigFileError> write_config_file(const std::filesystem::path& path, const Config& record) {
  const std::string text = encode_config(record);
  if (!is_valid_utf8(text)) return ConfigFileError{ConfigFileError::Kind::Serialize, {}, {}};
  return write_file_atomically(path, text);
}

Config Config::load() {
  const std::filesystem::path path = config_file_path("");
  auto read = read_config_file(path);
  if (!read) {
    if (!read.error().is_not_found()) {
      vqx::log::get("vqx_common::config")
          ->error("Failed to load config '{}': {}", path.string(), read.error().message());
    }
    return Config{};
  }
  const Config& record = *read;
  vqx::log::get("vqx_common::config")
      ->trace("Loaded config: id '{}', enc_id '{}', password '{}', salt '{}', key pair of {} and {} bytes, "
              "key_confirmed {}, {} confirmed keys",
              record.id, record.enc_id, masked(record.password), masked(record.salt),
              record.key_pair.secret_key.size(), record.key_pair.public_key.size(), record.key_confirmed,
              record.keys_confirmed.size());
  return std::move(read).value();
}

}  // namespace vqx::config
