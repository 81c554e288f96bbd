#include "models/relative_mouse_model/relative_mouse_model.h"

#include <string>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/input_model/pointer_mapping.h"
#include "models/platform_model/platform_ffi.h"
#include "models/relative_mouse_model/native_relative_mouse.h"
#include "models/relative_mouse_model/relative_mouse_geometry.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

using bridge::runLogged;
using Json = nlohmann::ordered_json;

namespace {

auto logger() { return vqx::log::get("App::relative_mouse"); }

constexpr std::chrono::milliseconds kFlushDelay{16};
constexpr std::chrono::milliseconds kRecenterRetryDelay{100};
constexpr int kRecenterAttempts = 3;
constexpr std::int64_t kToggleGuardMs = 150;

std::string text(int value) { return std::to_string(value); }

Json movement(int dx, int dy) { return Json{{"type", "move_relative"}, {"x", text(dx)}, {"y", text(dy)}}; }

const Json& disableMarker() {
  static const Json marker{{"relative_mouse_mode", "0"}};
  return marker;
}

// The command key as the toolkit reports it in a key event's modifiers.
bool commandHeld(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::MetaModifier); }

}  // namespace

QString relativeButtonName(std::int64_t bits) {
  if (bits <= 0 || bits > 16) return {};
  return buttonNameOf(static_cast<int>(bits));
}

RelativeMouseModel::RelativeMouseModel(WindowContext& context, bridge::SessionId sessionId, Session session,
                                       QObject* parent)
    : QObject(parent),
      context_(context),
      sessionId_(sessionId),
      session_(std::move(session)),
      native_(&NativeRelativeMouse::of(context)),
      flushTimer_(context.clock()) {}

RelativeMouseModel::~RelativeMouseModel() {
  // The host must not keep the mouse detached for a session that is gone.
  if (native_ && native_->isHolder(this)) runLogged(native_->release(this), "disableNativeRelativeMouseMode");
}

bool RelativeMouseModel::isSupported() const {
  const QString version = session_.peerVersion();
  if (session_.peerPlatform() == QLatin1String("Linux") || version.isEmpty()) return false;
  return session_.versionCmp(version, QStringLiteral("1.4.5")) >= 0;
}

bool RelativeMouseModel::holdsNativeMode() const { return native_ && native_->isHolder(this); }

bool RelativeMouseModel::setRelativeMouseMode(bool on) {
  if (!on) {
    disable();
    return true;
  }
  if (!session_.keyboardPermission() || session_.isViewCamera()) return false;
  if (!imageSize_) {
    session_.toast(QStringLiteral("rel-mouse-not-ready-tip"), false);
    return false;
  }
  if (!isSupported()) {
    session_.toast(QStringLiteral("rel-mouse-not-supported-peer-tip"), false);
    return false;
  }
  wantOn_ = true;
  const int generation = ++enableGeneration_;
  try {
    runLogged(requestNative(generation), "enableNativeRelativeMouseMode");
  } catch (const std::exception& error) {
    logger()->warn("[RelMouse] Failed to enable native relative mouse mode: {}", error.what());
    disableWithCleanup();
    return false;
  }
  return true;
}

QCoro::Task<void> RelativeMouseModel::requestNative(int generation) {
  if (!native_) co_return;
  QPointer<RelativeMouseModel> self(this);
  const bool held = co_await native_->request(self);
  if (!self) co_return;
  // Without the host's detached mouse the lock is emulated: positions become movements.
  if (generation == enableGeneration_) {
    complete();
  } else if (held && !wantOn_) {
    // The mode was turned off while the host was still detaching the mouse.
    releaseNative();
  }
}

void RelativeMouseModel::complete() {
  enabled_.set(true);
  session_.toast(QStringLiteral("rel-mouse-exit-{Cmd+G}-tip"), true);
  auto sendMarker = [](QCoro::Task<bool> sending) -> QCoro::Task<void> {
    try {
      co_await std::move(sending);
    } catch (const std::exception& error) {
      logger()->warn("[RelMouse] Failed to send enable marker: {}", error.what());
    }
  };
  const Json marker{{"relative_mouse_mode", "1"}, {"type", "move_relative"}, {"x", "0"}, {"y", "0"}};
  runLogged(sendMarker(send(marker, true, false)), "relative mouse enable marker");
}

void RelativeMouseModel::disable() {
  wantOn_ = false;
  ++enableGeneration_;
  sendDetached(disableMarker(), false, false);
  releaseNative();
  enabled_.set(false);
  resetState();
  runOnDisabled();
}

void RelativeMouseModel::disableWithCleanup() {
  wantOn_ = false;
  ++enableGeneration_;
  sendDetached(disableMarker(), false, false);
  releaseNative();
  resetState();
  enabled_.set(false);
  runOnDisabled();
}

void RelativeMouseModel::runOnDisabled() {
  if (onDisabled) onDisabled();
}

void RelativeMouseModel::releaseNative() {
  if (native_) runLogged(native_->release(this), "disableNativeRelativeMouseMode");
}

void RelativeMouseModel::resetState() {
  flushTimer_.cancel();
  if (pendingX_ != 0 || pendingY_ != 0) sendDetached(movement(pendingX_, pendingY_), true, false);
  pendingX_ = 0;
  pendingY_ = 0;
  accumulator_.reset();
  localCenter_.reset();
  lockCenter_.reset();
  regionTopLeft_.reset();
  lastPosition_.reset();
  skipNextMove_ = false;
  exitShortcutLatched_ = false;
  if (session_.setPointerInsideImage) session_.setPointerInsideImage(false);
}

QCoro::Task<bool> RelativeMouseModel::send(Json message, bool checkPermission, bool disableOnError) {
  if (checkPermission && !session_.keyboardPermission()) co_return false;
  if (session_.isViewCamera()) co_return false;
  if (session_.modify) session_.modify(message);
  QPointer<RelativeMouseModel> self(this);
  std::exception_ptr failure;
  try {
    co_await context_.platformFFI().ffiBind().sessionSendMouse(sessionId_, QString::fromStdString(message.dump()));
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  bridge::logBridgeFailure("[RelMouse] Error sending mouse message", failure);
  if (self && disableOnError && self->isEnabled()) self->disableWithCleanup();
  co_return false;
}

void RelativeMouseModel::sendDetached(Json message, bool checkPermission, bool disableOnError) {
  runLogged(send(std::move(message), checkPermission, disableOnError), "session_send_mouse");
}

void RelativeMouseModel::toggleRelativeMouseMode() {
  const std::int64_t now = context_.clock().nowMs();
  if (lastToggleMs_ && now - *lastToggleMs_ < kToggleGuardMs) return;
  lastToggleMs_ = now;
  setRelativeMouseMode(!isEnabled());
}

bool RelativeMouseModel::handleExitShortcut(int key, bool isDown, bool isRepeat, bool command) {
  if (!session_.keyboardPermission() || session_.isViewCamera()) return false;
  // The exit key's repeats and its key-up come after the mode went off and are swallowed too, as
  // its down was: the peer never saw the key go down. Other keys go on, Command's key-up among
  // them when it is let go of first, since the peer holds Command.
  if (exitShortcutLatched_ && key == Qt::Key_G) {
    if (!isDown) {
      exitShortcutLatched_ = false;
      return true;
    }
    if (isRepeat) return true;
    // A fresh down: the key-up of the exit key went elsewhere.
    exitShortcutLatched_ = false;
  }
  if (!isEnabled()) return false;
  // Only a fresh down leaves the mode: a repeat's key went down on the peer before.
  if (!isDown || isRepeat || key != Qt::Key_G || !command) return false;
  setRelativeMouseMode(false);
  exitShortcutLatched_ = true;
  return true;
}

bool RelativeMouseModel::handleKeyEvent(const QKeyEvent& event, bool /*alt*/, bool command, bool /*ctrl*/) {
  return handleExitShortcut(event.key(), event.type() == QEvent::KeyPress, event.isAutoRepeat(), command);
}

bool RelativeMouseModel::handleRawKeyEvent(const QKeyEvent& event) {
  return handleExitShortcut(event.key(), event.type() == QEvent::KeyPress, event.isAutoRepeat(),
                            commandHeld(event.modifiers()));
}

void RelativeMouseModel::onNativeDelta(int dx, int dy) {
  if (!isEnabled()) return;
  sendDetached(movement(dx, dy), true, true);
}

void RelativeMouseModel::updatePointerRegionTopLeftGlobal(QPointF windowPosition, QPointF localPosition) {
  regionTopLeft_ = windowPosition - localPosition;
}

void RelativeMouseModel::onEnterOrLeaveImage(bool entered) {
  if (!isEnabled()) return;
  session_.setPointerInsideImage(entered);
  if (entered && !holdsNativeMode() && updatePointerLockCenter()) runLogged(recenter(), "relative mouse recentre");
}

void RelativeMouseModel::onWindowBlur() {
  if (isEnabled()) session_.setPointerInsideImage(false);
}

void RelativeMouseModel::onWindowFocus() {
  if (!isEnabled()) return;
  if (holdsNativeMode()) {
    session_.setPointerInsideImage(false);
    return;
  }
  if (!imageSize_) {
    disableWithCleanup();
    return;
  }
  session_.setPointerInsideImage(false);
  updatePointerLockCenter();
}

void RelativeMouseModel::updateImageWidgetSize(QSizeF size) {
  imageSize_ = size;
  if (isEnabled()) localCenter_ = QPointF(size.width() / 2, size.height() / 2);
}

std::optional<std::string> RelativeMouseModel::computeLockCenter() {
  const std::optional<int> windowId = context_.currentWindowId();
  if (!windowId) return "the window has no id";
  std::optional<QRectF> frame;
  try {
    frame = context_.multiWindowPlugin().controller(*windowId).getFrame();
  } catch (const std::exception& error) {
    return std::string("no frame of the window: ") + error.what();
  }
  if (!frame || frame->width() <= 0 || frame->height() <= 0) return "the window has no frame";
  if (!imageSize_) return "the image size is unknown";
  localCenter_ = QPointF(imageSize_->width() / 2, imageSize_->height() / 2);
  const auto* view = context_.services().find<RefreshWrapper>();
  if (view == nullptr) {
    logger()->warn("[RelMouse] No view available for coordinate calculation");
    return "no view";
  }
  const double ratio = view->devicePixelRatioF();
  lockCenter_ = lockCenterOf(*frame, LockView{QSizeF(view->size()) * ratio, ratio}, regionTopLeft_, *localCenter_);
  return std::nullopt;
}

bool RelativeMouseModel::updatePointerLockCenter() {
  const std::optional<std::string> failure = computeLockCenter();
  if (!failure) return true;
  logger()->debug("[RelMouse] No lock centre: {}", *failure);
  if (isEnabled()) {
    disableWithCleanup();
  } else {
    localCenter_.reset();
    lockCenter_.reset();
  }
  return false;
}

QCoro::Task<void> RelativeMouseModel::recenter() {
  if (recentering_ || !isEnabled() || !session_.pointerInsideImage() || !lockCenter_) co_return;
  recentering_ = true;
  QPointer<RelativeMouseModel> self(this);
  for (int attempt = 1; attempt <= kRecenterAttempts; ++attempt) {
    if (!isEnabled() || !session_.pointerInsideImage() || !lockCenter_) break;
    const bool warped = bridge::valueOrLog(
        context_.platformFFI().ffiBind().mainSetCursorPosition(static_cast<std::int32_t>(lockCenter_->x()),
                                                               static_cast<std::int32_t>(lockCenter_->y())),
        false);
    if (warped) {
      skipNextMove_ = true;
      break;
    }
    if (attempt == kRecenterAttempts) {
      recentering_ = false;
      disableWithCleanup();
      session_.toast(QStringLiteral("rel-mouse-lock-failed-tip"), false);
      co_return;
    }
    co_await context_.clock().sleep(kRecenterRetryDelay);
    if (!self) co_return;
  }
  recentering_ = false;
}

void RelativeMouseModel::ensurePointerLockEngaged() {
  if (!isEnabled()) return;
  session_.setPointerInsideImage(true);
  if (localCenter_ && lockCenter_) return;
  const std::optional<std::string> failure = computeLockCenter();
  if (failure) {
    logger()->warn("[RelMouse] updatePointerLockCenter failed: {}", *failure);
    disableWithCleanup();
    return;
  }
  runLogged(recenter(), "relative mouse recentre");
}

bool RelativeMouseModel::handleRelativeMouseMove(QPointF localPosition) {
  if (!isEnabled()) return false;
  // The host's deltas carry the movement.
  if (holdsNativeMode()) return true;
  ensurePointerLockEngaged();
  if (!isEnabled()) return true;
  if (skipNextMove_) {
    // The jump that the warp caused is no movement of the user's.
    skipNextMove_ = false;
    lastPosition_ = localPosition;
    return true;
  }
  const std::optional<QPointF> last = lastPosition_;
  lastPosition_ = localPosition;
  if (!last) return true;
  const QPointF delta = localPosition - *last;
  if (delta.x() == 0 && delta.y() == 0) return true;
  queueMovement(delta.x(), delta.y());
  return true;
}

void RelativeMouseModel::queueMovement(double dx, double dy) {
  const std::optional<RelativeMouseDelta> whole = accumulator_.add(dx, dy);
  if (!whole) return;
  pendingX_ += whole->x;
  pendingY_ += whole->y;
  if (flushTimer_.isActive()) return;
  QPointer<RelativeMouseModel> self(this);
  flushTimer_.start(kFlushDelay, [self] {
    if (self) runLogged(self->flush(), "relative mouse flush");
  });
}

QCoro::Task<void> RelativeMouseModel::flush() {
  const int dx = pendingX_;
  const int dy = pendingY_;
  pendingX_ = 0;
  pendingY_ = 0;
  if (dx == 0 && dy == 0) co_return;
  QPointer<RelativeMouseModel> self(this);
  const bool sent = co_await send(movement(dx, dy), true, true);
  if (!self || !sent || !lastPosition_ || !imageSize_) co_return;
  if (isNearEdge(*lastPosition_, *imageSize_)) co_await recenter();
}

namespace {

// The button message of a derived event map; none for other types and unnamed bits.
std::optional<Json> buttonMessage(const Json& eventMap) {
  const auto type = eventMap.find("type");
  if (type == eventMap.end() || !type->is_string()) return std::nullopt;
  std::string sentType;
  if (type->get<std::string>() == "mousedown") {
    sentType = "down";
  } else if (type->get<std::string>() == "mouseup") {
    sentType = "up";
  } else {
    return std::nullopt;
  }
  const auto bits = eventMap.find("buttons");
  const QString name =
      bits != eventMap.end() && bits->is_number_integer() ? relativeButtonName(bits->get<std::int64_t>()) : QString();
  if (name.isEmpty()) return std::nullopt;
  Json message;
  message["type"] = sentType;
  message["buttons"] = name.toStdString();
  return message;
}

}  // namespace

QCoro::Task<void> RelativeMouseModel::sendRelativeMouseButton(Json eventMap) {
  if (!isEnabled()) co_return;
  ensurePointerLockEngaged();
  std::optional<Json> message = buttonMessage(eventMap);
  if (!message) co_return;
  co_await send(std::move(*message), true, true);
}

void RelativeMouseModel::dispose() {
  if (disposed_) return;
  disposed_ = true;
  wantOn_ = false;
  ++enableGeneration_;
  sendDetached(disableMarker(), false, false);
  releaseNative();
  resetState();
  imageSize_.reset();
  lastToggleMs_.reset();
  enabled_.set(false);
  runOnDisabled();
  onDisabled = nullptr;
}

}  // namespace marovane::ui
