#include "config/rendezvous.h"

#include <map>
#include <optional>

#include <fmt/format.h>

#include "config/config.h"
#include "config/config_record.h"
#include "log/log.h"

namespace vqx::config {
namespace {

constexpr std::int32_t kMinimumSerial = 3;

// Reports of one test cycle arrive from parallel tests. Lock order: the Config2 write lock may
// be held while this mutex is taken (for the debug line), never the other way round.
struct Latencies {
  std::mutex mutex;
  std::map<std::string, std::int64_t> by_server;
};

Latencies& latencies() {
  static Latencies instance;
  return instance;
}

// The server text the user, the custom client or the brand fixed; "" when none did.
std::string chosen_server() {
  if (std::string text = rendezvous_server_override().get(); !text.empty()) return text;
  if (std::string text = Config::get_option("custom-rendezvous-server"); !text.empty()) return text;
  return brand_rendezvous_server().get();
}

std::vector<std::string> listed_servers() {
  std::vector<std::string> servers;
  const std::string list = Config::get_option("rendezvous-servers");
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (piece.find('.') != std::string::npos) servers.push_back(std::move(piece));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return servers;
}

std::optional<std::string> fastest_server() {
  std::lock_guard lock(latencies().mutex);
  std::optional<std::string> best;
  std::int64_t best_latency = 0;
  for (const auto& [server, latency] : latencies().by_server) {
    if (latency <= 0) continue;  // a failed or meaningless test never wins
    if (!best || latency < best_latency) {
      best = server;
      best_latency = latency;
    }
  }
  return best;
}

std::string latency_map_text() {
  std::lock_guard lock(latencies().mutex);
  std::string text = "{";
  for (const auto& [server, latency] : latencies().by_server) {
    if (text.size() > 1) text += ", ";
    text += fmt::format("\"{}\": {}", server, latency);
  }
  return text + "}";
}

}  // namespace

SharedText& rendezvous_server_override() {
  static SharedText instance;
  return instance;
}

SharedText& brand_rendezvous_server() {
  static SharedText instance;
  return instance;
}

std::string get_rendezvous_server() {
  std::string server = chosen_server();
  if (server.empty()) server = config2_record().read([](const Config2& record) { return record.rendezvous_server; });
  if (server.empty()) server = get_rendezvous_servers().front();
  if (server.find(':') == std::string::npos) server += fmt::format(":{}", kRendezvousPort);
  return server;
}

std::vector<std::string> get_rendezvous_servers() {
  if (std::string chosen = chosen_server(); !chosen.empty()) return {std::move(chosen)};
  const std::int32_t serial = config2_record().read([](const Config2& record) { return record.serial; });
  if (serial > kMinimumSerial) {
    if (auto servers = listed_servers(); !servers.empty()) return servers;
  }
  return {std::string(kDefaultRendezvousServer)};
}

std::int32_t Config::get_serial() {
  const std::int32_t serial = config2_record().read([](const Config2& record) { return record.serial; });
  return serial < kMinimumSerial ? kMinimumSerial : serial;
}

void update_rendezvous_latency(const std::string& server, std::int64_t latency) {
  {
    std::lock_guard lock(latencies().mutex);
    latencies().by_server.insert_or_assign(server, latency);
  }
  const std::optional<std::string> fastest = fastest_server();
  if (!fastest) return;
  config2_record().write([&](Config2& record) {
    if (record.rendezvous_server == *fastest) return;
    const auto logger = vqx::log::get("vqx_common::config");
    logger->debug("Update rendezvous_server in config to {}", *fastest);
    if (logger->should_log(spdlog::level::debug)) logger->debug("{}", latency_map_text());
    record.rendezvous_server = *fastest;
    Config2::store(record);
  });
}

void reset_rendezvous_latencies() {
  std::lock_guard lock(latencies().mutex);
  latencies().by_server.clear();
}

}  // namespace vqx::config
