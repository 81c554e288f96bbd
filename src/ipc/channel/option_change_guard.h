#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a configuration change over IPC asks of the rest of the process: the options that
// need a restart of the rendezvous side, the audio service or the TLS choices are compared
// before and after, and the restarts requested. The services that act on these flags run in
// other processes of the product; here only the requests are made.
namespace marovane::ipc {

struct RestartSignals {
  std::atomic<bool> mediator_restart{false};
  std::atomic<bool> mediator_restart_nat{false};
  std::atomic<std::uint64_t> mediator_wakeups{0};
  std::atomic<bool> audio_restart{false};
  std::atomic<std::uint64_t> tls_cache_resets{0};
};
RestartSignals& restart_signals();

// Sets both restart flags of the rendezvous side and wakes whoever waits on them.
void request_server_restart();
// Empties the per-host TLS choices.
void reset_tls_caches();

std::optional<std::string> get_voice_call_input_device();
void set_voice_call_input_device(std::optional<std::string> device, bool replace);

// A snapshot of the eight options whose change needs a restart; the comparison and the
// requests run when the guard is destroyed, also when the request's processing is abandoned.
class OptionChangeGuard {
 public:
  static OptionChangeGuard capture();
  OptionChangeGuard(OptionChangeGuard&& other) noexcept;
  OptionChangeGuard(const OptionChangeGuard&) = delete;
  OptionChangeGuard& operator=(const OptionChangeGuard&) = delete;
  OptionChangeGuard& operator=(OptionChangeGuard&&) = delete;
  ~OptionChangeGuard();

 private:
  struct Snapshot {
    std::string stop_service;
    std::vector<std::string> rendezvous_servers;
    std::string audio_input;
    std::string voice_call_input;
    std::string allow_websocket;
    std::string disable_udp;
    std::string allow_insecure_tls_fallback;
    std::string api_server;
  };
  static Snapshot read_now();
  explicit OptionChangeGuard(Snapshot snapshot) : snapshot_(std::move(snapshot)) {}
  void apply_changes();

  std::optional<Snapshot> snapshot_;
};

}  // namespace marovane::ipc
