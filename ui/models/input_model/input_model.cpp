#include "models/input_model/input_model.h"

#include <QKeyEvent>

#include "base/clock_timer.h"
#include "common/options/option_helpers.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/canvas_model/canvas_model.h"
#include "models/local_shortcuts/local_shortcut_dispatcher.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;

InputModel::InputModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {
  auto owner = parent_.lock();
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
  session.modify = [this](nlohmann::ordered_json& message) { modify(message); };
  session.pointerInsideImage = [this] { return pointerInsideImage_; };
  session.setPointerInsideImage = [this](bool inside) { pointerInsideImage_ = inside; };
  session.toast = [weak](const QString& key, bool centred) {
    auto ffi = weak.lock();
    if (!ffi) return;
    OverlayDialogManager& dialogs = ffi->dialogManager();
    const ToastAlignment alignment = centred ? ToastAlignment{0.0, 0.0} : ToastAlignment{};
    showToast(dialogs.overlay(), dialogs.services().translate(key), ffi->context().clock(), alignment);
  };
  relativeMouse_ = std::make_unique<RelativeMouseModel>(owner->context(), owner->sessionId(), std::move(session));
  StateGlobal* state = &owner->context().stateGlobal();
  relativeModeWatch_ = QObject::connect(&relativeMouse_->enabled(), &ObservableFlag::changed, state, [weak, state](bool on) {
    auto ffi = weak.lock();
    if (ffi && !ffi->id.isEmpty()) state->setRelativeMouseMode(ffi->id, on);
  });
}

InputModel::~InputModel() { QObject::disconnect(relativeModeWatch_); }


std::optional<QString> InputModel::peerPlatform() const {
  auto owner = ffi();
  if (!owner) return std::nullopt;
  return owner->ffiModel().pi().platform;
}

QString InputModel::peerVersion() const {
  auto owner = ffi();
  return owner ? owner->ffiModel().pi().version : QString();
}

bool InputModel::keyboardPerm() const {
  auto owner = ffi();
  return owner && owner->ffiModel().keyboard();
}

bool InputModel::isViewOnly() const {
  auto owner = ffi();
  return owner && owner->ffiModel().viewOnly();
}

bool InputModel::showMyCursor() const {
  auto owner = ffi();
  return owner && owner->ffiModel().showMyCursor();
}

bool InputModel::isCamera() const {
  auto owner = ffi();
  return owner && owner->connType == ConnType::viewCamera;
}

bool InputModel::useEdgeScroll() const {
  auto owner = ffi();
  return owner && owner->canvasModel().scrollStyle() == ScrollStyle::scrolledge;
}

nlohmann::ordered_json& InputModel::modify(nlohmann::ordered_json& message) const {
  if (ctrl) message["ctrl"] = "true";
  if (shift) message["shift"] = "true";
  if (alt) message["alt"] = "true";
  if (command) message["command"] = "true";
  return message;
}

void InputModel::sendMouseMessage(FFI& ffi, const nlohmann::ordered_json& message) {
  runLogged(ffi.bridge().sessionSendMouse(ffi.sessionId(), QString::fromStdString(message.dump())),
            "session_send_mouse");
}

void InputModel::sendPointerMessage(FFI& ffi, const nlohmann::ordered_json& message) {
  runLogged(ffi.bridge().sessionSendPointer(ffi.sessionId(), QString::fromStdString(message.dump())),
            "session_send_pointer");
}

QCoro::Task<void> InputModel::tapHidKey(int usbHid) {
  std::weak_ptr<FFI> weak = parent_;
  newKeyboardMode(QStringLiteral("ui_key"), usbHid, true);
  auto owner = weak.lock();
  if (!owner) co_return;
  UiClock clock = owner->context().clock();
  owner.reset();
  co_await clock.sleep(std::chrono::milliseconds(100));
  if (weak.expired()) co_return;
  newKeyboardMode(QStringLiteral("ui_key"), usbHid, false);
}

void InputModel::updateTrackpadSpeed() { runLogged(loadTrackpadSpeed(), "updateTrackpadSpeed"); }

QCoro::Task<void> InputModel::loadTrackpadSpeed() {
  auto read = [](std::weak_ptr<FFI> weak, InputModel* self) -> QCoro::Task<void> {
    auto ffi = weak.lock();
    if (!ffi) co_return;
    QCoro::Task<std::optional<std::int32_t>> call = ffi->bridge().sessionGetTrackpadSpeed(ffi->sessionId());
    ffi.reset();
    std::optional<std::int32_t> speed = co_await awaitOrLog(std::move(call), std::optional<std::int32_t>(),
                                                            "session_get_trackpad_speed");
    if (weak.expired()) co_return;
    int value = speed.value_or(100);
    if (value < 10 || value > 1000) value = 100;
    self->trackpadSpeed_ = value;
    self->trackpadSpeedFactor_ = value / 100.0;
  };
  return read(parent_, this);
}

void InputModel::updateImageWidgetSize(QSizeF size) {
  imageWidgetSize_ = size;
  relativeMouse_->updateImageWidgetSize(size);
}

ClockTimer& InputModel::flingTimer() {
  if (!flingTimer_) {
    auto owner = ffi();
    flingTimer_ = std::make_unique<ClockTimer>(owner ? owner->context().clock() : UiClock::system());
  }
  return *flingTimer_;
}

}  // namespace marovane::ui
