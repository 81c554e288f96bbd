#include "config/config.h"
#include "config/machine_id.h"
#include "config/paths.h"
#include "config/permanent_password/password_storage.h"
#include "config/rejected_file.h"
#include "config/stored_secret.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"

namespace vqx::config {
namespace {

constexpr int kIdAttempts = 3;

auto logger() { return vqx::log::get("vqx_common::config"); }

// Whether the record's ID is one this machine keeps: sealed in `enc_id` so that it opens
// here, or (in an older file) a plain `id` that is not itself sealed. An ID copied from
// another machine does not open and is replaced.
bool settle_id(Config& record) {
  OpenedSecret opened = decrypt_or_original(record.enc_id, password_security::kStoredSecretVersion);
  if (opened.decrypted) {
    record.id = std::move(opened.value);
    return true;
  }
  if (record.enc_id.empty() && !record.id.empty() &&
      !decrypt_or_original(record.id, password_security::kStoredSecretVersion).decrypted) {
    Config::store(record);
    return true;
  }
  return false;
}

// The stored form of a plain password: the file's legacy text when it still opens to it.
std::string legacy_password_to_store(const std::string& plain) {
  auto sealed = keep_or_encrypt_secret(plain, Config::load().password);
  if (sealed) return std::move(sealed).value();
  logger()->error("Refusing to store the permanent password: {}", sealed.error());
  return {};
}

std::string sealed_id_to_store(const Config& record) {
  auto sealed = keep_or_encrypt_secret(record.id, record.enc_id);
  if (sealed) return std::move(sealed).value();
  logger()->error("Refusing to store the ID: {}", sealed.error());
  return {};
}

// The file's last content decides whether it is kept aside before it is replaced: when the
// read rejected it, or could not take some of its fields. The failure to keep it, if any.
std::optional<ConfigFileError> keep_aside_what_a_store_drops(const std::filesystem::path& path) {
  UnreadFields unread;
  auto current = read_config_file(path, &unread);
  if (!current) return keep_rejected_file_aside(path, current.error());
  return keep_unread_fields_aside(path, unread);
}

}  // namespace

Config Config::after_load() {
  Config record = Config::load();
  if (auto error = check_hashed_storage(record)) {
    logger()->error("Failed to validate or decrypt permanent password storage: {}", *error);
  } else if (is_unopenable_hashed_storage(record.password)) {
    vqx::log::get("vqx_common::config::permanent_password")
        ->error("Permanent password hash storage cannot be opened with the machine key; it is kept for a later "
                "recovery and no permanent password is in force meanwhile");
  }
  if (settle_id(record)) return record;

  logger()->warn("ID is invalid, generating new one");
  for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
    if (auto id = make_id()) {
      record.id = std::move(*id);
      Config::store(record);
      return record;
    }
    logger()->error("Failed to generate new id");
  }
  return record;
}

std::optional<std::string> Config::store(const Config& record) {
  const std::filesystem::path path = config_file_path("");
  Config copy = record;
  if (auto error = check_hashed_storage(copy)) {
    logger()->error("Clearing invalid permanent password storage before storing config: {}", *error);
    copy.password.clear();
    copy.salt.clear();
  } else if (!copy.password.empty() && !decode_hashed_password_storage(copy.password) &&
             !is_unopenable_hashed_storage(copy.password)) {
    // A hashed form that does not open here is written back as it is, never sealed as if it
    // were the password itself.
    copy.password = legacy_password_to_store(copy.password);
  }
  copy.enc_id = sealed_id_to_store(copy);
  copy.id.clear();

  // Logged where it failed; the store leaves the file alone.
  if (auto kept = keep_aside_what_a_store_drops(path)) return store_failure("", *kept);
  if (auto error = write_config_file(path, copy)) {
    std::string failure = store_failure("", *error);
    logger()->error(failure);
    return failure;
  }
  return std::nullopt;
}

}  // namespace vqx::config
