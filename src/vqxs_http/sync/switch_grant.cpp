#include "vqxs_http/sync/switch_grant.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "base/sodium_ready.h"
#include "common/account_server/api_address.h"
#include "common/account_server/api_request.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "ipc/channel/dispatcher/option_helpers.h"
#include "log/log.h"
#include "orlena_brand/brand_profile.h"
#include "trusted_devices/wall_clock.h"

namespace marovane::vqxs_http {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kAttempts = 2;

auto sync_log() { return vqx::log::get("libmarovane::vqxs_http::sync"); }

std::string sha256_base64(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  return vqx::encode_base64(digest);
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The device's secret key, wiped when the task lets go of it on whatever path.
class WipedKey {
 public:
  explicit WipedKey(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  WipedKey(const WipedKey&) = delete;
  WipedKey& operator=(const WipedKey&) = delete;
  ~WipedKey() { sodium_memzero(bytes_.data(), bytes_.size()); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The label, the ID, the verifier and the timestamp, each after a zero byte, signed with the
// device key; Base64 of the 64-byte signature.
std::string sign_grant(const WipedKey& key, const std::string& id, const std::string& verifier,
                       const std::string& timestamp) {
  std::vector<std::uint8_t> message;
  for (const std::string_view part :
       {std::string_view(brand::build_brand_profile().switch_grant_signing_label), std::string_view(id),
        std::string_view(verifier), std::string_view(timestamp)}) {
    if (!message.empty()) message.push_back(0);
    message.insert(message.end(), part.begin(), part.end());
  }
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), key.bytes().data());
  return vqx::encode_base64(signature);
}

// The request body: every member a text, keys in sorted order, compact.
std::string grant_body(const std::string& id, const std::string& signature, const std::string& verifier,
                       const std::string& timestamp) {
  Json body;
  body["id"] = id;
  body["signature"] = signature;
  body["switch_code_verifier"] = verifier;
  body["timestamp"] = timestamp;
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// "server_time" as a signed 64-bit integer; none for a missing member, a fraction, a text or
// an integer out of range.
std::optional<std::int64_t> server_time(const Json& answer) {
  const auto found = answer.find("server_time");
  if (found == answer.end()) return std::nullopt;
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  if (found->is_number_integer()) return found->get<std::int64_t>();
  return std::nullopt;
}

}  // namespace

std::string switch_code_verifier(std::string_view switch_uuid) {
  vqx::ensure_sodium_ready();
  const std::string code_hash = sha256_base64(bytes_of(switch_uuid));
  std::string input = brand::build_brand_profile().switch_grant_verifier_label;
  input.push_back('\0');
  input += code_hash;
  return sha256_base64(bytes_of(input));
}

asio::awaitable<void> register_switch_grant(std::string switch_uuid) {
  const std::string address = common::account_server_address();
  if (address.empty() || ipc::parse_url_default_http(address)) co_return;
  const std::string verifier = switch_code_verifier(switch_uuid);
  std::string timestamp = std::to_string(trusted_devices::now_unix_millis() / 1000);
  const std::string id = vqx::config::Config::get_id();
  const WipedKey key(vqx::config::get_key_pair().secret_key);
  if (key.bytes().size() != crypto_sign_SECRETKEYBYTES) {
    VQX_ERROR(sync_log(), "Failed to register switch grant: no device key");
    co_return;
  }
  const std::string url = address + "/api/switch-grant";
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    std::string request_url = url;
    std::string body = grant_body(id, sign_grant(key, id, verifier, timestamp), verifier, timestamp);
    auto answer_text = co_await common::http_request_with_tcp_fallback(std::move(request_url), std::move(body), "");
    if (!answer_text) {
      VQX_ERROR(sync_log(), "Failed to register switch grant: {}", answer_text.error().message);
      co_return;
    }
    Json answer;
    try {
      answer = Json::parse(*answer_text);
    } catch (const Json::parse_error& error) {
      VQX_ERROR(sync_log(), "Failed to register switch grant: invalid response: {}", error.what());
      co_return;
    }
    const auto accepted = answer.is_object() ? answer.find("accepted") : answer.end();
    if (!answer.is_object() || accepted == answer.end() || !accepted->is_boolean()) {
      VQX_ERROR(sync_log(), "Failed to register switch grant: missing accepted response");
      co_return;
    }
    if (accepted->get<bool>()) co_return;
    const auto time = server_time(answer);
    if (!time) {
      VQX_ERROR(sync_log(), "Failed to register switch grant: rejected by server");
      co_return;
    }
    if (attempt == kAttempts) {
      VQX_ERROR(sync_log(), "Failed to register switch grant after retrying with server time");
      co_return;
    }
    VQX_WARN(sync_log(), "Switch grant timestamp rejected, retrying with server time");
    timestamp = std::to_string(*time);
  }
}

}  // namespace marovane::vqxs_http
