#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vqx::config {

// The public rendezvous server of the makers, used when nothing else names one.
inline constexpr std::string_view kDefaultRendezvousServer = "rs.tolbryn.com";
inline constexpr int kRendezvousPort = 21116;

// A process-wide text behind a read-write lock.
class SharedText {
 public:
  std::string get() const {
    std::shared_lock lock(mutex_);
    return text_;
  }
  void set(std::string text) {
    std::unique_lock lock(mutex_);
    text_ = std::move(text);
  }

 private:
  mutable std::shared_mutex mutex_;
  std::string text_;
};

// Consulted before every other source; nothing in the product sets it.
SharedText& rendezvous_server_override();
// The brand's rendezvous host, set by the custom-client loader at start-up.
SharedText& brand_rendezvous_server();

// The address to connect to: the first non-empty of the override, the option
// "custom-rendezvous-server", the brand's host, the stored preferred server and the first of
// get_rendezvous_servers; ":21116" is appended when the text holds no ":".
std::string get_rendezvous_server();

// The servers to choose from, never empty: the one chosen text when the override, the option
// or the brand names one; else the dotted pieces of the option "rendezvous-servers" once the
// configuration serial is above 3; else the built-in default.
std::vector<std::string> get_rendezvous_servers();

// Records one server test (microseconds, -1 when the connection failed) and makes the fastest
// server with a positive latency the stored preferred one; the file is written only when that
// changes it.
void update_rendezvous_latency(const std::string& server, std::int64_t latency);

// Forgets every measurement; a test cycle starts from an empty map.
void reset_rendezvous_latencies();

}  // namespace vqx::config
