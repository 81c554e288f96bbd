// The pointer side of the input model: the pointer region's handlers, the event maps and the
// mapping of window points onto the peer's displays.

#include <QTimer>
#include <cmath>
#include <utility>

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"
#include "models/canvas_model/canvas_model.h"
#include "models/cursor_model/cursor_model.h"
#include "models/input_model/input_model.h"
#include "models/input_model/pointer_mapping.h"
#include "models/session_model/ffi.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::input_model"); }

QString pointerKindName(PointerDeviceKind kind) {
  switch (kind) {
    case PointerDeviceKind::mouse:
      return QStringLiteral("PointerDeviceKind.mouse");
    case PointerDeviceKind::touch:
      return QStringLiteral("PointerDeviceKind.touch");
    case PointerDeviceKind::stylus:
      return QStringLiteral("PointerDeviceKind.stylus");
    case PointerDeviceKind::invertedStylus:
      return QStringLiteral("PointerDeviceKind.invertedStylus");
    case PointerDeviceKind::trackpad:
      return QStringLiteral("PointerDeviceKind.trackpad");
    case PointerDeviceKind::unknown:
      break;
  }
  return QStringLiteral("PointerDeviceKind.unknown");
}

}  // namespace

bool InputModel::dropsPointerEvent(bool hover) const {
  if (isViewOnly() && !showMyCursor()) return true;
  return !hover && isCamera();
}

void InputModel::onPointHoverImage(const PointerEvent& event) {
  stopFling_ = true;
  if (dropsPointerEvent(true)) return;
  if (event.device != PointerDeviceKind::mouse) return;
  if (relativeMouseMode()) updateRelativePointerRegion(event.position - event.localPosition);
  isPhysicalMouse.set(true);
  moveOrHover(event);
}

void InputModel::moveOrHover(const PointerEvent& event) {
  if (handleRelativeMouseMove(event.localPosition)) return;
  handleMouse(getEventMap(event.buttons, QStringLiteral("mousemove")), event.position,
              MouseMapOptions{.edgeScroll = useEdgeScroll()});
}

void InputModel::onPointDownImage(const PointerEvent& event) {
  stopFling_ = true;
  fetchPending_ = true;
  otherWindowCoords_.clear();
  currentWindowFrame_.reset();
  if (dropsPointerEvent(false)) return;
  logger()->debug("onPointDownImage {}", pointerKindName(event.device).toStdString());
  if (event.device == PointerDeviceKind::mouse) isPhysicalMouse.set(true);
  if (relativeMouseMode()) updateRelativePointerRegion(event.position - event.localPosition);
  if (event.device != PointerDeviceKind::mouse) {
    isPhysicalMouse.set(false);
    return;
  }
  const MouseEventMap map = getEventMap(event.buttons, QStringLiteral("mousedown"));
  if (relativeMouseMode()) {
    sendRelativeMouseButton(map);
    return;
  }
  handleMouse(map, event.position);
}

void InputModel::onPointMoveImage(const PointerEvent& event) {
  if (dropsPointerEvent(false)) return;
  if (event.device != PointerDeviceKind::mouse) return;
  if (relativeMouseMode()) updateRelativePointerRegion(event.position - event.localPosition);
  if (fetchPending_) {
    fetchPending_ = false;
    // The drag context is fetched on the next turn of the loop, off the move's own path.
    std::weak_ptr<FFI> weak = parent_;
    QTimer::singleShot(0, [weak, this] {
      auto fetch = [](std::weak_ptr<FFI> weak, InputModel* self) -> QCoro::Task<void> {
        auto owner = weak.lock();
        if (!owner) co_return;
        WindowContext& context = owner->context();
        owner.reset();
        std::vector<RemoteWindowCoords> coords;
        std::optional<QRectF> frame = co_await fillRemoteCoordsAndGetCurFrame(context, coords);
        if (weak.expired()) co_return;
        self->otherWindowCoords_ = std::move(coords);
        self->currentWindowFrame_ = frame;
      };
      runLogged(fetch(weak, this), "fillRemoteCoordsAndGetCurFrame");
    });
  }
  if (!isPhysicalMouse.value()) return;
  moveOrHover(event);
}

void InputModel::onPointUpImage(const PointerEvent& event) {
  fetchPending_ = false;
  if (dropsPointerEvent(false)) return;
  if (relativeMouseMode()) updateRelativePointerRegion(event.position - event.localPosition);
  if (event.device != PointerDeviceKind::mouse || !isPhysicalMouse.value()) return;
  const MouseEventMap map = getEventMap(event.buttons, QStringLiteral("mouseup"));
  if (relativeMouseMode()) {
    sendRelativeMouseButton(map);
    return;
  }
  handleMouse(map, event.position);
}

void InputModel::onPointerSignalImage(const PointerEvent& event) {
  if (isViewOnly() || isCamera()) return;
  if (event.kind != PointerEventKind::scroll) return;
  auto owner = ffi();
  if (!owner) return;
  const auto [x, y] = wheelStepsOf(event.scrollDelta);
  const nlohmann::ordered_json message{
      {"type", "wheel"}, {"x", std::to_string(x)}, {"y", std::to_string(y)}};
  sendMouseMessage(*owner, message);
}

MouseEventMap InputModel::getEventMap(int buttons, const QString& type) {
  MouseEventMap map{0, type};
  const bool resetAfter = type == QLatin1String("mouseup") && buttons == lastButtons_;
  if (type == QLatin1String("mousemove")) {
    if (buttons != lastButtons_) {
      const int d = buttons - lastButtons_;
      map.type = d <= 0 ? QStringLiteral("mouseup") : QStringLiteral("mousedown");
      map.buttons = d <= 0 ? -d : d;
    } else {
      map.buttons = lastButtons_;
    }
  } else {
    map.buttons = buttons != 0 ? buttons : lastButtons_;
  }
  lastButtons_ = resetAfter ? 0 : buttons;
  if (relativeMouseMode() && map.type == QLatin1String("mouseup")) pressedButtonsMask_ &= ~map.buttons;
  return map;
}

std::optional<nlohmann::ordered_json> InputModel::handleMouse(const MouseEventMap& map, QPointF position,
                                                              MouseMapOptions options) {
  std::optional<nlohmann::ordered_json> message = processEventToPeer(map, position, options);
  if (!message) return std::nullopt;
  auto owner = ffi();
  if (!owner) return std::nullopt;
  modify(*message);
  sendMouseMessage(*owner, *message);
  return message;
}

std::optional<nlohmann::ordered_json> InputModel::processEventToPeer(const MouseEventMap& map, QPointF position,
                                                                     MouseMapOptions options) {
  if (isCamera()) return std::nullopt;
  const int bits = map.buttons;
  const bool pendingRelease = map.type == QLatin1String("mouseup") && !buttonNameOf(bits).isEmpty() &&
                              (bits & pressedButtonsMask_) != 0;
  const double x = position.x();
  const double y = std::max(0.0, position.y());
  if (checkPeerControlProtected(x, y) && !pendingRelease) return std::nullopt;
  QString type;
  if (map.type == QLatin1String("mousedown")) {
    type = QStringLiteral("down");
  } else if (map.type == QLatin1String("mouseup")) {
    // An up of no button at all: no press came since the last up, or the buttons were let go of
    // on the peer already (the window had lost the focus). There is nothing to release.
    if (bits == 0) return std::nullopt;
    type = QStringLiteral("up");
  } else if (map.type == QLatin1String("mousemove")) {
    movedSinceEnter_ = true;
  } else {
    return std::nullopt;
  }
  // The peer gets the pointer's place before the first press since it entered.
  if (type == QLatin1String("down") && !movedSinceEnter_) {
    lastLocalPosition_ = QPointF(x, y);
    refreshMousePos();
  }
  const bool isMove = type.isEmpty();
  const std::optional<QPointF> remote =
      handlePointerDevicePos(QStringLiteral("mouse"), isMove, type, x, y,
                             PointerPosOptions{.buttons = bits,
                                               .edgeScroll = options.edgeScroll,
                                               .moveCanvas = options.moveCanvas,
                                               .onExit = options.onExit});
  // A button whose down went out goes up wherever it is released (off the displays, in the
  // margin, out of the window): the peer would hold it down otherwise. An up carries no place.
  if (!remote && !pendingRelease) return std::nullopt;
  if (pendingRelease) pressedButtonsMask_ &= ~bits;
  nlohmann::ordered_json message;
  const QString name = buttonNameOf(bits);
  message["buttons"] = name.toStdString();
  message["type"] = type.toStdString();
  if (isMove) {
    message["x"] = std::to_string(static_cast<long long>(remote->x()));
    message["y"] = std::to_string(static_cast<long long>(remote->y()));
  } else {
    message["x"] = "0";
    message["y"] = "0";
  }
  if (type == QLatin1String("down") && !name.isEmpty()) pressedButtonsMask_ |= bits;
  return message;
}

void InputModel::refreshMousePos() {
  // No pointer has been over the image yet: the origin is no place of it, and a move there would
  // scroll the canvas away from its centre.
  if (!hasLocalPosition_) return;
  handleMouse(MouseEventMap{0, QStringLiteral("mousemove")}, lastLocalPosition_,
              MouseMapOptions{.edgeScroll = useEdgeScroll()});
}

void InputModel::releasePressedButtons() {
  const int pressed = std::exchange(pressedButtonsMask_, 0);
  // The next pointer event starts afresh: a button still held then goes down again.
  lastButtons_ = 0;
  fetchPending_ = false;
  auto owner = ffi();
  if (!owner || pressed == 0) return;
  for (int bit = pointer_buttons::left; bit <= pointer_buttons::forward; bit <<= 1) {
    if ((pressed & bit) == 0) continue;
    nlohmann::ordered_json message{{"buttons", buttonNameOf(bit).toStdString()}, {"type", "up"}, {"x", "0"}, {"y", "0"}};
    modify(message);
    sendMouseMessage(*owner, message);
  }
}

void InputModel::tryMoveEdgeOnExit(QPointF position) {
  handleMouse(MouseEventMap{0, QStringLiteral("mousemove")}, position, MouseMapOptions{.onExit = true});
}

std::optional<QPointF> InputModel::handlePointerDevicePos(const QString& kind, bool isMove, const QString& evtType,
                                                          double x, double y, PointerPosOptions options) {
  auto owner = ffi();
  if (!owner) return std::nullopt;
  CanvasModel& canvas = owner->canvasModel();
  CanvasCoords coords = canvasCoordsOf(canvas);
  std::optional<QRectF> rect = owner->ffiModel().rect();
  // A drag that left this window lands on another window of the same peer.
  if (isMove && !otherWindowCoords_.empty() && currentWindowFrame_ &&
      (x < 0 || x > currentWindowFrame_->width() || y < 0 || y > currentWindowFrame_->height())) {
    if (const RemoteWindowCoords* hit = findRemoteCoords(otherWindowCoords_, x, y)) {
      coords = hit->canvas;
      rect = hit->remoteRect;
      x -= hit->relativeOffset.x();
      y -= hit->relativeOffset.y();
      isMove = false;
    }
  }
  x -= canvas.leftToEdge();
  y -= canvas.topToEdge();
  if (isMove) {
    if (options.edgeScroll) {
      runLogged(canvas.edgeScrollMouse(x, y), "edgeScrollMouse");
    } else if (options.moveCanvas) {
      canvas.moveDesktopMouse(x, y);
    }
    canvas.updateLocalCursor();
  }
  if (!rect) return std::nullopt;
  RemoteMapping mapping;
  mapping.rect = *rect;
  mapping.canvas = coords;
  mapping.peerPlatform = owner->ffiModel().pi().platform;
  mapping.kind = kind;
  mapping.evtType = evtType;
  mapping.buttons = options.buttons;
  mapping.onExit = options.onExit;
  return remotePointOf(mapping, x, y);
}

bool InputModel::checkPeerControlProtected(double x, double y) {
  if (isViewOnly() && showMyCursor()) return false;
  auto owner = ffi();
  if (!owner) return true;
  CursorModel& cursor = owner->cursorModel();
  bool refused = false;
  if (cursor.isPeerControlProtected()) {
    refused = true;
  } else if (!cursor.gotMouseControl()) {
    // After the peer's own moves only a real jump takes the control back, not a jiggle.
    if (std::abs(x - lastLocalPosition_.x()) <= 12 && std::abs(y - lastLocalPosition_.y()) <= 12) {
      refused = true;
    } else {
      cursor.setGotMouseControl(true);
    }
  }
  lastLocalPosition_ = QPointF(x, y);
  hasLocalPosition_ = true;
  return refused;
}

QCoro::Task<std::optional<QRectF>> InputModel::fillRemoteCoordsAndGetCurFrame(WindowContext& context,
                                                                              std::vector<RemoteWindowCoords>& coords) {
  std::vector<RemoteWindowCoords> others = co_await context.multiWindowManager().getOtherRemoteWindowCoordsFromMain();
  const int windowId = context.currentWindowId().value_or(0);
  std::optional<QRectF> frame;
  try {
    frame = context.multiWindowPlugin().controller(windowId).getFrame();
  } catch (const MultiWindowError&) {
    frame.reset();
  }
  if (!frame) {
    logger()->debug("Failed to get frame of window {}, it may be hidden", windowId);
    co_return std::nullopt;
  }
  for (RemoteWindowCoords& entry : others) {
    entry.relativeOffset = entry.windowRect.topLeft() - frame->topLeft();
    coords.push_back(std::move(entry));
  }
  co_return frame;
}

}  // namespace marovane::ui
