#include "updater/check/software_update_check.h"

#include <cstdint>
#include <mutex>

#include <boost/asio/io_context.hpp>

#include "base/utf8.h"
#include "device/device_facts.h"
#include "device/system_info.h"
#include "fingerprint/device_fingerprint.h"
#include "ipc/json/capture.h"
#include "ipc/json/reader.h"
#include "ipc/json/writer.h"
#include "tls/tls_cache.h"
#include "updater/release/release_checks.h"
#include "version/version.h"
#include "vqxs_http/http_client/http_client.h"
#include "vqxs_http/http_client/tls_key.h"

namespace marovane::updater {
namespace {

constexpr std::string_view kExpected = "struct VersionCheckResponse";

struct SharedUrl {
  std::mutex mutex;
  std::string url;
};

SharedUrl& shared_url() {
  static SharedUrl shared;
  return shared;
}

// Used by the updater thread only, like the checks themselves.
DeviceFingerprintCache& fingerprint_cache() {
  static DeviceFingerprintCache cache;
  return cache;
}

std::vector<std::string> fact_names() { return {vqx::device::kDeviceFactNames.begin(), vqx::device::kDeviceFactNames.end()}; }

std::string fact_key() {
  std::string key;
  for (const auto name : vqx::device::kDeviceFactNames) key += name;
  return key;
}

std::string read_url(std::string_view body) {
  namespace json = ipc::json;
  json::Reader reader(body);
  const auto c = reader.skip_whitespace();
  if (!c) throw reader.peek_error(json::ErrorCode::EofWhileParsingValue);
  std::string url;
  if (*c == '{') {
    reader.read_map([&](json::MapAccess& access) {
      bool seen = false;
      while (auto key = access.next_key()) {
        access.reader().parse_object_colon();
        if (*key != "url") {
          access.reader().ignore_value();
          continue;
        }
        if (seen) throw json::Error::duplicate_field("url");
        url = access.reader().read_string();
        seen = true;
      }
    });
  } else if (*c == '[') {
    reader.read_seq([&](json::SeqAccess& seq) {
      if (seq.has_next()) url = seq.reader().read_string();
    });
  } else {
    throw reader.peek_invalid_type(kExpected);
  }
  reader.finish();
  return url;
}

// The client lives in this frame for the whole exchange.
asio::awaitable<vqx::Result<vqxs_http::HttpResponse, vqxs_http::HttpError>> post(vqxs_http::HttpClient client,
                                                                                vqxs_http::HttpRequest request) {
  co_return co_await client.send(std::move(request));
}

// A failed check leaves no URL behind.
vqx::Result<void, std::string> failed(std::string error) {
  set_software_update_url("");
  return error;
}

}  // namespace

std::string software_update_url() {
  std::lock_guard lock(shared_url().mutex);
  return shared_url().url;
}

void set_software_update_url(std::string url) {
  std::lock_guard lock(shared_url().mutex);
  shared_url().url = std::move(url);
}

std::string version_check_request(std::string_view os_version, std::span<const std::uint8_t> device_id) {
  ipc::json::Writer writer;
  writer.begin_object();
  writer.key("os");
  writer.string("macos");
  writer.key("os_version");
  writer.string(os_version);
  writer.key("arch");
  writer.string("x86_64");
  writer.key("device_id");
  writer.begin_array();
  for (const std::uint8_t byte : device_id) writer.unsigned_integer(byte);
  writer.end_array();
  writer.key("typ");
  writer.string("marovane-client");
  writer.end_object();
  return writer.take();
}

vqx::Result<std::string, std::string> read_version_check_response(std::string_view body) {
  using TextResult = vqx::Result<std::string, std::string>;
  if (!vqx::is_valid_utf8(body)) return TextResult::failure("invalid UTF-8 in the reply");
  auto url = ipc::json::capture([&] { return read_url(body); });
  if (!url) return TextResult::failure(url.error().text());
  return TextResult::success(std::move(*url));
}

std::vector<std::uint8_t> DeviceFingerprintCache::fingerprint(const std::string& key, const Compute& compute) {
  if (!cache_) {
    // The machine's facts are gathered by this first computation; the map starts with them.
    std::vector<std::uint8_t> fresh = compute();
    cache_.emplace();
    return fresh;
  }
  if (const auto found = cache_->find(key); found != cache_->end()) return found->second;
  std::vector<std::uint8_t> fresh = compute();
  (*cache_)[key] = fresh;
  return fresh;
}

asio::awaitable<vqx::Result<void, std::string>> check_software_update(const UpdateSource& source) {
  const std::vector<std::uint8_t> device_id = fingerprint_cache().fingerprint(
      fact_key(), [] { return vqx::fingerprint::build_device_fingerprint(fact_names()); });
  const std::string body = version_check_request(vqx::device::system_info().os_product_version(), device_id);
  const std::string& target = source.update_check_url;
  const std::string key = vqxs_http::tls_key_url(target);
  const std::optional<vqx::tls::TlsType> remembered = vqx::tls::cached_tls_type(key);
  vqx::tls::TlsType type = remembered.value_or(vqx::tls::TlsType::PortableTls);

  vqxs_http::HttpRequest request;
  request.method = "POST";
  request.url = target;
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = body;
  // A whole check is bounded, as every request of the updater is.
  request.timeout = source.request_limit;
  auto response = co_await post(vqxs_http::build_http_client(type, false, source.connect_to), request);
  if (!response && !remembered && response.error().is_send_failure()) {
    type = vqx::tls::TlsType::SystemTls;
    response = co_await post(vqxs_http::build_http_client(type, false, source.connect_to), request);
  }
  if (!response) co_return failed(response.error().message);
  vqx::tls::remember_tls_choice(key, type, false);
  if (response->status() < 200 || response->status() > 299) {
    co_return failed("Software update check failed with HTTP status: " + vqxs_http::status_text(response->status()));
  }
  // One byte beyond the cap is read, so that a reply just too long is seen; the announced
  // length is not trusted.
  auto reply = co_await response->read_to_end(kVersionCheckReplyCap + 1);
  if (!reply) co_return failed(reply.error().message);
  if (reply->size() > kVersionCheckReplyCap) {
    co_return failed("Software update check reply exceeds maximum allowed size of " +
                     std::to_string(kVersionCheckReplyCap) + " bytes");
  }
  auto url = read_version_check_response(std::string_view(reinterpret_cast<const char*>(reply->data()), reply->size()));
  if (!url) co_return failed(std::move(url).error());
  auto release_id = validate_update_url(*url, source);
  if (!release_id) co_return failed(std::move(release_id).error());
  auto version = stable_display_version(*release_id);
  if (!version) co_return failed(std::move(version).error());
  const bool newer = vqx::version::version_number(*version) > vqx::version::version_number(kProgramVersion);
  set_software_update_url(newer ? *url : std::string());
  co_return vqx::Result<void, std::string>();
}

vqx::Result<void, std::string> run_update_check(const UpdateSource& source) {
  asio::io_context runtime(1);
  std::optional<vqx::Result<void, std::string>> outcome;
  asio::co_spawn(
      runtime, [&]() -> asio::awaitable<void> { outcome.emplace(co_await check_software_update(source)); },
      [](std::exception_ptr failure) {
        if (failure) std::rethrow_exception(failure);
      });
  runtime.run();
  return std::move(*outcome);
}

}  // namespace marovane::updater
