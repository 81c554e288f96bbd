#include "desktop/widgets/remote_toolbar/toolbar_drag.h"

#include <algorithm>

#include "desktop/widgets/remote_toolbar/toolbar_docking.h"
#include "desktop/widgets/remote_toolbar/toolbar_geometry.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

ToolbarDragTracker::ToolbarDragTracker(ToolbarDocking& docking, bool multiEdge)
    : docking_(docking), multiEdge_(multiEdge) {}

void ToolbarDragTracker::readBounds() {
  auto f = docking_.ffi();
  if (!f) return;
  auto& bridge = f->bridge();
  auto read = [&](const char* key, double fallback) -> std::optional<double> {
    auto stored = bridge.mainGetLocalOption(QString::fromLatin1(key));
    auto value = parseFraction(stored ? std::optional<QString>(*stored) : std::nullopt);
    // Missing, unreadable, NaN or infinite: the default is written back; crossed bounds stay.
    if (!value)
      bridge::runLogged(bridge.mainSetLocalOption(QString::fromLatin1(key), fractionText(fallback)),
                        "main_set_local_option");
    return value;
  };
  const auto left = read(toolbar_keys::kDragLeft, 0.0);
  const auto right = read(toolbar_keys::kDragRight, 1.0);
  std::tie(left_, right_) = usableDragBounds(left, right);
}

void ToolbarDragTracker::start(QSizeF view) {
  docking_.markToolbarDragEpoch();
  if (pointerDown_) ensureGrabOffset(*pointerDown_, view);
  docking_.setDragging(true);
  docking_.setPreview(docking_.edge(), docking_.fraction());
}

void ToolbarDragTracker::ensureGrabOffset(QPointF pointer, QSizeF view) {
  if (grabOffset_) return;
  const ToolbarEdge edge = docking_.edge();
  startSize_ = toolbarSizeForEdge(edge, docking_.toolbarSize());
  grabOffset_ = pointer - toolbarOffsetForEdge(edge, view, *startSize_, docking_.fraction());
  grabDistance_ = isHorizontalEdge(edge) ? grabOffset_->x() : grabOffset_->y();
}

double ToolbarDragTracker::dragGrabOffsetForEdge(ToolbarEdge edge, QSizeF size) const {
  const double extent = isHorizontalEdge(edge) ? size.width() : size.height();
  return std::clamp(grabDistance_.value_or(0.0), 0.0, std::max(0.0, extent));
}

void ToolbarDragTracker::update(QPointF pointer, QSizeF view) {
  ensureGrabOffset(pointer, view);
  const ToolbarEdge current = docking_.previewEdge().value_or(docking_.edge());
  const ToolbarEdge edge = multiEdge_ ? nearestToolbarEdge(pointer, view, current) : docking_.edge();
  const QSizeF size = toolbarSizeForEdge(edge, startSize_);
  const double grab = dragGrabOffsetForEdge(edge, size);
  double fraction;
  if (isHorizontalEdge(edge)) {
    fraction = fractionForAlignedDrag(pointer.x(), grab, left_, view.width(), right_, size.width());
  } else {
    const auto [low, high] = fractionBoundsForEdge(edge, left_, right_);
    fraction = fractionForAlignedDrag(pointer.y(), grab, low, view.height(), high, size.height());
  }
  docking_.setPreview(edge, fraction);
}

void ToolbarDragTracker::resetDragTracking() {
  pointerDown_.reset();
  grabOffset_.reset();
  grabDistance_.reset();
  startSize_.reset();
}

void ToolbarDragTracker::commit() {
  const auto edge = docking_.previewEdge();
  const auto fraction = docking_.previewFraction();
  docking_.setPreview(std::nullopt, std::nullopt);
  docking_.setDragging(false);
  docking_.markToolbarDragEpoch();
  resetDragTracking();
  docking_.syncDockingOptionsAfterDragIfNeeded();
  if (!edge || !fraction) return;
  docking_.setPlacement(*edge, *fraction);
  toolbarDockingOptionsBySession(docking_.context()).cache(*edge, multiEdge_, docking_.sessionKey(), *fraction);
  auto f = docking_.ffi();
  if (!f) return;
  auto& bridge = f->bridge();
  const auto session = f->sessionId();
  const QString text = fractionText(*fraction);
  bridge::runLogged(bridge.sessionPeerOption(session, QString::fromLatin1(toolbar_keys::kEdge), toolbarEdgeName(*edge)),
                    "session_peer_option");
  bridge::runLogged(bridge.sessionPeerOption(session, QString::fromLatin1(toolbar_keys::kFrac), text),
                    "session_peer_option");
  if (!multiEdge_)
    bridge::runLogged(bridge.sessionPeerOption(session, QString::fromLatin1(toolbar_keys::kDragX), text),
                      "session_peer_option");
}

}  // namespace marovane::ui
