#include "ipc/channel/option_change_guard.h"

#include <mutex>

#include "config/config.h"
#include "config/option_key_names.h"
#include "config/rendezvous.h"
#include "log/log.h"
#include "tls/tls_cache.h"

namespace marovane::ipc {
namespace {

std::mutex voice_mutex;
std::optional<std::string> voice_call_input_device;

void request_audio_restart() {
  VQX_INFO(vqx::log::get("libmarovane::server::audio_service"), "restart the audio service, freezing now...");
  bool expected = false;
  restart_signals().audio_restart.compare_exchange_strong(expected, true);
}

}  // namespace

RestartSignals& restart_signals() {
  static RestartSignals signals;
  return signals;
}

void request_server_restart() {
  auto& signals = restart_signals();
  signals.mediator_restart.exchange(true);
  signals.mediator_restart_nat.exchange(true);
  signals.mediator_wakeups.fetch_add(1);
  VQX_INFO(vqx::log::get("libmarovane::rendezvous_mediator"), "server restart");
}

void reset_tls_caches() {
  vqx::tls::clear_tls_caches();
  restart_signals().tls_cache_resets.fetch_add(1);
}

std::optional<std::string> get_voice_call_input_device() {
  std::lock_guard lock(voice_mutex);
  return voice_call_input_device;
}

void set_voice_call_input_device(std::optional<std::string> device, bool replace) {
  {
    std::lock_guard lock(voice_mutex);
    if (!replace && voice_call_input_device) return;
    if (voice_call_input_device == device) return;
    voice_call_input_device = std::move(device);
  }
  request_audio_restart();
}

OptionChangeGuard::Snapshot OptionChangeGuard::read_now() {
  using vqx::config::Config;
  using namespace vqx::config::option_keys;
  return Snapshot{Config::get_option(kStopService),       vqx::config::get_rendezvous_servers(),
                  Config::get_option(kAudioInput),        Config::get_option(kVoiceCallInput),
                  Config::get_option(kAllowWebsocket),    Config::get_option(kDisableUdp),
                  Config::get_option(kAllowInsecureTlsFallback), Config::get_option(kApiServer)};
}

OptionChangeGuard OptionChangeGuard::capture() { return OptionChangeGuard(read_now()); }

OptionChangeGuard::OptionChangeGuard(OptionChangeGuard&& other) noexcept : snapshot_(std::move(other.snapshot_)) {
  other.snapshot_.reset();
}

OptionChangeGuard::~OptionChangeGuard() {
  if (snapshot_) apply_changes();
}

void OptionChangeGuard::apply_changes() {
  const Snapshot before = std::move(*snapshot_);
  snapshot_.reset();
  const Snapshot now = read_now();
  bool restart = false;
  if (before.allow_insecure_tls_fallback != now.allow_insecure_tls_fallback) {
    reset_tls_caches();
    restart = true;
  } else {
    restart = before.stop_service != now.stop_service || before.rendezvous_servers != now.rendezvous_servers ||
              before.allow_websocket != now.allow_websocket || before.disable_udp != now.disable_udp ||
              before.api_server != now.api_server;
  }
  if (restart) request_server_restart();
  if (before.audio_input != now.audio_input) request_audio_restart();
  if (before.voice_call_input != now.voice_call_input) {
    set_voice_call_input_device(vqx::config::Config::get_option(vqx::config::option_keys::kVoiceCallInput), true);
  }
}

}  // namespace marovane::ipc
