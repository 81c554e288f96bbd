#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "ipc/service_messages.h"

// Privacy mode hides the local screen and blocks local input while a remote connection works
// on this machine. It belongs to the one connection that turned it on.
namespace marovane::privacy_mode {

using ipc::PrivacyModeState;

// The key of the one implementation there is, and the option that names the implementation.
inline constexpr std::string_view kMacPrivacyModeKey = "privacy_mode_impl_macos";
inline constexpr std::string_view kPrivacyModeImplOption = "privacy-mode-impl-key";

inline constexpr std::string_view kOccupiedError = "Privacy occupied by another one.";
inline constexpr std::string_view kTurnOnFailedError = "Failed to turn on privacy mode";
inline constexpr std::string_view kTurnOffFailedError = "Failed to turn off privacy mode";
inline constexpr std::string_view kNotOwnerError = "Failed to turn off privacy mode that belongs to someone else.";

// Connection ids are the signed ids the connection handling hands in; 0 stands for no
// connection and, when turning off, for any owner.
using ConnectionId = std::int32_t;

// One way of carrying out privacy mode. Discarding an instance leaves privacy mode.
class PrivacyModeImplementation {
 public:
  virtual ~PrivacyModeImplementation() = default;

  // Whether turning on completes later than the call; the mode that can report its native
  // state. Neither is asked in this system.
  virtual bool is_asynchronous() const = 0;
  virtual std::int32_t native_state() const = 0;

  // Leaves privacy mode whatever its owner, ignoring a failure.
  virtual void reset() = 0;
  // True once the connection owns privacy mode (never false), or the error text.
  virtual vqx::Result<bool, std::string> turn_on(ConnectionId connection) = 0;
  virtual vqx::Result<void, std::string> turn_off(ConnectionId connection, std::optional<PrivacyModeState> state) = 0;
  virtual ConnectionId owner_connection() const = 0;
  virtual const std::string& implementation_key() const = 0;
  // Whether the connection already owns it (false when nobody does), or that another one does.
  virtual vqx::Result<bool, std::string> check_turn_on(ConnectionId connection) const = 0;
  virtual vqx::Result<void, std::string> check_turn_off(ConnectionId connection) const = 0;
};

}  // namespace marovane::privacy_mode
