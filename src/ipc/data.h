#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "ipc/data_fwd.h"
#include "ipc/data_records.h"
#include "ipc/record_variant.h"

namespace marovane::ipc {

// `Data`, the message family of the local IPC channels: one of 61 records (data_records.h) in
// declared order. On the wire a value is {"t": variant name, "c": content} (see data_codec.h).
// Its copy, move, destruction and comparison are compiled in data.cpp (see RecordVariant).
struct Data final : RecordVariant<
    data::Login, data::ChatMessage, data::SwitchPermission, data::SystemInfo, data::ClickTime,
    data::MouseMoveTime, data::Authorize, data::Close, data::UserSid, data::OnlineStatus,
    data::Config, data::Options, data::NatType, data::ConfirmedKey, data::RawMessage, data::Socks,
    data::FS, data::Test, data::SyncConfig, data::ClipboardFileEnabled, data::PrivacyModeState,
    data::TestRendezvousServer, data::Deployed, data::Keyboard, data::KeyboardResponse,
    data::Mouse, data::Control, data::Theme, data::Language, data::Empty, data::Disconnected,
    data::DataPortableService, data::SwitchSidesRequest, data::SwitchSidesUuid,
    data::SwitchSidesBack, data::UrlLink, data::VoiceCallIncoming, data::StartVoiceCall,
    data::VoiceCallResponse, data::CloseVoiceCall, data::FileTransferLog, data::CmErr,
    data::ReadJobInitResult, data::FileBlockFromCM, data::FileReadDone, data::FileReadError,
    data::FileDigestFromCM, data::AllFilesResult, data::CheckHwcodec, data::VideoConnCount,
    data::WaylandScreencastRestoreToken, data::HwCodecConfig, data::TrustedDeviceManagement,
    data::TrustedDeviceResponse, data::SecurityConfigError, data::InstallOption,
    data::ControllingSessionCount, data::SocksWs, data::HasNoActiveConns, data::Whiteboard,
    data::ControlPermissionsRemoteModify> {
  using RecordVariant::RecordVariant;

  Data();
  Data(const Data& other);
  Data(Data&& other) noexcept;
  Data& operator=(const Data& other);
  Data& operator=(Data&& other) noexcept;
  ~Data();

  friend bool operator==(const Data& a, const Data& b);
};

// The variant names exactly as the wire carries them, in declared order (the index of a name
// is the variant's index in `Data`).
inline constexpr std::array<std::string_view, 61> kDataVariantNames = {
    "Login", "ChatMessage", "SwitchPermission", "SystemInfo", "ClickTime",
    "MouseMoveTime", "Authorize", "Close", "UserSid", "OnlineStatus",
    "Config", "Options", "NatType", "ConfirmedKey", "RawMessage", "Socks",
    "FS", "Test", "SyncConfig", "ClipboardFileEnabled", "PrivacyModeState",
    "TestRendezvousServer", "Deployed", "Keyboard", "KeyboardResponse",
    "Mouse", "Control", "Theme", "Language", "Empty", "Disconnected",
    "DataPortableService", "SwitchSidesRequest", "SwitchSidesUuid",
    "SwitchSidesBack", "UrlLink", "VoiceCallIncoming", "StartVoiceCall",
    "VoiceCallResponse", "CloseVoiceCall", "FileTransferLog", "CmErr",
    "ReadJobInitResult", "FileBlockFromCM", "FileReadDone", "FileReadError",
    "FileDigestFromCM", "AllFilesResult", "CheckHwcodec", "VideoConnCount",
    "WaylandScreencastRestoreToken", "HwCodecConfig", "TrustedDeviceManagement",
    "TrustedDeviceResponse", "SecurityConfigError", "InstallOption",
    "ControllingSessionCount", "SocksWs", "HasNoActiveConns", "Whiteboard",
    "ControlPermissionsRemoteModify"};
static_assert(kDataVariantNames.size() == std::variant_size_v<Data::Variant>);

inline std::string_view variant_name(const Data& value) { return kDataVariantNames[value.index()]; }

}  // namespace marovane::ipc
