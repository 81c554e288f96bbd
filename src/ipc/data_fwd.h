#pragma once

// `Data` and its records declared ahead, for headers and for code that passes messages on or
// takes one kind of record without looking at the rest of the family (data.h, data_records.h).
namespace marovane::ipc {

struct Data;

namespace data {

struct Login; struct ChatMessage; struct SwitchPermission; struct SystemInfo; struct ClickTime;
struct MouseMoveTime; struct Authorize; struct Close; struct UserSid; struct OnlineStatus;
struct Config; struct Options; struct NatType; struct ConfirmedKey; struct RawMessage;
struct Socks; struct FS; struct Test; struct SyncConfig; struct ClipboardFileEnabled;
struct PrivacyModeState; struct TestRendezvousServer; struct Deployed; struct Keyboard;
struct KeyboardResponse; struct Mouse; struct Control; struct Theme; struct Language; struct Empty;
struct Disconnected; struct DataPortableService; struct SwitchSidesRequest; struct SwitchSidesUuid;
struct SwitchSidesBack; struct UrlLink; struct VoiceCallIncoming; struct StartVoiceCall;
struct VoiceCallResponse; struct CloseVoiceCall; struct FileTransferLog; struct CmErr;
struct ReadJobInitResult; struct FileBlockFromCM; struct FileReadDone; struct FileReadError;
struct FileDigestFromCM; struct AllFilesResult; struct CheckHwcodec; struct VideoConnCount;
struct WaylandScreencastRestoreToken; struct HwCodecConfig; struct TrustedDeviceManagement;
struct TrustedDeviceResponse; struct SecurityConfigError; struct InstallOption;
struct ControllingSessionCount; struct SocksWs; struct HasNoActiveConns; struct Whiteboard;
struct ControlPermissionsRemoteModify;

}  // namespace data
}  // namespace marovane::ipc
