#include "models/session_model/input_model.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "common/window_context/window_context.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::logIfFailed;
using bridge::runLogged;
using bridge::valueOrLog;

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
  if (!enter) resetModifiers();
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

void InputModel::exitRelativeMouseMode() { relativeMouseMode_ = false; }

}  // namespace marovane::ui
