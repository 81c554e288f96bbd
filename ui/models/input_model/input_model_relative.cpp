// The input model's side of relative mouse mode. The relative-mouse model takes these over;
// until it does, relative mode never turns on, so the absolute path runs.

#include "models/input_model/input_model.h"

namespace marovane::ui {

void InputModel::updateRelativePointerRegion(QPointF /*regionTopLeft*/) {}

bool InputModel::handleRelativeMouseMove(QPointF /*localPosition*/) { return false; }

void InputModel::sendRelativeMouseButton(const MouseEventMap& /*map*/) {}

bool InputModel::isRelativeMouseModeSupported() const { return false; }

void InputModel::onRelativeEnterOrLeaveImage(bool /*enter*/) {}

}  // namespace marovane::ui
