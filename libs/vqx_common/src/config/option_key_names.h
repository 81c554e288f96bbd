#pragma once

#include <string_view>

// The names of the options, one constant per key, for the UI, the stand-in core and the daemon:
// a misspelt name fails to compile instead of reading an option nobody writes. Most keys are
// kebab-case; a few keep the legacy snake_case or camelCase names they are stored under. The
// value sits where the name says (Config2, LocalConfig, the per-peer options or the built-in
// options); option_keys.h routes the custom-client settings by these names.

namespace vqx::config::option_keys {

// ---- Options of the controlled side and the network (Config2.options).

// Who may do what in an incoming session.
inline constexpr std::string_view kAccessMode = "access-mode";
inline constexpr std::string_view kEnableKeyboard = "enable-keyboard";
inline constexpr std::string_view kEnableClipboard = "enable-clipboard";
inline constexpr std::string_view kEnableFileTransfer = "enable-file-transfer";
inline constexpr std::string_view kEnableCamera = "enable-camera";
inline constexpr std::string_view kEnableTerminal = "enable-terminal";
inline constexpr std::string_view kEnableRemotePrinter = "enable-remote-printer";
inline constexpr std::string_view kEnableAudio = "enable-audio";
inline constexpr std::string_view kEnableTunnel = "enable-tunnel";
inline constexpr std::string_view kEnableRemoteRestart = "enable-remote-restart";
inline constexpr std::string_view kEnableRecordSession = "enable-record-session";
inline constexpr std::string_view kEnableBlockInput = "enable-block-input";
inline constexpr std::string_view kEnablePrivacyMode = "enable-privacy-mode";
inline constexpr std::string_view kAllowScopeViolationClose = "allow-scope-violation-close";
inline constexpr std::string_view kAllowScopeViolationAlarm = "allow-scope-violation-alarm";
inline constexpr std::string_view kAllowRemoteConfigModification = "allow-remote-config-modification";

// How an incoming session is approved, and the passwords it may use.
inline constexpr std::string_view kApproveMode = "approve-mode";
inline constexpr std::string_view kVerificationMethod = "verification-method";
inline constexpr std::string_view kTemporaryPasswordLength = "temporary-password-length";
inline constexpr std::string_view kAllowNumericOneTimePassword = "allow-numeric-one-time-password";
inline constexpr std::string_view kAllowHideCm = "allow-hide-cm";
inline constexpr std::string_view kEnableTrustedDevices = "enable-trusted-devices";
inline constexpr std::string_view kTrustedDeviceExpirationDays = "trusted-device-expiration-days";
// The second factor of incoming sessions and the bot that sends its codes: sealed to this
// machine, "" when not set up.
inline constexpr std::string_view kTwoFactor = "2fa";
inline constexpr std::string_view kBot = "bot";

// Which peers may connect, and for how long.
inline constexpr std::string_view kWhitelist = "whitelist";
inline constexpr std::string_view kIdWhitelist = "id-whitelist";
inline constexpr std::string_view kAllowAutoDisconnect = "allow-auto-disconnect";
inline constexpr std::string_view kAutoDisconnectTimeout = "auto-disconnect-timeout";
inline constexpr std::string_view kAllowOnlyConnWindowOpen = "allow-only-conn-window-open";

// The service and its updates.
inline constexpr std::string_view kStopService = "stop-service";
inline constexpr std::string_view kKeepAwakeDuringIncomingSessions = "keep-awake-during-incoming-sessions";
inline constexpr std::string_view kAllowAutoUpdate = "allow-auto-update";

// Capture, encoding and recording of this machine's screen.
inline constexpr std::string_view kAllowAutoRecordIncoming = "allow-auto-record-incoming";
inline constexpr std::string_view kWindowsServiceVideoSaveDirectory = "windows-service-video-save-directory";
inline constexpr std::string_view kEnableAbr = "enable-abr";
inline constexpr std::string_view kAllowRemoveWallpaper = "allow-remove-wallpaper";
inline constexpr std::string_view kAllowAlwaysSoftwareRender = "allow-always-software-render";
inline constexpr std::string_view kEnableHwcodec = "enable-hwcodec";
inline constexpr std::string_view kEnableDirectxCapture = "enable-directx-capture";
inline constexpr std::string_view kEnableAndroidSoftwareEncodingHalfScale =
    "enable-android-software-encoding-half-scale";

// Audio devices.
inline constexpr std::string_view kAudioInput = "audio-input";
inline constexpr std::string_view kVoiceCallInput = "voice-call-input";

// Servers, proxy and transports.
inline constexpr std::string_view kEnableLanDiscovery = "enable-lan-discovery";
inline constexpr std::string_view kDirectServer = "direct-server";
inline constexpr std::string_view kDirectAccessPort = "direct-access-port";
inline constexpr std::string_view kProxyUrl = "proxy-url";
inline constexpr std::string_view kProxyUsername = "proxy-username";
inline constexpr std::string_view kProxyPassword = "proxy-password";
inline constexpr std::string_view kCustomRendezvousServer = "custom-rendezvous-server";
inline constexpr std::string_view kRendezvousServers = "rendezvous-servers";
inline constexpr std::string_view kRelayServer = "relay-server";
inline constexpr std::string_view kApiServer = "api-server";
inline constexpr std::string_view kServerKey = "key";  // the rendezvous server's public key
inline constexpr std::string_view kAllowWebsocket = "allow-websocket";
inline constexpr std::string_view kWebsocketPort = "websocket-port";
inline constexpr std::string_view kIceServers = "ice-servers";
inline constexpr std::string_view kDisableUdp = "disable-udp";
inline constexpr std::string_view kAllowInsecureTlsFallback = "allow-insecure-tls-fallback";
inline constexpr std::string_view kAllowKcpCongestionControl = "allow-kcp-congestion-control";
inline constexpr std::string_view kAllowWebrtcCongestionControl = "allow-webrtc-congestion-control";
// Written by the NAT-type test: the local address of its first connection.
inline constexpr std::string_view kLocalIpAddr = "local-ip-addr";

// What a new device registers with.
inline constexpr std::string_view kPresetAddressBookName = "preset-address-book-name";
inline constexpr std::string_view kPresetAddressBookTag = "preset-address-book-tag";
inline constexpr std::string_view kPresetAddressBookAlias = "preset-address-book-alias";
inline constexpr std::string_view kPresetAddressBookPassword = "preset-address-book-password";
inline constexpr std::string_view kPresetAddressBookNote = "preset-address-book-note";
inline constexpr std::string_view kPresetDeviceUsername = "preset-device-username";
inline constexpr std::string_view kPresetDeviceName = "preset-device-name";
inline constexpr std::string_view kPresetNote = "preset-note";

// ---- Options of this machine's UI (LocalConfig.options).

// Look and language.
inline constexpr std::string_view kTheme = "theme";
inline constexpr std::string_view kLang = "lang";

// Tabs, windows and the remote toolbar.
inline constexpr std::string_view kEnableConfirmClosingTabs = "enable-confirm-closing-tabs";
inline constexpr std::string_view kEnableOpenNewConnectionsInTabs = "enable-open-new-connections-in-tabs";
inline constexpr std::string_view kUseTextureRender = "use-texture-render";
inline constexpr std::string_view kAllowD3dRender = "allow-d3d-render";
inline constexpr std::string_view kRemoteMenubarDragLeft = "remote-menubar-drag-left";
inline constexpr std::string_view kRemoteMenubarDragRight = "remote-menubar-drag-right";
inline constexpr std::string_view kRemoteMenubarState = "remoteMenubarState";
inline constexpr std::string_view kDisableFloatingWindow = "disable-floating-window";
inline constexpr std::string_view kFloatingWindowSize = "floating-window-size";
inline constexpr std::string_view kFloatingWindowUntouchable = "floating-window-untouchable";
inline constexpr std::string_view kFloatingWindowTransparency = "floating-window-transparency";
inline constexpr std::string_view kFloatingWindowSvg = "floating-window-svg";
inline constexpr std::string_view kShowVirtualMouse = "show-virtual-mouse";
inline constexpr std::string_view kShowVirtualJoystick = "show-virtual-joystick";

// The peer lists and the address book.
inline constexpr std::string_view kSyncAbWithRecentSessions = "sync-ab-with-recent-sessions";
inline constexpr std::string_view kSyncAbTags = "sync-ab-tags";
inline constexpr std::string_view kFilterAbByIntersection = "filter-ab-by-intersection";
inline constexpr std::string_view kHideAbTagsPanel = "hideAbTagsPanel";
inline constexpr std::string_view kPeerSorting = "peer-sorting";
inline constexpr std::string_view kPeerTabIndex = "peer-tab-index";
inline constexpr std::string_view kPeerTabOrder = "peer-tab-order";
inline constexpr std::string_view kPeerTabVisible = "peer-tab-visible";
inline constexpr std::string_view kPeerCardUiType = "peer-card-ui-type";
inline constexpr std::string_view kCurrentAbName = "current-ab-name";
inline constexpr std::string_view kDisableGroupPanel = "disable-group-panel";
inline constexpr std::string_view kDisableDiscoveryPanel = "disable-discovery-panel";

// The account logged in (legacy snake_case names).
inline constexpr std::string_view kAccessToken = "access_token";
inline constexpr std::string_view kUserInfo = "user_info";

// Power, the service and updates.
inline constexpr std::string_view kKeepScreenOn = "keep-screen-on";
inline constexpr std::string_view kKeepAwakeDuringOutgoingSessions = "keep-awake-during-outgoing-sessions";
inline constexpr std::string_view kPreElevateService = "pre-elevate-service";
inline constexpr std::string_view kAllowRemoteCmModification = "allow-remote-cm-modification";
inline constexpr std::string_view kAllowSyncClipboardBetweenSessions = "allow-sync-clipboard-between-sessions";
inline constexpr std::string_view kEnableCheckUpdate = "enable-check-update";

// Printing. The job-action key keeps its stored spelling.
inline constexpr std::string_view kPrinterIncommingJobAction = "printer-incomming-job-action";
inline constexpr std::string_view kAllowPrinterAutoPrint = "allow-printer-auto-print";
inline constexpr std::string_view kPrinterSelectedName = "printer-selected-name";

// Recording outgoing sessions, and notes.
inline constexpr std::string_view kAllowAutoRecordOutgoing = "allow-auto-record-outgoing";
inline constexpr std::string_view kHideRecordingButton = "hide-recording-button";
inline constexpr std::string_view kVideoSaveDirectory = "video-save-directory";
inline constexpr std::string_view kAllowAskForNote = "allow-ask-for-note";

// Transports of outgoing sessions and the UI's own HTTP.
inline constexpr std::string_view kEnableTcpPunch = "enable-tcp-punch";
inline constexpr std::string_view kEnableUdpPunch = "enable-udp-punch";
inline constexpr std::string_view kEnableIpv6Punch = "enable-ipv6-punch";
inline constexpr std::string_view kEnablePortForwardMux = "enable-port-forward-mux";
inline constexpr std::string_view kEnableWebrtc = "enable-webrtc";
inline constexpr std::string_view kRelayFallbackDelay = "relay-fallback-delay";
inline constexpr std::string_view kEnableUiHttpOnCore = "enable-ui-http-on-core";

// ---- Per-peer options; the display options are also the defaults of new sessions.

// Display options of a session (many keep their legacy snake_case names); "touch-mode" is also
// a local option.
inline constexpr std::string_view kViewOnly = "view_only";
inline constexpr std::string_view kShowMonitorsToolbar = "show_monitors_toolbar";
inline constexpr std::string_view kCollapseToolbar = "collapse_toolbar";
inline constexpr std::string_view kShowRemoteCursor = "show_remote_cursor";
inline constexpr std::string_view kFollowRemoteCursor = "follow_remote_cursor";
inline constexpr std::string_view kFollowRemoteWindow = "follow_remote_window";
inline constexpr std::string_view kZoomCursor = "zoom-cursor";
inline constexpr std::string_view kShowQualityMonitor = "show_quality_monitor";
inline constexpr std::string_view kDisableAudio = "disable_audio";
inline constexpr std::string_view kEnableFileCopyPaste = "enable-file-copy-paste";
inline constexpr std::string_view kDisableClipboard = "disable_clipboard";
inline constexpr std::string_view kLockAfterSessionEnd = "lock_after_session_end";
inline constexpr std::string_view kPrivacyMode = "privacy_mode";
inline constexpr std::string_view kTouchMode = "touch-mode";
inline constexpr std::string_view kI444 = "i444";
inline constexpr std::string_view kReverseMouseWheel = "reverse_mouse_wheel";
inline constexpr std::string_view kSwapLeftRightMouse = "swap-left-right-mouse";
inline constexpr std::string_view kDisplaysAsIndividualWindows = "displays_as_individual_windows";
inline constexpr std::string_view kUseAllMyDisplaysForTheRemoteSession = "use_all_my_displays_for_the_remote_session";
inline constexpr std::string_view kViewStyle = "view_style";
inline constexpr std::string_view kTerminalPersistent = "terminal-persistent";
inline constexpr std::string_view kScrollStyle = "scroll_style";
inline constexpr std::string_view kEdgeScrollEdgeThickness = "edge-scroll-edge-thickness";
inline constexpr std::string_view kImageQuality = "image_quality";
inline constexpr std::string_view kCustomImageQuality = "custom_image_quality";
inline constexpr std::string_view kCustomFps = "custom-fps";
inline constexpr std::string_view kCodecPreference = "codec-preference";
inline constexpr std::string_view kSyncInitClipboard = "sync-init-clipboard";
inline constexpr std::string_view kTrackpadSpeed = "trackpad-speed";

// Options of one peer only.
inline constexpr std::string_view kAlias = "alias";
inline constexpr std::string_view kForceAlwaysRelay = "force-always-relay";
inline constexpr std::string_view kAllowWaylandKeyboard = "allow-wayland-keyboard";

// ---- Built-in options: switches and values fixed by the build.

// What the device shows and registers.
inline constexpr std::string_view kDisplayName = "display-name";
inline constexpr std::string_view kAvatar = "avatar";
inline constexpr std::string_view kPresetDeviceGroupName = "preset-device-group-name";
inline constexpr std::string_view kPresetUserName = "preset-user-name";
inline constexpr std::string_view kPresetStrategyName = "preset-strategy-name";
inline constexpr std::string_view kRegisterDevice = "register-device";
inline constexpr std::string_view kAllowHostnameAsId = "allow-hostname-as-id";

// Parts of the UI a build hides or disables.
inline constexpr std::string_view kRemovePresetPasswordWarning = "remove-preset-password-warning";
inline constexpr std::string_view kHideGeneralSettings = "hide-general-settings";
inline constexpr std::string_view kHideSecuritySettings = "hide-security-settings";
inline constexpr std::string_view kHideNetworkSettings = "hide-network-settings";
inline constexpr std::string_view kHideServerSettings = "hide-server-settings";
inline constexpr std::string_view kHideProxySettings = "hide-proxy-settings";
inline constexpr std::string_view kHideRemotePrinterSettings = "hide-remote-printer-settings";
inline constexpr std::string_view kHideWebsocketSettings = "hide-websocket-settings";
inline constexpr std::string_view kHideStopService = "hide-stop-service";
inline constexpr std::string_view kHideUsernameOnCard = "hide-username-on-card";
inline constexpr std::string_view kHideHelpCards = "hide-help-cards";
inline constexpr std::string_view kHideTray = "hide-tray";
inline constexpr std::string_view kHidePoweredByMe = "hide-powered-by-me";
inline constexpr std::string_view kMainWindowAlwaysOnTop = "main-window-always-on-top";
inline constexpr std::string_view kDisableChangePermanentPassword = "disable-change-permanent-password";
inline constexpr std::string_view kDisableChangeId = "disable-change-id";
inline constexpr std::string_view kDisableUnlockPin = "disable-unlock-pin";
inline constexpr std::string_view kEnablePermChangeInAcceptWindow = "enable-perm-change-in-accept-window";
inline constexpr std::string_view kHideElevateButtonInAcceptWindow = "hide-elevate-button-in-accept-window";
inline constexpr std::string_view kOrlenaNoAudio = "orlena-no-audio";

// What a build allows or limits.
inline constexpr std::string_view kDefaultConnectPassword = "default-connect-password";
inline constexpr std::string_view kOneWayClipboardRedirection = "one-way-clipboard-redirection";
inline constexpr std::string_view kAllowLogonScreenPassword = "allow-logon-screen-password";
inline constexpr std::string_view kAllowDeepLinkPassword = "allow-deep-link-password";
inline constexpr std::string_view kAllowDeepLinkServerSettings = "allow-deep-link-server-settings";
inline constexpr std::string_view kOneWayFileTransfer = "one-way-file-transfer";
inline constexpr std::string_view kAllowHttps21114 = "allow-https-21114";
inline constexpr std::string_view kFileTransferMaxFiles = "file-transfer-max-files";
inline constexpr std::string_view kUseRawTcpForApi = "use-raw-tcp-for-api";
inline constexpr std::string_view kAllowCommandLineSettingsWhenSettingsDisabled =
    "allow-command-line-settings-when-settings-disabled";

// ---- Hard settings: fixed by the build, never shown or changed.

inline constexpr std::string_view kConnType = "conn-type";
inline constexpr std::string_view kDisableInstallation = "disable-installation";

}  // namespace vqx::config::option_keys
