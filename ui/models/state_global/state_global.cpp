#include "models/state_global/state_global.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::valueOrLog;

namespace {
constexpr double kResizeEdgeSize = 5.0;
constexpr double kWindowBorderWidth = 1.0;
}  // namespace

StateGlobal::StateGlobal(QObject* parent) : QObject(parent) {}

void StateGlobal::setFullscreen(bool value, bool procWnd) {
  if (value == isFullscreen_) return;
  isFullscreen_ = value;
  showTabBar_ = !value;
  procFullscreenNative(procWnd);
}

void StateGlobal::procFullscreenNative(bool procWnd) {
  refreshResizeEdgeSize();
  vqx::log::get("App::state_global")->info("fullscreen: {}, resizeEdgeSize: {}", isFullscreen_, resizeEdgeSize_);
  windowBorderWidth_ = isFullscreen_ ? 0.0 : kWindowBorderWidth;
  if (procWnd && onFullscreenRequest) onFullscreenRequest(windowId, isFullscreen_);
  Q_EMIT changed();
}

double StateGlobal::refreshResizeEdgeSize() {
  resizeEdgeSize_ = (isFullscreen_ || isMaximized_) ? 0.0 : kResizeEdgeSize;
  return resizeEdgeSize_;
}

void StateGlobal::setMaximized(bool value) {
  if (isFullscreen_ || value == isMaximized_) return;
  isMaximized_ = value;
  refreshResizeEdgeSize();
  Q_EMIT changed();
}

void StateGlobal::setSvcStatus(SvcStatus status) {
  if (status == svcStatus_) return;
  svcStatus_ = status;
  Q_EMIT changed();
}

void StateGlobal::setVideoConnCount(int count) {
  if (count == videoConnCount_) return;
  videoConnCount_ = count;
  Q_EMIT changed();
}

void StateGlobal::setFocused(bool focused) {
  if (focused == isFocused_) return;
  isFocused_ = focused;
  Q_EMIT changed();
}

void StateGlobal::setUpdateUrl(const QString& url) {
  if (url == updateUrl_) return;
  updateUrl_ = url;
  Q_EMIT changed();
}

QString StateGlobal::getInputSource(bridge::MarovaneImpl& bridge, bool force) {
  // A failed answer keeps the source known so far.
  if (force || inputSource_.isEmpty()) inputSource_ = valueOrLog(bridge.mainGetInputSource(), inputSource_);
  return inputSource_;
}

QCoro::Task<void> StateGlobal::setInputSource(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId,
                                              QString value) {
  QCoro::Task<bool> selecting = awaitOrLog(bridge.mainSetInputSource(sessionId, value), "main_set_input_source");
  co_await std::move(selecting);
  getInputSource(bridge, true);
}

void StateGlobal::setRelativeMouseMode(const QString& peerId, bool on) {
  auto known = relativeMouseModes_.constFind(peerId);
  if (known != relativeMouseModes_.constEnd() && *known == on) return;
  relativeMouseModes_[peerId] = on;
  Q_EMIT changed();
}

void StateGlobal::removeRelativeMouseMode(const QString& peerId) {
  if (relativeMouseModes_.remove(peerId) > 0) Q_EMIT changed();
}

void StateGlobal::resetLastResolutionGroupValues(const QString& peerId) { lastResolutionGroupValues_[peerId] = {}; }

void StateGlobal::setLastResolutionGroupValue(const QString& peerId, int display, std::optional<QString> value) {
  lastResolutionGroupValues_[peerId][display] = std::move(value);
}

std::optional<QString> StateGlobal::getLastResolutionGroupValue(const QString& peerId, int display) const {
  auto peer = lastResolutionGroupValues_.find(peerId);
  if (peer == lastResolutionGroupValues_.end()) return std::nullopt;
  auto value = peer->second.find(display);
  return value == peer->second.end() ? std::nullopt : value->second;
}

}  // namespace marovane::ui
