// What the Security settings reach of the core: the change of this device's ID as a job whose
// status the UI polls, two-factor login with its enrolment secret and time-based codes, the bot
// that sends those codes, and the trusted devices of the daemon's grant store in Config2.
// Secrets are stored sealed to this machine and never logged.

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/sodium_ready.h"
#include "behaviours/define.h"
#include "behaviours/security_settings.h"
#include "behaviours/test_configuration.h"
#include "config/app_name.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/option_key_names.h"
#include "config/stored_secret.h"
#include "password_security/encrypt_secret.h"
#include "password_security/totp.h"
#include "trusted_devices/digest.h"
#include "trusted_devices/credential_changes.h"
#include "trusted_devices/management.h"
#include "trusted_devices/policy.h"
#include "trusted_devices/revocation.h"
#include "trusted_devices/storage/auth_settings.h"
#include "trusted_devices/storage/grants_presence.h"
#include "trusted_devices/storage/storage_lock.h"
#include "trusted_devices/wall_clock.h"

namespace marovane::standin {

namespace {

using vqx::config::Config;
namespace option_keys = vqx::config::option_keys;
namespace totp = vqx::password_security;
namespace td = marovane::trusted_devices;

constexpr std::size_t kSecretBytes = 20;
// What the ID server answers for an ID that another device has, and the job for one that breaks
// the rules of an ID.
constexpr const char* kIdTaken = "Not available";
constexpr const char* kInvalidId = "Invalid ID";
constexpr const char* kInvalidBotToken = "invalid_bot_token";
constexpr const char* kTrustedDevicesError = "TRUSTED_DEVICES";

// The rules an ID meets: an ASCII letter first, 6 to 16 characters, and only ASCII letters,
// digits, "_" and "-".
bool validId(const std::string& id) {
  if (id.size() < 6 || id.size() > 16) return false;
  if (!std::isalpha(static_cast<unsigned char>(id.front())) || static_cast<unsigned char>(id.front()) > 0x7F) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && (std::isalnum(u) || c == '_' || c == '-');
  });
}

// The last change of ID: " " while it runs, "" once it succeeded, else the reason.
class ChangeIdJob {
 public:
  static ChangeIdJob& instance() {
    static auto* job = new ChangeIdJob;  // outlives the worker thread at exit
    return *job;
  }

  void start(const std::string& id) {
    std::lock_guard starting(startMutex_);
    if (thread_.joinable()) thread_.join();
    setStatus(" ");
    // Run beside the worker, as the core asks the ID server: the status answers meanwhile.
    thread_ = std::thread([this, id] { setStatus(change(id)); });
  }
  std::string status() {
    std::lock_guard lock(mutex_);
    return status_;
  }
  void forget() {
    std::lock_guard starting(startMutex_);
    if (thread_.joinable()) thread_.join();
    setStatus("");
  }

 private:
  static std::string change(const std::string& id) {
    if (!validId(id)) return kInvalidId;
    const auto& taken = testConfiguration()->security.takenIds;
    if (std::find(taken.begin(), taken.end(), id) != taken.end()) return kIdTaken;
    Config::set_id(id);
    return "";
  }
  void setStatus(std::string status) {
    std::lock_guard lock(mutex_);
    status_ = std::move(status);
  }

  std::mutex startMutex_;  // guards thread_; taken before mutex_
  std::mutex mutex_;       // guards status_
  std::thread thread_;
  std::string status_;
};

std::string sealed(const std::string& secret) {
  auto stored = totp::encrypt_secret(secret, vqx::config::device_key_fallback());
  return stored ? *stored : std::string();
}

// The plain value of a sealed option; none when it is unset or does not open here.
std::optional<std::string> opened(std::string_view key) {
  const std::string stored = Config::get_option(key);
  if (stored.empty()) return std::nullopt;
  const vqx::config::OpenedSecret secret = vqx::config::decrypt_or_original(stored, totp::kStoredSecretVersion);
  if (!secret.decrypted || secret.value.empty()) return std::nullopt;
  return secret.value;
}

// The secret of the set-up in progress, between the enrolment URI and the first right code.
class TwoFactorEnrolment {
 public:
  static TwoFactorEnrolment& instance() {
    static auto* enrolment = new TwoFactorEnrolment;
    return *enrolment;
  }
  std::string begin() {
    std::string secret = testConfiguration()->security.twoFactorSecret;
    if (secret.empty() || !totp::decode_base32(secret)) {
      vqx::ensure_sodium_ready();
      std::vector<std::uint8_t> bytes(kSecretBytes);
      randombytes_buf(bytes.data(), bytes.size());
      secret = totp::encode_base32(bytes);
      sodium_memzero(bytes.data(), bytes.size());
    }
    std::lock_guard lock(mutex_);
    pending_ = secret;
    return secret;
  }
  // Whether the code is right for the pending secret; a right one ends the enrolment.
  std::optional<std::string> takeIfRight(const std::string& code) {
    std::lock_guard lock(mutex_);
    if (!pending_) return std::nullopt;
    const auto key = totp::decode_base32(*pending_);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (!key || !totp::totp_code_matches(*key, code, now)) return std::nullopt;
    std::optional<std::string> secret = std::move(pending_);
    pending_.reset();
    return secret;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    pending_.reset();
  }

 private:
  std::mutex mutex_;  // guards pending_
  std::optional<std::string> pending_;
};

std::string percentEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0x0F];
    }
  }
  return out;
}

std::string enrolmentUri(const std::string& secret) {
  const std::string issuer = percentEncoded(vqx::config::app_name());
  return "otpauth://totp/" + issuer + ":" + percentEncoded(Config::get_id()) + "?secret=" + secret +
         "&issuer=" + issuer;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A bot token as the bot service hands it out: the bot's number, ":" and its key.
bool botTokenShaped(const std::string& token) {
  static const std::regex shape("[0-9]{5,}:[A-Za-z0-9_-]{30,}");
  return std::regex_match(token, shape);
}

[[noreturn]] void failTrustedDevices(const std::string& message) { throw OperationFailure(kTrustedDevicesError, message); }

ipc::TrustedDeviceReply runTrustedDeviceJob(const ipc::TrustedDeviceCommand& command) {
  auto reply = td::run_trusted_device_job(command);
  if (!reply) failTrustedDevices(reply.error());
  return *reply;
}

// [[b0,...,b31], ...]: the record IDs of a request.
std::vector<ipc::RecordId> recordIds(const std::string& json) {
  const Json list = Json::parse(json, nullptr, false);
  if (!list.is_array()) failTrustedDevices("Invalid trusted-device record ids");
  std::vector<ipc::RecordId> ids;
  for (const Json& entry : list) {
    if (!entry.is_array() || entry.size() != std::tuple_size_v<ipc::RecordId>) {
      failTrustedDevices("Invalid trusted-device record ids");
    }
    ipc::RecordId id{};
    for (std::size_t i = 0; i < id.size(); ++i) {
      if (!entry[i].is_number_unsigned() || entry[i].get<std::uint64_t>() > 255) {
        failTrustedDevices("Invalid trusted-device record ids");
      }
      id[i] = static_cast<std::uint8_t>(entry[i].get<std::uint64_t>());
    }
    ids.push_back(id);
  }
  return ids;
}

// Gives the store the configured devices while it holds no grants at all, bound to the
// settings in force, as devices that passed the second factor would have been.
void seedTrustedDevices() {
  const auto& seeds = testConfiguration()->security.trustedDevices;
  if (seeds.empty()) return;
  auto guard = td::lock_trusted_device_storage();
  if (!guard) return;
  const auto stored = td::trusted_device_grants_stored();
  if (!stored || *stored) return;
  const auto settings = td::read_trusted_device_auth_settings();
  if (!settings) return;
  td::Grants grants;
  if (grants.reset(settings->scope)) return;
  const std::int64_t now = td::now_unix_millis();
  std::int64_t time = now - static_cast<std::int64_t>(seeds.size()) * 1000;
  for (const TrustedDeviceSeed& seed : seeds) {
    td::Record record;
    record.verifier = td::sha256(seed.id + "\n" + seed.name + "\n" + seed.platform);
    record.info = {time, seed.expiresInMs == 0 ? 0 : now + seed.expiresInMs, seed.id, seed.name, seed.platform};
    grants.records.push_back(std::move(record));
    time += 1000;
  }
  (void)grants.save();
}

// A new trust duration: the stored grants' expiry is bounded by it from now on.
void applyExpirationDays() {
  auto guard = td::lock_trusted_device_storage();
  if (!guard) return;
  const auto stored = td::trusted_device_grants_stored();
  if (!stored || !*stored) return;
  const auto settings = td::read_trusted_device_auth_settings();
  if (!settings) return;
  auto grants = td::load_scoped_grants(settings->scope);
  if (!grants) return;
  if (grants->apply_expiration_days(settings->expiration_days, td::now_unix_millis())) (void)grants->save();
}

}  // namespace

void setCoreOption(const std::string& key, const std::string& value) {
  const bool scoped = key == td::kTwoFactorOption || key == td::kEnableTrustedDevicesOption;
  if (scoped && Config::get_option(key) != value) {
    if (const auto error = td::apply_with_revocation([&] { Config::set_option(key, value); })) {
      throw OperationFailure(kTrustedDevicesError, *error);
    }
    return;
  }
  Config::set_option(key, value);
  if (key == td::kExpirationDaysOption) applyExpirationDays();
}

void forgetSecuritySettings() {
  ChangeIdJob::instance().forget();
  TwoFactorEnrolment::instance().forget();
}

void defineSecuritySettings() {
  define<Op::main_change_id>([](const auto& args) -> Json {
    ChangeIdJob::instance().start(trimmed(args.newId));
    return nullptr;
  });
  define<Op::main_get_async_status>([]() -> Json { return ChangeIdJob::instance().status(); });

  define<Op::main_generate2fa>([]() -> Json { return enrolmentUri(TwoFactorEnrolment::instance().begin()); });
  define<Op::main_verify2fa>([](const auto& args) -> Json {
    const std::optional<std::string> secret = TwoFactorEnrolment::instance().takeIfRight(trimmed(args.code));
    if (!secret) return false;
    setCoreOption(std::string(option_keys::kTwoFactor), sealed(*secret));
    return true;
  });
  define<Op::main_has_valid_2fa_sync>([]() -> Json {
    const auto secret = opened(option_keys::kTwoFactor);
    return secret.has_value() && totp::decode_base32(*secret).has_value();
  });
  define<Op::main_verify_bot>([](const auto& args) -> Json {
    const std::string token = trimmed(args.token);
    if (!botTokenShaped(token)) return kInvalidBotToken;
    setCoreOption(std::string(option_keys::kBot), sealed(token));
    return "";
  });
  define<Op::main_has_valid_bot_sync>([]() -> Json { return opened(option_keys::kBot).has_value(); });

  define<Op::main_get_trusted_devices>([]() -> Json {
    seedTrustedDevices();
    const ipc::TrustedDeviceReply reply = runTrustedDeviceJob(ipc::trusted_device::List{});
    return std::get<ipc::trusted_device::Devices>(reply).c;
  });
  define<Op::main_remove_trusted_devices>([](const auto& args) -> Json {
    runTrustedDeviceJob(ipc::trusted_device::Remove{recordIds(args.json)});
    return nullptr;
  });
  define<Op::main_renew_trusted_devices>([](const auto& args) -> Json {
    runTrustedDeviceJob(ipc::trusted_device::Renew{recordIds(args.json)});
    return nullptr;
  });
  define<Op::main_clear_trusted_devices>([]() -> Json {
    runTrustedDeviceJob(ipc::trusted_device::Clear{});
    return nullptr;
  });
}

}  // namespace marovane::standin
