// The input model's side of relative mouse mode: what the pointer handlers and the session's life
// hand on to the session's relative-mouse model.

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/input_model/input_model.h"
#include "models/input_model/pointer_mapping.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

using bridge::runLogged;

bool InputModel::relativeMouseMode() const { return relativeMouse_->isEnabled(); }

bool InputModel::isRelativeMouseModeSupported() const { return relativeMouse_->isSupported(); }

bool InputModel::setRelativeMouseMode(bool on) { return relativeMouse_->setRelativeMouseMode(on); }

void InputModel::toggleRelativeMouseMode() { relativeMouse_->toggleRelativeMouseMode(); }

void InputModel::updatePointerLockCenter() { relativeMouse_->updatePointerLockCenter(); }

void InputModel::onWindowFocus() { relativeMouse_->onWindowFocus(); }

void InputModel::onWindowBlur() { relativeMouse_->onWindowBlur(); }

void InputModel::updateRelativePointerRegion(QPointF regionTopLeft) {
  relativeMouse_->updatePointerRegionTopLeftGlobal(regionTopLeft, QPointF());
}

bool InputModel::handleRelativeMouseMove(QPointF localPosition) {
  return relativeMouse_->handleRelativeMouseMove(localPosition);
}

void InputModel::sendRelativeMouseButton(const MouseEventMap& map) {
  // A down the relative model sends is one to let go of as well (its up clears the bits as the
  // event map is made).
  if (map.type == QLatin1String("mousedown") && !buttonNameOf(map.buttons).isEmpty() && relativeMouseMode() &&
      keyboardPerm() && !isCamera()) {
    pressedButtonsMask_ |= map.buttons;
  }
  runLogged(relativeMouse_->sendRelativeMouseButton({{"buttons", map.buttons}, {"type", map.type.toStdString()}}),
            "relative mouse button");
}

void InputModel::onRelativeEnterOrLeaveImage(bool enter) { relativeMouse_->onEnterOrLeaveImage(enter); }

void InputModel::setPointerLockCenterCancel(std::function<void()> cancel) {
  cancelPointerLockCenter_ = std::move(cancel);
  relativeMouse_->onDisabled = [this] {
    if (cancelPointerLockCenter_) cancelPointerLockCenter_();
  };
}

void InputModel::exitRelativeMouseModeWithKeyRelease() {
  if (!relativeMouse_->isEnabled()) return;
  if (auto owner = parent_.lock()) {
    for (const char* key : {"Control_L", "Control_R", "Alt_L", "Alt_R", "Shift_L", "Shift_R", "Meta_L", "Meta_R"}) {
      runLogged(owner->bridge().sessionInputKey(owner->sessionId(), QString::fromLatin1(key), false, false, false, false,
                                                false, false),
                "session_input_key");
    }
  }
  resetModifiers();
  relativeMouse_->setRelativeMouseMode(false);
}

void InputModel::disposeRelativeMouseMode() {
  relativeMouse_->dispose();
  cancelPointerLockCenter_ = nullptr;
  QObject::disconnect(relativeModeWatch_);
  auto owner = parent_.lock();
  if (owner && !owner->id.isEmpty()) owner->context().stateGlobal().removeRelativeMouseMode(owner->id);
}

}  // namespace marovane::ui
