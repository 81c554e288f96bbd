// Synthetic clicks and moves for touch gestures, the remote cursor and the mobile buttons.

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/input_model/input_model.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

QCoro::Task<void> InputModel::sendMouse(QString type, MouseButtons button) {
  auto owner = ffi();
  if (!owner || !keyboardPerm() || isCamera()) co_return;
  nlohmann::ordered_json message{{"type", type.toStdString()}, {"buttons", mouseButtonName(button).toStdString()}};
  modify(message);
  QCoro::Task<void> call = owner->bridge().sessionSendMouse(owner->sessionId(), QString::fromStdString(message.dump()));
  owner.reset();
  co_await bridge::awaitOrLog(std::move(call), "session_send_mouse");
}

QCoro::Task<void> InputModel::tap(MouseButtons button) {
  std::weak_ptr<FFI> weak = parent_;
  co_await tapDown(button);
  if (weak.expired()) co_return;
  co_await tapUp(button);
}

void InputModel::moveMouse(double x, double y) {
  auto owner = ffi();
  if (!owner || !keyboardPerm() || isCamera()) return;
  nlohmann::ordered_json message{{"x", std::to_string(static_cast<long long>(x))},
                                 {"y", std::to_string(static_cast<long long>(y))}};
  modify(message);
  sendMouseMessage(*owner, message);
}

}  // namespace marovane::ui
