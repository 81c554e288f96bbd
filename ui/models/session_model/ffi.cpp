#include "models/session_model/ffi.h"

#include "models/terminal_model/terminal_model.h"

#include <QTimer>

#include "common/shared_state/connection_type.h"
#include "common/shared_state/state_if_present.h"
#include "common/url_links/monitor_session.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/window_dialog_services.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::ffi"); }

std::string text(const QString& value) { return value.toStdString(); }

}  // namespace

std::shared_ptr<FFI> FFI::create(WindowContext& context, std::optional<bridge::SessionId> sessionId,
                                 GlobalModels* windowModels) {
  std::shared_ptr<FFI> ffi(new FFI(context, sessionId.value_or(QUuid::createUuid()), windowModels));
  ffi->build();
  return ffi;
}

FFI::FFI(WindowContext& context, bridge::SessionId sessionId, GlobalModels* windowModels)
    : context_(context), sessionId_(sessionId), windowModels_(windowModels) {}

FFI::~FFI() {
  // The stream goes first among the members, and with it the core's frame slots.
  if (imageModel_) imageModel_->settleFrame();
}

// The models in the order they depend on each other; the image and event models copy the
// session id, which is set first.
void FFI::build() {
  std::weak_ptr<FFI> self = weak_from_this();
  imageModel_ = std::make_unique<ImageModel>(self, sessionId_);
  ffiModel_ = std::make_unique<FfiModel>(context_, self, sessionId_);
  cursorModel_ = std::make_unique<CursorModel>(self);
  canvasModel_ = std::make_unique<CanvasModel>(context_, self, sessionId_);
  if (windowModels_ != nullptr) {
    serveWindowModels();
  } else {
    // A session reaches the window's models when the window has them; only a container made
    // without a window (a test) gets models of its own, which never poll.
    windowModels_ = context_.services().find<GlobalModels>();
    if (windowModels_ == nullptr) {
      ownWindowModels_ = std::make_unique<GlobalModels>(context_.platformFFI(), context_.clock());
      windowModels_ = ownWindowModels_.get();
    }
  }
  chatModel_ = std::make_unique<ChatModel>(self);
  qualityMonitorModel_ = std::make_unique<QualityMonitorModel>(self);
  recordingModel_ = std::make_unique<RecordingModel>(self);
  elevationModel_ = std::make_unique<ElevationModel>();
  fileModel_ = std::make_unique<FileModel>(context_, self, sessionId_);
  cmFileModel_ = std::make_unique<CmFileModel>(self, context_.clock());
  inputModel_ = std::make_unique<InputModel>(self);
  textureModel_ = std::make_unique<TextureModel>(self);
  shortcutModel_ = std::make_unique<ShortcutModel>(self);
  PlatformFFI& platform = context_.platformFFI();
  recentPeersModel_ = std::make_unique<Peers>(platform, QStringLiteral("recent peer"), Peers::InitialPeers(),
                                              QStringLiteral("load_recent_peers"));
  favoritePeersModel_ = std::make_unique<Peers>(platform, QStringLiteral("fav peer"), Peers::InitialPeers(),
                                                QStringLiteral("load_fav_peers"));
  lanPeersModel_ = std::make_unique<Peers>(platform, QStringLiteral("discovered peer"), Peers::InitialPeers(),
                                           QStringLiteral("load_lan_peers"));
  joinWindowTeardown();
}

void FFI::joinWindowTeardown() {
  std::weak_ptr<FFI> self = weak_from_this();
  WindowTeardown& teardown = context_.teardown();
  teardownSources_ = teardown.addSources([self]() -> std::vector<QObject*> {
    auto ffi = self.lock();
    return ffi ? ffi->sourceObjects() : std::vector<QObject*>();
  });
  teardownOverlays_ = teardown.add(TeardownPhase::overlays, [self] {
    auto ffi = self.lock();
    if (!ffi) return;
    if (ffi->dialogManager_) ffi->dialogManager_->dismissAll();
    ffi->chatModel_->hideChatWindowOverlay();
  });
}

std::vector<QObject*> FFI::sourceObjects() {
  std::vector<QObject*> sources{imageModel_.get(),       ffiModel_.get(),      cursorModel_.get(),
                                canvasModel_.get(),      chatModel_.get(),     fileModel_.get(),
                                qualityMonitorModel_.get(), recordingModel_.get(), elevationModel_.get(),
                                cmFileModel_.get(),      textureModel_.get(),  recentPeersModel_.get(),
                                favoritePeersModel_.get(), lanPeersModel_.get(), &inputModel_->isPhysicalMouse,
                                &ffiModel_->pi()};
  // The file model keeps its panes and jobs in objects of their own.
  sources.push_back(&fileModel_->localController());
  sources.push_back(&fileModel_->remoteController());
  sources.push_back(&fileModel_->jobController());
  if (dialogManager_) sources.push_back(dialogManager_.get());
  for (const auto& [terminalId, model] : terminalModels_) {
    sources.push_back(model.get());
  }
  return sources;
}

// The window's global container is the parent of the window's server model: the model's
// events reach the window through it, and it holds the dialogs and the chat the model touches.
void FFI::serveWindowModels() {
  std::weak_ptr<FFI> self = weak_from_this();
  ServerModelParent& hooks = windowModels_->server.parentHooks;
  hooks.receiveGlobalEvents = [self] {
    if (auto ffi = self.lock()) ffi->ffiModel().updateEventListener(ffi->sessionId(), QString());
  };
  hooks.dismissDialog = [self](const QString& tag) {
    if (auto ffi = self.lock()) ffi->dialogManager().dismissByTag(tag);
  };
  hooks.updateConnIdOfKey = [self](const QString& peerId, int connId) {
    if (auto ffi = self.lock()) ffi->chatModel().updateConnIdOfKey(MessageKey{peerId, connId});
  };
}

PlatformFFI& FFI::platformFFI() const { return context_.platformFFI(); }

bridge::MarovaneImpl& FFI::bridge() const { return context_.platformFFI().ffiBind(); }

OverlayDialogManager& FFI::dialogManager() {
  if (!dialogManager_) dialogManager_ = std::make_unique<OverlayDialogManager>(nullptr, windowDialogServices(context_));
  return *dialogManager_;
}

void FFI::closeTab() { closeConnection(context_); }

void FFI::reconnect(bool forceRelay) { ffiModel_->reconnect(dialogManager(), sessionId_, forceRelay); }

int FFI::trackpadSpeed() const { return inputModel_->trackpadSpeed(); }

QCoro::Task<void> FFI::updateTrackpadSpeed() { return inputModel_->loadTrackpadSpeed(); }

const PeerInfo& FFI::peerInfo() const { return ffiModel_->pi(); }

std::optional<QString> FFI::directState(const QString& peerId) const {
  const ConnectionType* state = findIfPresent<ConnectionTypeState>(context_.registry(), peerId);
  if (state == nullptr) return std::nullopt;
  return state->direct().value();
}

void FFI::recordChosenDisplay(int index) { ffiModel_->setSelectedDisplay(index); }

void FFI::clearCurrentImage() { imageModel_->disposeImage(); }

void FFI::switchToNewDisplay(int index, bool updateCursorPos) {
  ffiModel_->switchToNewDisplay(index, sessionId_, id, updateCursorPos);
}

QCoro::Task<void> FFI::start(FfiStartArgs args) {
  closed = false;
  if (args.isFileTransfer) {
    connType = ConnType::fileTransfer;
  } else if (args.isViewCamera) {
    connType = ConnType::viewCamera;
  } else if (args.isPortForward) {
    connType = ConnType::portForward;
  } else if (args.isTerminal) {
    connType = ConnType::terminal;
  } else {
    chatModel_->resetClientMode();
    connType = ConnType::defaultConn;
    canvasModel_->setId(args.id);
    cursorModel_->setPeerId(args.id);
  }

  bridge::MarovaneImpl& impl = bridge();
  if (!args.tabWindowId) {
    // The answer is not read; a failed call ends the start before any stream opens.
    auto added = impl.sessionAddSync(sessionId_, args.id, args.isFileTransfer, args.isViewCamera, args.isPortForward,
                                     args.isRdp, args.isTerminal, args.switchUuid.value_or(QString()), args.forceRelay,
                                     args.password, args.isSharedPassword, args.connToken, args.loginMethod);
    if (!added.ok()) {
      logIfFailed(added);
      co_return;
    }
  } else if (args.display) {
    if (!args.displays) {
      logger()->error("Unreachable, failed to add existed session to {}, the displays is null while display is {}",
                      text(args.id), *args.display);
      co_return;
    }
    auto joined = impl.sessionAddExistedSync(args.id, sessionId_, *args.displays, args.isViewCamera);
    if (!joined.ok()) {
      logIfFailed(joined);
      co_return;
    }
    if (!joined.value().isEmpty()) {
      logger()->error("Unreachable, failed to add existed session to {}, {}", text(args.id), text(joined.value()));
      co_return;
    }
    ffiModel_->pi().currentDisplay = *args.display;
  }
  if (connType == ConnType::defaultConn || connType == ConnType::viewCamera) {
    textureModel_->setPeerId(args.id);
    textureModel_->updateCurrentDisplay(args.display.value_or(0));
  }
  inputModel_->updateTrackpadSpeed();

  const bool withDisplays = args.tabWindowId && args.display && args.displays;
  bridge::BridgeStream<bridge::EventToUI> stream = withDisplays
                                                       ? impl.sessionStartWithDisplays(sessionId_, args.id, *args.displays)
                                                       : impl.sessionStart(sessionId_, args.id);
  imageModel_->updateUserTextureRender();
  hasGpuTextureRender_ = valueOrLog(impl.mainHasGpuTextureRender(), false);
  cachedDataRequested_ = false;
  tabWindowId_ = args.tabWindowId;
  startDisplay_ = args.display;
  std::weak_ptr<FFI> weak = weak_from_this();
  stream_ = stream.listen([weak](bridge::EventToUI item) {
    if (auto self = weak.lock()) self->handleItem(std::move(item));
  });
  id = args.id;
  co_return;
}

void FFI::handleItem(bridge::EventToUI item) {
  if (closed) return;
  if (tabWindowId_ && !cachedDataRequested_) {
    cachedDataRequested_ = true;
    std::weak_ptr<FFI> weak = weak_from_this();
    // Once per start, after the first item's handling has begun.
    QTimer::singleShot(0, context_.owner(), [weak, window = *tabWindowId_, peerId = id, close = !startDisplay_] {
      if (auto self = weak.lock()) runLogged(self->restoreCachedSessionData(window, peerId, close), "get_cached_session_data");
    });
  }
  if (auto* event = std::get_if<bridge::EventToUI_Event>(&item)) {
    if (event->field0 == QLatin1String("close")) {
      closed = true;
      logger()->info("Exit session event loop");
      return;
    }
    runLogged(handleEvent(event->field0), "session event");
  } else if (auto* rgba = std::get_if<bridge::EventToUI_Rgba>(&item)) {
    runLogged(handleRgba(static_cast<int>(rgba->field0)), "session frame");
  } else if (auto* cursor = std::get_if<bridge::EventToUI_Cursor>(&item)) {
    runLogged(handleCursor(std::move(*cursor)), "session cursor");
  } else if (auto* texture = std::get_if<bridge::EventToUI_Texture>(&item)) {
    handleTexture(*texture);
  }
}

QCoro::Task<void> FFI::handleEvent(QString text) {
  QString error;
  std::optional<SessionEvent> event = decodeSessionEvent(text, &error);
  if (!event) {
    logger()->error("json.decode fail1(): {}, {}", error.toStdString(), text.toStdString());
    co_return;
  }
  co_await ffiModel_->startEventListener(std::move(*event), sessionId_, id);
}

QCoro::Task<void> FFI::handleRgba(int display) {
  PlatformFFI& platform = platformFFI();
  const std::size_t size = platform.getRgbaSize(sessionId_, display);
  if (size == 0) {
    platform.nextRgba(sessionId_, display);
    co_return;
  }
  std::optional<std::span<const std::uint8_t>> bytes = platform.getRgba(sessionId_, display, size);
  if (!bytes) {
    platform.nextRgba(sessionId_, display);
    co_return;
  }
  runLogged(onEvent2UIRgba(), "first frame");
  co_await imageModel_->onRgba(display, *bytes);
}

QCoro::Task<void> FFI::handleCursor(bridge::EventToUI_Cursor cursor) {
  ffiModel_->cachedPeerData().lastCursorId = nlohmann::ordered_json{{"id", cursor.id.toStdString()}};
  cursorModel_->setId(cursor.id);
  // Built before the await: this compiler destroys a braced temporary inside an awaited call twice.
  CursorImage image{cursor.id, cursor.hotx, cursor.hoty, cursor.width, cursor.height, std::move(cursor.colors)};
  co_await cursorModel_->updateCursorData(std::move(image));
}

void FFI::handleTexture(const bridge::EventToUI_Texture& texture) {
  logger()->info("EventToUI_Texture display:{}, gpuTexture:{}", texture.field0, texture.field1);
  if (texture.field1 && !hasGpuTextureRender_) {
    logger()->info("the gpuTexture is not supported.");
    return;
  }
  textureModel_->setTextureType(static_cast<int>(texture.field0), texture.field1);
  runLogged(onEvent2UIRgba(), "first frame");
}

QCoro::Task<void> FFI::restoreCachedSessionData(int tabWindowId, QString peerId, bool close) {
  std::weak_ptr<FFI> weak = weak_from_this();
  CachedSessionQuery query;
  query.id = peerId;
  query.close = close;
  MultiWindowPlugin& plugin = context_.multiWindowPlugin();
  QJsonValue answer;
  try {
    answer = co_await window_methods::GetCachedSessionData::send(plugin, context_.currentWindowId().value_or(0),
                                                                 tabWindowId, std::move(query));
  } catch (const std::exception& error) {
    logger()->error("get_cached_session_data of window {}: {}", tabWindowId, error.what());
  }
  auto self = weak.lock();
  if (!self) co_return;
  if (!answer.isString() || answer.toString().isEmpty()) {
    logger()->error("Unreachable, the cached data is empty.");
    co_return;
  }
  std::optional<CachedPeerData> data = CachedPeerData::fromString(answer.toString());
  if (!data) {
    logger()->error("Unreachable, the cached data cannot be decoded.");
    // The source window has let go of the session: one this window cannot take over would run
    // on with no window showing it, so it ends here.
    if (close) closeConnection(context_, peerId);
    co_return;
  }
  ffiModel_->setPermissions(*data->permissions);
  co_await ffiModel_->handleCachedPeerData(std::move(*data), peerId);
  if (weak.expired()) co_return;
  const PeerInfo& pi = ffiModel_->pi();
  const PeerDisplays displays{pi.currentDisplay, static_cast<int>(pi.displays().size())};
  co_await sessionRefreshVideo(bridge(), sessionId_, displays);
  if (weak.expired()) co_return;
  co_await bridge().sessionRequestNewDisplayInitMsgs(sessionId_, static_cast<std::size_t>(std::max(0, pi.currentDisplay)));
}

QCoro::Task<void> FFI::onEvent2UIRgba() {
  std::weak_ptr<FFI> weak = weak_from_this();
  FfiModel& model = *ffiModel_;
  if (model.waitForImageDialogShow.value()) {
    model.waitForImageDialogShow.set(false);
    model.waitForImageTimer().cancel();
    dialogManager().dismissByTag(sessionId_.toString(QUuid::WithoutBraces) + QStringLiteral("-waiting-for-image"));
  }
  if (!model.waitForFirstImage.value()) co_return;
  model.waitForFirstImage.set(false);
  model.cancelPendingMonitorRestoreTimer();
  model.restartTimer().cancel();
  dialogManager().dismissAll();
  // The pending restore applies after these steps, also when one of them fails.
  struct ApplyRestore {
    std::weak_ptr<FFI> weak;
    ~ApplyRestore() {
      if (auto self = weak.lock()) self->applyPendingMonitorRestore();
    }
  } applyRestore{weak};
  CanvasModel& canvas = *canvasModel_;
  co_await canvas.updateViewStyle();
  if (weak.expired()) co_return;
  co_await canvas.updateScrollStyle();
  if (weak.expired()) co_return;
  co_await canvas.initializeEdgeScrollEdgeThickness();
  auto self = weak.lock();
  if (!self) co_return;
  // A callback may add or remove callbacks: run the ones registered now.
  const std::vector<ImageModel::FirstImageCallback> callbacks = imageModel_->callbacksOnFirstImage();
  for (const auto& callback : callbacks) callback(id);
}

void FFI::applyPendingMonitorRestore() {
  std::optional<int> display = ffiModel_->takePendingMonitorRestore();
  if (!display || closed) return;
  const PeerInfo& pi = ffiModel_->pi();
  const int count = static_cast<int>(pi.displays().size());
  const bool valid = (*display == -1 && count > 0) || (*display >= 0 && *display < count);
  if (!valid) return;
  openMonitorInTheSameTab(bridge(), *display, *this, PeerDisplays{pi.currentDisplay, count}, false, false);
}

QCoro::Task<void> FFI::close(bool closeSession) {
  std::weak_ptr<FFI> weak = weak_from_this();
  closed = true;
  // A closed stream frees its frames: the one still on loan goes back first.
  imageModel_->settleFrame();
  stream_.cancel();
  chatModel_->close();
  for (auto& [terminalId, model] : terminalModels_) model->dispose();
  terminalModels_.clear();
  if (imageModel_->image()) {
    co_await storeCanvasConfig();
    if (weak.expired()) co_return;
  }
  imageModel_->clearCallbacksOnFirstImage();
  shortcutModel_->clear();
  co_await imageModel_->update(std::nullopt);
  if (weak.expired()) co_return;
  cursorModel_->clear();
  ffiModel_->clear();
  canvasModel_->clear();
  inputModel_->resetModifiers();
  inputModel_->disposeRelativeMouseMode();
  if (closeSession) {
    co_await awaitOrLog(bridge().sessionClose(sessionId_), "session_close");
    if (weak.expired()) co_return;
  }
  logger()->info("model {} closed", text(id));
  id.clear();
}

QCoro::Task<void> FFI::storeCanvasConfig() {
  const double originX = cursorModel_->displayOriginX();
  const double originY = cursorModel_->displayOriginY();
  nlohmann::ordered_json config{{"xCursor", cursorModel_->x() - originX},
                                {"yCursor", cursorModel_->y() - originY},
                                {"xCanvas", canvasModel_->x()},
                                {"yCanvas", canvasModel_->y()},
                                {"scale", canvasModel_->scale()},
                                {"currentDisplay", ffiModel_->pi().currentDisplay}};
  co_await awaitOrLog(bridge().sessionSetUiOption(sessionId_, QStringLiteral("canvas"), QString::fromStdString(config.dump())),
                      "session_set_ui_option");
}

void FFI::login(const QString& osUsername, const QString& osPassword, const bridge::SessionId& sessionId,
                const QString& password, bool remember) {
  runLogged(bridge().sessionLogin(sessionId, osUsername, osPassword, password, remember), "session_login");
}

void FFI::send2FA(const bridge::SessionId& sessionId, const QString& code, bool trustThisDevice) {
  runLogged(bridge().sessionSend2Fa(sessionId, code, trustThisDevice), "session_send2fa");
}

QCoro::Task<bool> FFI::invokeMethod(QString method, QJsonValue arguments) {
  co_return co_await platformFFI().invokeMethod(std::move(method), std::move(arguments));
}

void FFI::registerTerminalModel(int terminalId, std::shared_ptr<TerminalModel> model) {
  logger()->debug("[FFI] Registering terminal model for terminal {}", terminalId);
  terminalModels_[terminalId] = std::move(model);
}

void FFI::unregisterTerminalModel(int terminalId) {
  logger()->debug("[FFI] Unregistering terminal model for terminal {}", terminalId);
  terminalModels_.erase(terminalId);
}

void FFI::routeTerminalResponse(const SessionEvent& event) {
  auto it = terminalModels_.find(TerminalModel::getTerminalIdFromEvt(event));
  if (it != terminalModels_.end()) it->second->handleTerminalResponse(event);
}

}  // namespace marovane::ui
