// The peer info handlers of a session: what the peer reported, which of its displays the session
// shows, the sizes told to the core, the restore of the user's display choice after a
// reconnection and the take-over of a session from another window.

#include "common/options/option_helpers.h"
#include "common/shared_state/connection_type.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/msg_box.h"
#include "common/widgets/msg_box_env.h"
#include "common/url_links/monitor_session.h"
#include "common/window_env/screen_rects.h"
#include "common/window_env/window_positions.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_info/display_decoding.h"
#include "models/session_model/ffi.h"
#include "models/session_model/ffi_model.h"
#include "models/state_global/state_global.h"
#include "models/terminal_model/terminal_model.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::peer_info"); }

constexpr std::chrono::milliseconds kMonitorRestoreDelay{1500};
constexpr std::chrono::milliseconds kScrollStyleDelay{300};

QString sessionText(const bridge::SessionId& id) { return id.toString(QUuid::WithoutBraces); }

// The integer of a text member; `fallback` when it is absent or does not read as one.
int intMember(const SessionEvent& event, const char* key, int fallback) {
  auto value = eventInt(event, key);
  return value ? static_cast<int>(*value) : fallback;
}

double doubleMember(const SessionEvent& event, const char* key) {
  bool ok = false;
  const double value = eventTextOr(event, key).toDouble(&ok);
  return ok ? value : 0.0;
}

}  // namespace

QCoro::Task<void> FfiModel::handlePeerInfo(SessionEvent event, QString peerId, bool fromCache) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  bridge::MarovaneImpl& impl = ffi->bridge();
  const bridge::SessionId sessionId = ffi->sessionId();
  ffi->chatModel().setVoiceCallStatus(VoiceCallStatus::notStarted);

  SessionEvent cached = event;
  cached.erase("resolutions");
  cachedPeerData_.peerInfo = std::move(cached);
  runLogged(impl.mainLoadRecentPeers(), "main_load_recent_peers");
  ffi->dialogManager().dismissAll();

  // The peer info is replaced when the session closes; a handler that finds another one after an
  // await stops there.
  PeerInfo& pi = *pi_;
  pi.version = eventTextOr(event, "version");
  pi.isSupportMultiUiSession = valueOrLog(impl.isSupportMultiUiSession(pi.version), false);
  pi.username = eventTextOr(event, "username");
  pi.hostname = eventTextOr(event, "hostname");
  pi.platform = eventTextOr(event, "platform");
  pi.sasEnabled = eventTextOr(event, "sas_enabled") == QLatin1String("true");

  const int reported = intMember(event, "current_display", 0);
  if (pi.primaryDisplay == -1) pi.primaryDisplay = reported;
  const std::size_t sessions =
      valueOrLog(impl.peerGetSessionsCount(peerId, connTypeIndex(ffi->connType)), std::size_t{0});
  if (sessions <= 1) pi.currentDisplay = reported;
  setIfPresent<CurrentDisplayState>(context_.registry(), peerId, pi.currentDisplay);

  const int touchModeRead = ++touchModeReads_;
  if (isPeerAndroid()) {
    touchMode_ = true;
  } else {
    const QString local = valueOrLog(impl.mainGetLocalOption(QStringLiteral("touch-mode")), QString());
    if (local.isEmpty()) {
      // The session's option is read beside the steps below, not awaited before them: the first
      // frame may come meanwhile, and it must find the wait for it already armed by this peer
      // info rather than have it armed again once it ran the first image's steps.
      runLogged(readSessionTouchMode(sessionId, touchModeRead), "session touch mode");
    } else {
      touchMode_ = local == QLatin1String("Y");
    }
  }

  const ConnType connType = ffi->connType;
  if (connType == ConnType::fileTransfer) {
    runLogged(ffi->fileModel().onReady(), "FileModel onReady");
  } else if (connType == ConnType::terminal) {
    // Every terminal opens again on a reconnect; an open one asks again with force.
    for (const auto& [terminalId, terminal] : ffi->terminalModels()) {
      [](std::shared_ptr<TerminalModel> model) -> QCoro::Task<void> {
        try {
          co_await model->openTerminal(model->isOpened());
        } catch (const std::exception& error) {
          vqx::log::get("App::terminal")->warn("[TerminalModel] Error opening terminal: {}", error.what());
        }
      }(terminal);
    }
  } else if (connType == ConnType::defaultConn || connType == ConnType::viewCamera) {
    // A list that cannot be read leaves the displays known so far.
    std::optional<std::vector<Display>> displays = decodeDisplays(eventTextOr(event, "displays"));
    const bool any = displays && !displays->empty();
    if (displays) pi.setDisplays(std::move(*displays));
    if (pi.currentDisplay < pi.displaysCount()) runLogged(updateCurDisplay(sessionId), "updateCurDisplay");
    decidePendingMonitorRestore(reported, fromCache);
    if (any) {
      reconnectSeconds = 1;
      offlineRetryStart.reset();
      restartTimer_.cancel();
      waitForFirstImage.set(true);
      textureRenderSwitched = false;
    }
    pi.features = decodeFeatures(eventTextOr(event, "features"));
    if (!fromCache) {
      if (auto resolutions = parseResolutions(eventTextOr(event, "resolutions"))) pi.resolutions = std::move(*resolutions);
    }
    ffi->elevationModel().onPeerInfo(pi);
    if (connType == ConnType::defaultConn) {
      setViewOnly(peerId, valueOrLog(impl.sessionGetToggleOptionSync(sessionId, QStringLiteral("view-only")), false));
      setShowMyCursor(valueOrLog(impl.sessionGetToggleOptionSync(sessionId, QStringLiteral("show-my-cursor")), false));
    }
    if (auto additions = eventText(event, "platform_additions"); additions && !additions->isEmpty()) {
      pi.replacePlatformAdditions(*additions);
    }
  }
  pi.setIsSet(true);
  context_.stateGlobal().resetLastResolutionGroupValues(peerId);
  InputModel& input = ffi->inputModel();
  ffi.reset();
  co_await checkDesktopKeyboardMode();
  if (weak.expired() || pi_.get() != &pi) co_return;
  co_await input.updateKeyboardMode();
  if (weak.expired() || pi_.get() != &pi) co_return;
  Q_EMIT changed();
  if (!fromCache) runLogged(tryUseAllMyDisplaysForTheRemoteSession(peerId), "tryUseAllMyDisplaysForTheRemoteSession");
}

QCoro::Task<void> FfiModel::readSessionTouchMode(bridge::SessionId sessionId, int read) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  const PeerInfo* pi = pi_.get();
  QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetOption(sessionId, QStringLiteral("touch-mode"));
  ffi.reset();
  const std::optional<QString> session =
      co_await awaitOrLog(std::move(reading), std::optional<QString>(), "session_get_option");
  // A later peer info, or the session's end, has the say.
  if (weak.expired() || pi_.get() != pi || read != touchModeReads_) co_return;
  touchMode_ = session.value_or(QStringLiteral("absent")) != QString();
}

bool FfiModel::isDisplayValid(int display) const {
  return (display == -1 && pi_->displaysCount() > 0) || (display >= 0 && display < pi_->displaysCount());
}

void FfiModel::decidePendingMonitorRestore(int reportedDisplay, bool fromCache) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  const int wanted = selectedDisplay_.value_or(pi_->currentDisplay);
  const QString useAllMyDisplays =
      valueOrLog(ffi->bridge().sessionGetUseAllMyDisplaysForTheRemoteSession(ffi->sessionId()), std::optional<QString>())
          .value_or(QString());
  const bool pending = !fromCache && wanted != reportedDisplay && useAllMyDisplays != QLatin1String("Y") &&
                       isDisplayValid(wanted);
  pendingMonitorRestoreTimer_.cancel();
  if (!pending) {
    pendingMonitorRestoreDisplay_.reset();
    return;
  }
  pendingMonitorRestoreDisplay_ = wanted;
  std::weak_ptr<FFI> weak = parent_;
  pendingMonitorRestoreTimer_.start(kMonitorRestoreDelay, [weak] {
    if (auto self = weak.lock()) self->applyPendingMonitorRestore();
  });
}

void FfiModel::setSelectedDisplay(std::optional<int> display) {
  selectedDisplay_ = display;
  cancelPendingMonitorRestore();
}

void FfiModel::cancelPendingMonitorRestore() {
  pendingMonitorRestoreTimer_.cancel();
  pendingMonitorRestoreDisplay_.reset();
}

std::optional<int> FfiModel::takePendingMonitorRestore() {
  std::optional<int> display = pendingMonitorRestoreDisplay_;
  cancelPendingMonitorRestore();
  return display;
}

void FfiModel::handleSyncPeerInfo(const SessionEvent& event, const bridge::SessionId& sessionId, const QString& peerId) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  PeerInfo& pi = *pi_;
  if (auto text = eventText(event, "displays")) {
    cachedPeerData_.peerInfo["displays"] = text->toStdString();
    if (auto displays = decodeDisplays(*text)) pi.setDisplays(std::move(*displays));
  }
  const int count = pi.displaysCount();
  if (pi.currentDisplay == -1 || pi.currentDisplay < count) {
    runLogged(updateCurDisplay(sessionId), "updateCurDisplay");
  } else if (count > 0) {
    // The shown display was unplugged: the peer's primary display takes its place.
    MsgBoxRequest request;
    request.sessionId = sessionText(sessionId);
    request.type = QStringLiteral("custom-nook-nocancel-hasclose-info");
    request.title = QStringLiteral("Prompt");
    request.text = QStringLiteral("display_is_plugged_out_msg");
    msgBox(request, msgBoxEnvFor(context_, ffi->dialogManager()));
    const int display = pi.primaryDisplay >= 0 && pi.primaryDisplay < count ? pi.primaryDisplay : 0;
    runLogged(ffi->bridge().sessionSwitchDisplay(sessionId, {display}), "session_switch_display");
    if (pi.isSupportMultiUiSession) switchToNewDisplay(display, sessionId, peerId);
  } else {
    MsgBoxRequest request;
    request.sessionId = sessionText(sessionId);
    request.type = QStringLiteral("nocancel-error");
    request.title = QStringLiteral("Prompt");
    request.text = QStringLiteral("No Displays");
    msgBox(request, msgBoxEnvFor(context_, ffi->dialogManager()));
  }
  ffi->canvasModel().tryUpdateScrollStyle(kScrollStyleDelay);
  Q_EMIT changed();
}

void FfiModel::handlePlatformAdditions(const SessionEvent& event) {
  std::optional<QString> text = eventText(event, "platform_additions");
  if (!text) return;
  pi_->mergePlatformAdditions(text);
  cachedPeerData_.peerInfo["platform_additions"] = pi_->platformAdditionsText().toStdString();
}

void FfiModel::handleSwitchDisplay(const SessionEvent& event, const bridge::SessionId& sessionId, const QString& peerId) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  PeerInfo& pi = *pi_;
  auto index = eventInt(event, "display");
  // An index the peer's display list does not hold cannot be shown: the event is dropped.
  if (!index || *index < 0 || *index >= pi.displaysCount()) {
    logger()->warn("switch_display for display {} of {} is ignored", eventTextOr(event, "display").toStdString(),
                   pi.displaysCount());
    return;
  }
  const int display = static_cast<int>(*index);
  if (pi.currentDisplay != -1) {
    const std::size_t sessions =
        valueOrLog(ffi->bridge().peerGetSessionsCount(peerId, connTypeIndex(ffi->connType)), std::size_t{0});
    if (sessions > 1 && display != pi.currentDisplay) return;
    if (!pi.isSupportMultiUiSession) pi.currentDisplay = display;
  }
  Display updated;
  updated.x = doubleMember(event, "x");
  updated.y = doubleMember(event, "y");
  updated.width = intMember(event, "width", 1080);
  updated.height = intMember(event, "height", 720);
  updated.cursorEmbedded = intMember(event, "cursor_embedded", 0) == 1;
  updated.originalWidth = intMember(event, "original_width", -1);
  updated.originalHeight = intMember(event, "original_height", -1);
  updated.scale = pi.scaleOfDisplay(display);
  pi.replaceDisplay(display, updated);
  const bool shown = !pi.isSupportMultiUiSession || display == pi.currentDisplay;
  if (shown) runLogged(updateCurDisplay(sessionId), "updateCurDisplay");
  if (!pi.isSupportMultiUiSession) setIfPresent<CurrentDisplayState>(context_.registry(), peerId, display);
  if (shown) {
    if (auto resolutions = parseResolutions(eventTextOr(event, "resolutions"))) pi.resolutions = std::move(*resolutions);
  }
  Q_EMIT changed();
}

void FfiModel::handleFollowCurrentDisplay(const SessionEvent& event, const bridge::SessionId& sessionId,
                                          const QString& peerId) {
  auto index = eventInt(event, "display_idx");
  if (!eventText(event, "display_idx")) {
    Q_EMIT changed();
    return;
  }
  if (pi_->currentDisplay == -1 || !index) return;
  auto ffi = parent_.lock();
  if (!ffi) return;
  const int display = static_cast<int>(*index);
  pi_->currentDisplay = display;
  setIfPresent<CurrentDisplayState>(context_.registry(), peerId, display);
  runLogged(ffi->bridge().sessionSwitchDisplay(sessionId, {display}), "session_switch_display");
  Q_EMIT changed();
}

void FfiModel::switchToNewDisplay(int display, const bridge::SessionId& sessionId, const QString& peerId,
                                  bool updateCursorPos) {
  pi_->currentDisplay = display;
  runLogged(updateCurDisplay(sessionId, updateCursorPos), "updateCurDisplay");
  setIfPresent<CurrentDisplayState>(context_.registry(), peerId, display);
}

QCoro::Task<void> FfiModel::updateCurDisplay(bridge::SessionId sessionId, bool updateCursorPos) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  const std::optional<QRectF> shown = pi_->displaysRect();
  if (!shown) co_return;
  // All four edges, exactly: a rectangle moved by a fraction is a new one.
  auto same = [](const QRectF& a, const QRectF& b) {
    return a.left() == b.left() && a.top() == b.top() && a.right() == b.right() && a.bottom() == b.bottom();
  };
  if (rect_ && same(*rect_, *shown)) co_return;
  if (!rect_ || rect_->left() != shown->left() || rect_->top() != shown->top()) {
    ffi->cursorModel().updateDisplayOrigin(shown->left(), shown->top(), updateCursorPos);
  }
  rect_ = shown;
  CanvasModel& canvas = ffi->canvasModel();
  ffi.reset();
  co_await canvas.updateViewStyle(updateCursorPos);
  ffi = weak.lock();
  if (!ffi) co_return;
  sendSessionSize(sessionId);
  if (ffi->inputModel().relativeMouseMode()) ffi->inputModel().updatePointerLockCenter();
}

void FfiModel::sendSessionSize(const bridge::SessionId& sessionId) {
  auto ffi = parent_.lock();
  if (!ffi || !rect_) return;
  if (rect_->width() <= 0 || rect_->height() <= 0) {
    logger()->error("invalid display size ({},{})", rect_->width(), rect_->height());
    return;
  }
  const std::vector<Display> shown = pi_->getCurDisplays();
  bridge::MarovaneImpl& impl = ffi->bridge();
  auto send = [&](int index, const Display& display) {
    runLogged(impl.sessionSetSize(sessionId, static_cast<std::size_t>(index), static_cast<std::size_t>(display.width),
                                  static_cast<std::size_t>(display.height)),
              "session_set_size");
  };
  if (shown.size() == 1) {
    send(pi_->currentDisplay == -1 ? 0 : pi_->currentDisplay, shown.front());
  } else {
    for (std::size_t i = 0; i < shown.size(); ++i) send(static_cast<int>(i), shown[i]);
  }
}

QCoro::Task<void> FfiModel::tryUseAllMyDisplaysForTheRemoteSession(QString peerId) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  const QString option =
      valueOrLog(ffi->bridge().sessionGetUseAllMyDisplaysForTheRemoteSession(ffi->sessionId()), std::optional<QString>())
          .value_or(QString());
  if (option != QLatin1String("Y") || !pi_->isSupportMultiUiSession || pi_->displaysCount() <= 1) co_return;
  ffi.reset();
  const std::vector<QRectF> screens = co_await getScreenRectList(context_);
  ffi = weak.lock();
  if (!ffi || screens.size() <= 1) co_return;
  runLogged(ffi->bridge().sessionSwitchDisplay(ffi->sessionId(), {0}), "session_switch_display");
  pi_->currentDisplay = 0;
  setIfPresent<CurrentDisplayState>(context_.registry(), peerId, 0);
  const int displays = std::min(pi_->displaysCount(), static_cast<int>(screens.size()));
  ffi.reset();
  if (WindowPositions* positions = context_.windowPositions()) {
    co_await positions->tryMoveToScreenAndSetFullscreen(screens.front());
    if (weak.expired()) co_return;
  }
  for (int i = 1; i < displays; ++i) {
    openMonitorInNewTabOrWindow(context_, i, peerId, PeerDisplays{0, pi_->displaysCount()}, screens[static_cast<std::size_t>(i)]);
  }
}

QCoro::Task<void> FfiModel::handleCachedPeerData(CachedPeerData data, QString peerId) {
  std::weak_ptr<FFI> weak = parent_;
  auto ffi = weak.lock();
  if (!ffi) co_return;
  const bridge::SessionId sessionId = ffi->sessionId();
  ffi.reset();
  handleMsgBox(SessionEvent{{"type", "success"},
                            {"title", "Successful"},
                            {"text", "Connected, waiting for image..."},
                            {"link", ""}},
               sessionId, peerId);
  updatePrivacyMode(peerId);
  setConnectionType(peerId, data.secure, data.direct, data.streamType);
  co_await handlePeerInfo(data.peerInfo, peerId, true);
  ffi = weak.lock();
  if (!ffi) co_return;
  if (!data.lastCursorId.empty()) {
    cachedPeerData_.lastCursorId = data.lastCursorId;
    ffi->cursorModel().updateCursorId(data.lastCursorId);
  }
}

bool FfiModel::isOriginalResolution() const {
  auto display = pi_->tryGetDisplayIfNotAllDisplay();
  return display && display->isOriginalResolution();
}

bool FfiModel::isOriginalResolutionSet() const {
  auto display = pi_->tryGetDisplayIfNotAllDisplay();
  return display && display->originalWidth != -1 && display->originalHeight != -1;
}

bool FfiModel::isVirtualDisplayResolution() const {
  auto display = pi_->tryGetDisplayIfNotAllDisplay();
  return display && display->originalWidth == 0 && display->originalHeight == 0;
}

}  // namespace marovane::ui
