// Touch messages, the touch scroll, the mobile navigation buttons and hardware keys, and the
// relative moves of a touch drag.

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/input_model/input_model.h"
#include "models/input_model/pointer_event_to_core.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// USB HID usages of the hardware keys.
constexpr int kHidPower = 102;
constexpr int kHidVolumeUp = 128;
constexpr int kHidVolumeDown = 129;

}  // namespace

void InputModel::handlePointerEvent(const QString& type, QPointF offset) {
  if (checkPeerControlProtected(offset.x(), offset.y())) return;
  long long x = 0;
  long long y = 0;
  if (type == QLatin1String("pan_update")) {
    x = static_cast<long long>(offset.x());
    y = static_cast<long long>(offset.y());
  } else {
    const std::optional<QPointF> remote =
        handlePointerDevicePos(QStringLiteral("touch"), true, type, offset.x(), offset.y());
    if (!remote) return;
    x = static_cast<long long>(remote->x());
    y = static_cast<long long>(remote->y());
  }
  auto owner = ffi();
  if (!owner || isCamera()) return;
  nlohmann::ordered_json message = PointerEventToCore::pan(type.toStdString(), x, y).toJson();
  modify(message);
  sendPointerMessage(*owner, message);
}

QCoro::Task<void> InputModel::scroll(int amount) {
  auto owner = ffi();
  // A peer that withdrew control gets no wheel from a touch drag either.
  if (!owner || isCamera() || !keyboardPerm()) co_return;
  nlohmann::ordered_json message{
      {"id", owner->peerId().toStdString()}, {"type", "wheel"}, {"y", std::to_string(amount)}};
  modify(message);
  QCoro::Task<void> call = owner->bridge().sessionSendMouse(owner->sessionId(), QString::fromStdString(message.dump()));
  owner.reset();
  co_await bridge::awaitOrLog(std::move(call), "session_send_mouse");
}

QCoro::Task<void> InputModel::onMobileHome() { co_await tap(MouseButtons::wheel); }

QCoro::Task<void> InputModel::onMobileBack() {
  auto owner = ffi();
  if (!owner) co_return;
  const QString version = owner->ffiModel().pi().version;
  // Peers before 1.3.8 know no back button: a right click goes back there.
  const bool old = OptionHelpers(owner->bridge()).versionCmp(version, QStringLiteral("1.3.8")) < 0;
  owner.reset();
  co_await tap(old ? MouseButtons::right : MouseButtons::back);
}

QCoro::Task<void> InputModel::onMobileApps() {
  std::weak_ptr<FFI> weak = parent_;
  auto owner = ffi();
  if (!owner) co_return;
  UiClock clock = owner->context().clock();
  owner.reset();
  bridge::runLogged(sendMouse(QStringLiteral("down"), MouseButtons::wheel), "onMobileApps");
  co_await clock.sleep(std::chrono::milliseconds(500));
  if (weak.expired()) co_return;
  co_await sendMouse(QStringLiteral("up"), MouseButtons::wheel);
}

// The hardware keys need the keyboard permission and a desktop session like the buttons do.
QCoro::Task<void> InputModel::onMobilePower() {
  if (!keyboardPerm() || isCamera()) co_return;
  co_await tapHidKey(kHidPower);
}

QCoro::Task<void> InputModel::onMobileVolumeUp() {
  if (!keyboardPerm() || isCamera()) co_return;
  co_await tapHidKey(kHidVolumeUp);
}

QCoro::Task<void> InputModel::onMobileVolumeDown() {
  if (!keyboardPerm() || isCamera()) co_return;
  co_await tapHidKey(kHidVolumeDown);
}

QCoro::Task<void> InputModel::sendMobileRelativeMouseMove(double dx, double dy) {
  if (!keyboardPerm() || isCamera() || !isRelativeMouseModeSupported() || !relativeMouseMode()) co_return;
  mobileRelativeRemainder_ += QPointF(dx, dy);
  const auto ix = static_cast<long long>(mobileRelativeRemainder_.x());
  const auto iy = static_cast<long long>(mobileRelativeRemainder_.y());
  mobileRelativeRemainder_ -= QPointF(static_cast<double>(ix), static_cast<double>(iy));
  if (ix == 0 && iy == 0) co_return;
  auto owner = ffi();
  if (!owner) co_return;
  nlohmann::ordered_json message{{"type", "move_relative"}, {"x", std::to_string(ix)}, {"y", std::to_string(iy)}};
  modify(message);
  QCoro::Task<void> call = owner->bridge().sessionSendMouse(owner->sessionId(), QString::fromStdString(message.dump()));
  owner.reset();
  co_await bridge::awaitOrLog(std::move(call), "session_send_mouse");
}

}  // namespace marovane::ui
