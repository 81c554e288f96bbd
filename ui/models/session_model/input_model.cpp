#include "models/session_model/input_model.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "common/options/option_helpers.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

InputModel::InputModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {
  auto ffi = parent_.lock();
  std::weak_ptr<FFI> weak = parent_;
  RelativeMouseModel::Session session;
  session.keyboardPermission = [weak] {
    auto ffi = weak.lock();
    return ffi && ffi->ffiModel().keyboard();
  };
  session.isViewCamera = [weak] {
    auto ffi = weak.lock();
    return !ffi || ffi->connType == ConnType::viewCamera;
  };
  session.peerVersion = [weak] {
    auto ffi = weak.lock();
    return ffi ? ffi->ffiModel().pi().version : QString();
  };
  session.peerPlatform = [weak] {
    auto ffi = weak.lock();
    return ffi ? ffi->ffiModel().pi().platform : QString();
  };
  session.versionCmp = [weak](const QString& a, const QString& b) -> std::int64_t {
    auto ffi = weak.lock();
    return ffi ? OptionHelpers(ffi->bridge()).versionCmp(a, b) : -1;
  };
  // The held modifier keys join the message once the keyboard side tracks them.
  session.modify = [](nlohmann::ordered_json&) {};
  session.pointerInsideImage = [this] { return pointerInsideImage_; };
  session.setPointerInsideImage = [this](bool inside) { pointerInsideImage_ = inside; };
  session.toast = [weak](const QString& key, bool centred) {
    auto ffi = weak.lock();
    if (!ffi) return;
    OverlayDialogManager& dialogs = ffi->dialogManager();
    const ToastAlignment alignment = centred ? ToastAlignment{0.0, 0.0} : ToastAlignment{};
    showToast(dialogs.overlay(), dialogs.services().translate(key), ffi->context().clock(), alignment);
  };
  relativeMouse_ = std::make_unique<RelativeMouseModel>(ffi->context(), ffi->sessionId(), std::move(session));
  StateGlobal* state = &ffi->context().stateGlobal();
  relativeModeWatch_ = QObject::connect(&relativeMouse_->enabled(), &ObservableFlag::changed, state, [weak, state](bool on) {
    auto ffi = weak.lock();
    if (ffi && !ffi->id.isEmpty()) state->setRelativeMouseMode(ffi->id, on);
  });
}

InputModel::~InputModel() { QObject::disconnect(relativeModeWatch_); }

void InputModel::updateTrackpadSpeed() {
  std::weak_ptr<FFI> weak = parent_;
  auto read = [](std::weak_ptr<FFI> weak, InputModel* self) -> QCoro::Task<void> {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    QCoro::Task<std::optional<std::int32_t>> call = ffi->bridge().sessionGetTrackpadSpeed(ffi->sessionId());
    std::optional<std::int32_t> speed = co_await awaitOrLog(std::move(call), std::optional<std::int32_t>(),
                                                            "session_get_trackpad_speed");
    if (weak.expired() || !speed) co_return;
    self->trackpadSpeed_ = *speed;
  };
  runLogged(read(weak, this), "updateTrackpadSpeed");
}

QCoro::Task<void> InputModel::updateKeyboardMode() { co_return; }

void InputModel::resetModifiers() {}

void InputModel::enterOrLeave(bool enter) {
  auto ffi = parent_.lock();
  if (!ffi) return;
  pointerInsideImage_ = enter;
  if (!enter) resetModifiers();
  relativeMouse_->onEnterOrLeaveImage(enter);
  bridge::MarovaneImpl& impl = ffi->bridge();
  const QString source = ffi->context().stateGlobal().getInputSource(impl);
  if (source != QLatin1String("Input source 2")) logIfFailed(impl.sessionEnterOrLeave(ffi->sessionId(), enter));
  if (enter) runLogged(impl.setCurSessionId(ffi->sessionId()), "set_cur_session_id");
}

void InputModel::moveMouse(double x, double y) {
  auto ffi = parent_.lock();
  if (!ffi || !ffi->ffiModel().keyboard() || ffi->connType == ConnType::viewCamera) return;
  const nlohmann::ordered_json message{{"x", std::to_string(static_cast<long long>(x))},
                                       {"y", std::to_string(static_cast<long long>(y))}};
  runLogged(ffi->bridge().sessionSendMouse(ffi->sessionId(), QString::fromStdString(message.dump())),
            "session_send_mouse");
}

void InputModel::updateImageWidgetSize(QSizeF size) {
  imageWidgetSize_ = size;
  relativeMouse_->updateImageWidgetSize(size);
}

void InputModel::onWindowFocus() { relativeMouse_->onWindowFocus(); }

void InputModel::onWindowBlur() { relativeMouse_->onWindowBlur(); }

bool InputModel::relativeMouseMode() const { return relativeMouse_->isEnabled(); }

bool InputModel::isRelativeMouseModeSupported() const { return relativeMouse_->isSupported(); }

bool InputModel::setRelativeMouseMode(bool on) { return relativeMouse_->setRelativeMouseMode(on); }

void InputModel::toggleRelativeMouseMode() { relativeMouse_->toggleRelativeMouseMode(); }

void InputModel::updatePointerLockCenter() { relativeMouse_->updatePointerLockCenter(); }

void InputModel::setPointerLockCenterCancel(std::function<void()> cancel) {
  cancelPointerLockCenter_ = std::move(cancel);
  relativeMouse_->onDisabled = [this] {
    if (cancelPointerLockCenter_) cancelPointerLockCenter_();
  };
}

void InputModel::exitRelativeMouseModeWithKeyRelease() {
  if (!relativeMouse_->isEnabled()) return;
  auto ffi = parent_.lock();
  if (ffi) {
    for (const char* key : {"Control_L", "Control_R", "Alt_L", "Alt_R", "Shift_L", "Shift_R", "Meta_L", "Meta_R"}) {
      runLogged(ffi->bridge().sessionInputKey(ffi->sessionId(), QString::fromLatin1(key), false, false, false, false,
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
  auto ffi = parent_.lock();
  if (ffi && !ffi->id.isEmpty()) ffi->context().stateGlobal().removeRelativeMouseMode(ffi->id);
}

}  // namespace marovane::ui
