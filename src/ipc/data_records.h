#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "ipc/boxed.h"
#include "ipc/config_content.h"
#include "ipc/file_transfer.h"
#include "ipc/login_chat.h"
#include "ipc/outcome.h"
#include "ipc/input_messages.h"
#include "ipc/service_messages.h"
#include "ipc/trusted_device_messages.h"

// The records of `Data` (data.h), one struct per variant: an empty struct for a variant without
// content, a record for the struct contents, and otherwise a struct whose member `c` holds the
// content. Code that handles one kind of message includes these, not the variant.
namespace marovane::ipc {

using StringMap = std::map<std::string, std::string>;

namespace data {

// Login, ChatMessage and SwitchPermission: login_chat.h. The six read-job records:
// file_transfer.h.
struct SystemInfo {
  std::optional<std::string> c;
  friend bool operator==(const SystemInfo&, const SystemInfo&) = default;
};
struct ClickTime {
  std::int64_t c = 0;
  friend bool operator==(const ClickTime&, const ClickTime&) = default;
};
struct MouseMoveTime {
  std::int64_t c = 0;
  friend bool operator==(const MouseMoveTime&, const MouseMoveTime&) = default;
};
struct Authorize {
  friend bool operator==(const Authorize&, const Authorize&) = default;
};
struct Close {
  friend bool operator==(const Close&, const Close&) = default;
};
struct UserSid {
  std::optional<std::uint32_t> c;
  friend bool operator==(const UserSid&, const UserSid&) = default;
};
struct OnlineStatus {
  std::optional<std::pair<std::int64_t, bool>> c;
  friend bool operator==(const OnlineStatus&, const OnlineStatus&) = default;
};
// A configuration item's name and an optional value.
struct Config {
  std::pair<std::string, std::optional<std::string>> c;
  friend bool operator==(const Config&, const Config&) = default;
};
struct Options {
  std::optional<StringMap> c;
  friend bool operator==(const Options&, const Options&) = default;
};
struct NatType {
  std::optional<std::int32_t> c;
  friend bool operator==(const NatType&, const NatType&) = default;
};
struct ConfirmedKey {
  std::optional<std::pair<Bytes, Bytes>> c;
  friend bool operator==(const ConfirmedKey&, const ConfirmedKey&) = default;
};
struct RawMessage {
  Bytes c;
  friend bool operator==(const RawMessage&, const RawMessage&) = default;
};
struct Socks {
  std::optional<Socks5Server> c;
  friend bool operator==(const Socks&, const Socks&) = default;
};
struct FS {
  ipc::FS c;
  friend bool operator==(const FS&, const FS&) = default;
};
struct Test {
  friend bool operator==(const Test&, const Test&) = default;
};
struct SyncConfig {
  std::optional<Boxed<SyncConfigPair>> c;
  friend bool operator==(const SyncConfig&, const SyncConfig&) = default;
};
struct ClipboardFileEnabled {
  bool c = false;
  friend bool operator==(const ClipboardFileEnabled&, const ClipboardFileEnabled&) = default;
};
// The connection, how privacy mode ended for it, and the privacy-mode implementation's key.
struct PrivacyModeState {
  std::tuple<std::int32_t, ipc::PrivacyModeState, std::string> c;
  friend bool operator==(const PrivacyModeState&, const PrivacyModeState&) = default;
};
struct TestRendezvousServer {
  friend bool operator==(const TestRendezvousServer&, const TestRendezvousServer&) = default;
};
struct Deployed {
  friend bool operator==(const Deployed&, const Deployed&) = default;
};
struct Keyboard {
  DataKeyboard c;
  friend bool operator==(const Keyboard&, const Keyboard&) = default;
};
struct KeyboardResponse {
  DataKeyboardResponse c;
  friend bool operator==(const KeyboardResponse&, const KeyboardResponse&) = default;
};
struct Mouse {
  DataMouse c;
  friend bool operator==(const Mouse&, const Mouse&) = default;
};
struct Control {
  DataControl c;
  friend bool operator==(const Control&, const Control&) = default;
};
struct Theme {
  std::string c;
  friend bool operator==(const Theme&, const Theme&) = default;
};
struct Language {
  std::string c;
  friend bool operator==(const Language&, const Language&) = default;
};
struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
struct Disconnected {
  friend bool operator==(const Disconnected&, const Disconnected&) = default;
};
struct DataPortableService {
  ipc::DataPortableService c;
  friend bool operator==(const DataPortableService&, const DataPortableService&) = default;
};
struct SwitchSidesRequest {
  std::string c;
  friend bool operator==(const SwitchSidesRequest&, const SwitchSidesRequest&) = default;
};
// The UUID as text, the key the UUIDs are kept under, the mode, and the outcome of the check
// (none in a request). A tuple variant: its failures name "tuple variant Data::SwitchSidesUuid".
struct SwitchSidesUuid {
  std::tuple<std::string, std::string, SwitchSidesUuidMode, std::optional<bool>> c;
  static SwitchSidesUuid read_content(json::Reader& reader);
  static SwitchSidesUuid read_content(json::BufferedValue&& value);
  static void write_content(json::Writer& writer, const SwitchSidesUuid& value);
  friend bool operator==(const SwitchSidesUuid&, const SwitchSidesUuid&) = default;
};
struct SwitchSidesBack {
  friend bool operator==(const SwitchSidesBack&, const SwitchSidesBack&) = default;
};
struct UrlLink {
  std::string c;
  friend bool operator==(const UrlLink&, const UrlLink&) = default;
};
struct VoiceCallIncoming {
  friend bool operator==(const VoiceCallIncoming&, const VoiceCallIncoming&) = default;
};
struct StartVoiceCall {
  friend bool operator==(const StartVoiceCall&, const StartVoiceCall&) = default;
};
struct VoiceCallResponse {
  bool c = false;
  friend bool operator==(const VoiceCallResponse&, const VoiceCallResponse&) = default;
};
struct CloseVoiceCall {
  std::string c;
  friend bool operator==(const CloseVoiceCall&, const CloseVoiceCall&) = default;
};
struct FileTransferLog {
  std::pair<std::string, std::string> c;
  friend bool operator==(const FileTransferLog&, const FileTransferLog&) = default;
};
struct CmErr {
  std::string c;
  friend bool operator==(const CmErr&, const CmErr&) = default;
};
struct CheckHwcodec {
  friend bool operator==(const CheckHwcodec&, const CheckHwcodec&) = default;
};
struct VideoConnCount {
  std::optional<std::uint64_t> c;
  friend bool operator==(const VideoConnCount&, const VideoConnCount&) = default;
};
struct WaylandScreencastRestoreToken {
  std::pair<std::string, std::string> c;
  friend bool operator==(const WaylandScreencastRestoreToken&, const WaylandScreencastRestoreToken&) = default;
};
struct HwCodecConfig {
  std::optional<std::string> c;
  friend bool operator==(const HwCodecConfig&, const HwCodecConfig&) = default;
};
struct TrustedDeviceManagement {
  TrustedDeviceCommand c;
  friend bool operator==(const TrustedDeviceManagement&, const TrustedDeviceManagement&) = default;
};
struct TrustedDeviceResponse {
  TrustedDeviceResult c;
  friend bool operator==(const TrustedDeviceResponse&, const TrustedDeviceResponse&) = default;
};
struct SecurityConfigError {
  std::string c;
  friend bool operator==(const SecurityConfigError&, const SecurityConfigError&) = default;
};
struct InstallOption {
  std::optional<std::pair<std::string, std::string>> c;
  friend bool operator==(const InstallOption&, const InstallOption&) = default;
};
struct ControllingSessionCount {
  std::uint64_t c = 0;
  friend bool operator==(const ControllingSessionCount&, const ControllingSessionCount&) = default;
};
// The proxy record and the value of the option "allow-websocket".
struct SocksWs {
  std::optional<Boxed<SocksWsPair>> c;
  friend bool operator==(const SocksWs&, const SocksWs&) = default;
};
struct HasNoActiveConns {
  std::optional<bool> c;
  friend bool operator==(const HasNoActiveConns&, const HasNoActiveConns&) = default;
};
struct Whiteboard {
  std::pair<std::string, CustomEvent> c;
  friend bool operator==(const Whiteboard&, const Whiteboard&) = default;
};
struct ControlPermissionsRemoteModify {
  std::optional<bool> c;
  friend bool operator==(const ControlPermissionsRemoteModify&, const ControlPermissionsRemoteModify&) = default;
};

}  // namespace data
}  // namespace marovane::ipc
