#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "hwcodec/hwcodec_config.h"
#include "ipc/data_records.h"

namespace vqx::process {
class CommandRunner;
}

// The work of the trusted-device, codec, privacy-mode and input modules that the dispatcher
// calls. Those modules bind their slots at start-up; tests fill them with fakes. A slot left
// empty fails with "<service> is not available in this build", and the request handles that
// as it handles any failure of the service, so nothing is changed without the module that
// guards the change.
namespace marovane::ipc {

struct IpcServices {
  // Trusted-device jobs; each runs on a blocking thread and takes the storage lock itself.
  // Sets the permanent password with its grants; whether the stored password changed.
  std::function<vqx::Result<bool, std::string>(const std::string& password, bool check)> run_permanent_password_job;
  // Sets the salt with its grants; the error text on failure.
  std::function<std::optional<std::string>(const std::string& salt, bool differs)> run_salt_job;
  // Stores the options and applies the trusted-device policy to the grants.
  std::function<std::optional<std::string>(const StringMap& options, bool auth_options_changed)>
      apply_trusted_device_policy;
  std::function<vqx::Result<TrustedDeviceReply, std::string>(const TrustedDeviceCommand& command)>
      run_trusted_device_job;

  // The option functions of the trusted-device policy.
  std::function<StringMap(StringMap options)> effective_options_snapshot;
  std::function<bool(const StringMap& current, const StringMap& proposed)> trusted_device_auth_options_changed;

  // Registers a switch grant with the account server; runs on a thread of its own.
  std::function<std::optional<std::string>(const std::string& uuid)> register_switch_grant;

  // Hardware codecs.
  std::function<void(const std::string& json)> set_hwcodec_config;
  std::function<std::optional<quarn::hwcodec::HwCodecConfig>()> get_hwcodec_config;
  std::function<void()> start_hwcodec_check;

  // The privacy-mode slot and its registry. The dispatcher serialises these calls.
  // The installed implementation's key; none when none is installed.
  std::function<std::optional<std::string>()> privacy_mode_key;
  // Turns privacy mode off for a connection; false when no implementation is installed.
  std::function<bool(std::int32_t connection_id, const PrivacyModeState& state)> turn_off_privacy_mode;
  // Installs the implementation registered under the key; false when none is registered.
  std::function<bool(const std::string& key)> install_privacy_mode_impl;

  // Queues key-up events for the keys still held down (all of them at exit) on the main queue.
  std::function<void(bool at_exit)> release_pressed_keys;
  // Waits at most the given time for the key-ups queued so far; false when they had not all run.
  std::function<bool(std::chrono::milliseconds limit)> wait_for_key_ups;
  // Starts the NAT-type test.
  std::function<void()> start_nat_test;
  // Probes every configured rendezvous server; blocks until done.
  std::function<void()> test_rendezvous_servers;

  // Runs the relaunch at Close; nullptr means the system's runner.
  const vqx::process::CommandRunner* command_runner = nullptr;
};

// The process's table. Bound before the first channel is served and not changed while
// requests run, so the dispatcher reads it without a lock.
IpcServices& ipc_services();

// "<service> is not available in this build".
std::string service_unavailable(std::string_view service);

}  // namespace marovane::ipc
