#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include "generated_bridge/session_id.h"
#include "generated_bridge/session_stream_items.h"
#include "generated_bridge/stream_subscription.h"
#include "models/canvas_model/canvas_model.h"
#include "models/chat_model/chat_model.h"
#include "models/cm_file_model/cm_file_model.h"
#include "models/elevation_model/elevation_model.h"
#include "models/quality_monitor_model/quality_monitor_model.h"
#include "models/recording_model/recording_model.h"
#include "models/session_model/conn_type.h"
#include "models/cursor_model/cursor_model.h"
#include "models/session_model/ffi_model.h"
#include "models/session_model/image_model.h"
#include "models/session_model/session_event.h"
#include "models/input_model/input_model.h"
#include "models/shortcut_model/shortcut_model.h"
#include "models/peer_model/peers.h"
#include "models/file_model/file_model.h"
#include "models/texture_model/texture_model.h"
#include "common/url_links/monitor_session.h"
#include "common/widgets/dialog/session_dialog_host.h"
#include "common/window_context/window_teardown.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

struct GlobalModels;
class OverlayDialogManager;
class TerminalModel;
class PlatformFFI;
class WindowContext;

// What a session page starts its session with.
struct FfiStartArgs {
  QString id;
  QString password;
  bool forceRelay = false;
  bool isSharedPassword = false;
  QString loginMethod;
  std::optional<QString> connToken;
  std::optional<QString> switchUuid;
  // The window the session's tab came from.
  std::optional<int> tabWindowId;
  std::optional<int> display;
  std::optional<QList<std::int32_t>> displays;
  bool isFileTransfer = false;
  bool isViewCamera = false;
  bool isPortForward = false;
  bool isRdp = false;
  bool isTerminal = false;
};

// The container of one remote session in one window: the session's id, every model of the
// session, the session's stream and its dialogs. It adds the session to the core, turns each
// stream item into model updates and closes the session again. Every window also has one global
// container, never started, that carries the window-wide models.
//
// Made through `create` and held by shared pointers (the window's registry and the page); its
// models and its asynchronous steps hold weak ones and do nothing once it is gone.
class FFI : public std::enable_shared_from_this<FFI>, public SessionDisplaySwitch, public SessionDialogHost {
 public:
  // A session id that is not given is a new random one. `windowModels` are the window's global
  // models for the window's global container; a session container makes its own.
  static std::shared_ptr<FFI> create(WindowContext& context, std::optional<bridge::SessionId> sessionId = std::nullopt,
                                     GlobalModels* windowModels = nullptr);
  ~FFI() override;
  FFI(const FFI&) = delete;
  FFI& operator=(const FFI&) = delete;

  // The peer ID: "" until the end of `start`, and again after `close`.
  QString id;
  ConnType connType = ConnType::defaultConn;
  bool closed = false;

  // Showing another display in this session's tab.
  bridge::SessionId sessionId() const override { return sessionId_; }
  QString peerId() const override { return id; }
  void recordChosenDisplay(int index) override;
  void clearCurrentImage() override;
  void switchToNewDisplay(int index, bool updateCursorPos) override;

  WindowContext& context() const override { return context_; }
  PlatformFFI& platformFFI() const;
  bridge::MarovaneImpl& bridge() const override;
  // The session's dialogs, over the widget the page gives it; made on first use.
  OverlayDialogManager& dialogManager() override;

  // What the session's dialogs reach of it.
  void closeTab() override;
  void reconnect(bool forceRelay) override;
  int trackpadSpeed() const override;
  QCoro::Task<void> updateTrackpadSpeed() override;
  const PeerInfo& peerInfo() const override;
  std::optional<QString> directState(const QString& peerId) const override;

  ImageModel& imageModel() { return *imageModel_; }
  FfiModel& ffiModel() { return *ffiModel_; }
  const FfiModel& ffiModel() const { return *ffiModel_; }
  CursorModel& cursorModel() { return *cursorModel_; }
  CanvasModel& canvasModel() { return *canvasModel_; }
  ChatModel& chatModel() { return *chatModel_; }
  FileModel& fileModel() { return *fileModel_; }
  GlobalModels& windowModels() { return *windowModels_; }
  QualityMonitorModel& qualityMonitorModel() { return *qualityMonitorModel_; }
  RecordingModel& recordingModel() { return *recordingModel_; }
  InputModel& inputModel() { return *inputModel_; }
  ElevationModel& elevationModel() { return *elevationModel_; }
  CmFileModel& cmFileModel() { return *cmFileModel_; }
  TextureModel& textureModel() { return *textureModel_; }
  ShortcutModel& shortcutModel() { return *shortcutModel_; }
  Peers& recentPeersModel() { return *recentPeersModel_; }
  Peers& favoritePeersModel() { return *favoritePeersModel_; }
  Peers& lanPeersModel() { return *lanPeersModel_; }

  // Adds the session to the core (unless it was moved here from another window), opens its
  // stream and listens to it; completes before any item arrives.
  QCoro::Task<void> start(FfiStartArgs args);
  // Ends the session here; with `closeSession` false the core session lives on (its tab moved).
  QCoro::Task<void> close(bool closeSession = true);
  // The first-frame handling, run for every frame that carries pixels and every texture switch.
  QCoro::Task<void> onEvent2UIRgba();
  // Applies a pending restore of the user's display choice.
  void applyPendingMonitorRestore();

  void login(const QString& osUsername, const QString& osPassword, const bridge::SessionId& sessionId,
             const QString& password, bool remember) override;
  void send2FA(const bridge::SessionId& sessionId, const QString& code, bool trustThisDevice) override;
  QCoro::Task<bool> invokeMethod(QString method, QJsonValue arguments);

  void registerTerminalModel(int terminalId, std::shared_ptr<TerminalModel> model);
  void unregisterTerminalModel(int terminalId);
  void routeTerminalResponse(const SessionEvent& event);
  const std::map<int, std::shared_ptr<TerminalModel>>& terminalModels() const { return terminalModels_; }

 private:
  FFI(WindowContext& context, bridge::SessionId sessionId, GlobalModels* windowModels);
  void build();
  // The session's models are sources of the window's teardown, and its dialogs and chat window
  // close with the window's overlays.
  void joinWindowTeardown();
  std::vector<QObject*> sourceObjects();
  void serveWindowModels();
  void handleItem(bridge::EventToUI item);
  QCoro::Task<void> handleEvent(QString text);
  QCoro::Task<void> handleRgba(int display);
  QCoro::Task<void> handleCursor(bridge::EventToUI_Cursor cursor);
  void handleTexture(const bridge::EventToUI_Texture& texture);
  QCoro::Task<void> restoreCachedSessionData(int tabWindowId, QString peerId, bool close);
  QCoro::Task<void> storeCanvasConfig();

  WindowContext& context_;
  const bridge::SessionId sessionId_;
  std::unique_ptr<OverlayDialogManager> dialogManager_;
  std::unique_ptr<ImageModel> imageModel_;
  std::unique_ptr<FfiModel> ffiModel_;
  std::unique_ptr<CursorModel> cursorModel_;
  std::unique_ptr<CanvasModel> canvasModel_;
  std::unique_ptr<GlobalModels> ownWindowModels_;
  GlobalModels* windowModels_;
  std::unique_ptr<ChatModel> chatModel_;
  std::unique_ptr<FileModel> fileModel_;
  std::unique_ptr<QualityMonitorModel> qualityMonitorModel_;
  std::unique_ptr<RecordingModel> recordingModel_;
  std::unique_ptr<InputModel> inputModel_;
  std::unique_ptr<ElevationModel> elevationModel_;
  std::unique_ptr<CmFileModel> cmFileModel_;
  std::unique_ptr<TextureModel> textureModel_;
  std::unique_ptr<ShortcutModel> shortcutModel_;
  std::unique_ptr<Peers> recentPeersModel_;
  std::unique_ptr<Peers> favoritePeersModel_;
  std::unique_ptr<Peers> lanPeersModel_;
  std::map<int, std::shared_ptr<TerminalModel>> terminalModels_;

  // The stream of the current start.
  std::optional<int> tabWindowId_;
  std::optional<int> startDisplay_;
  bool hasGpuTextureRender_ = false;
  bool cachedDataRequested_ = false;
  bridge::StreamSubscription stream_;
  TeardownHandle teardownSources_;
  TeardownHandle teardownOverlays_;
};

}  // namespace marovane::ui
