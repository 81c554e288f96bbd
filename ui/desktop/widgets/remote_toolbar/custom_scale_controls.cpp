#include "desktop/widgets/remote_toolbar/custom_scale_controls.h"

#include <exception>

#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/custom_scale_track.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "utils/scale/scale.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::custom_scale"); }

constexpr std::chrono::milliseconds kStoreDelay(300);

// The session's container, or an error that ends the apply.
std::shared_ptr<FFI> sessionOrThrow(const std::weak_ptr<FFI>& session) {
  auto ffi = session.lock();
  if (!ffi) throw std::runtime_error("the session is gone");
  return ffi;
}

UiClock clockOf(const std::shared_ptr<FFI>& session) { return session->context().clock(); }

}  // namespace

QCoro::Task<bool> applyCustomScale(std::weak_ptr<FFI> session, int percent) {
  const int clamped = clampCustomScalePercent(percent);
  try {
    const bridge::SessionId id = sessionOrThrow(session)->sessionId();
    QCoro::Task<void> storing = sessionOrThrow(session)->bridge().sessionSetUiOption(
        id, QString::fromLatin1(kCustomScalePercentOption), QString::number(clamped));
    co_await std::move(storing);
    QCoro::Task<std::optional<QString>> reading = sessionOrThrow(session)->bridge().sessionGetViewStyle(id);
    const std::optional<QString> style = co_await std::move(reading);
    if (style != QStringLiteral("custom")) {
      QCoro::Task<void> switching = sessionOrThrow(session)->bridge().sessionSetViewStyle(id, QStringLiteral("custom"));
      co_await std::move(switching);
    }
    QCoro::Task<void> applying = sessionOrThrow(session)->canvasModel().updateViewStyle();
    co_await std::move(applying);
    co_return true;
  } catch (...) {
    logger()->error("[CustomScale] Apply failed: {}", bridge::errorText(std::current_exception()));
  }
  co_return false;
}

CustomScaleControls::CustomScaleControls(std::shared_ptr<FFI> session, std::function<void(int)> onChanged,
                                         std::function<void()> redraw)
    : session_(session),
      onChanged_(std::move(onChanged)),
      redraw_(std::move(redraw)),
      scaleValue_(kDefaultCustomScalePercent),
      sliderPos_(custom_scale::mapPercentToPos(kDefaultCustomScalePercent)),
      debouncer_(clockOf(session), kStoreDelay, kDefaultCustomScalePercent,
                 [this](int percent) { bridge::runLogged(applyScale(percent), "custom scale"); }) {}

CustomScaleControls::~CustomScaleControls() {
  // The menu closing right after a change must not lose it.
  if (const std::optional<int> pending = debouncer_.takePending()) {
    bridge::runLogged(applyCustomScale(session_, *pending), "custom scale");
  }
}

void CustomScaleControls::show(int percent, double pos) {
  scaleValue_ = percent;
  sliderPos_ = pos;
  if (redraw_) redraw_();
}

void CustomScaleControls::handOver(int percent) {
  changedByUser_ = true;
  if (onChanged_) onChanged_(percent);
  debouncer_.setValue(percent);
}

void CustomScaleControls::onSliderChanged(double value) {
  const double pos = custom_scale::snapNormalizedPos(value);
  const int percent = custom_scale::mapPosToPercent(pos);
  if (percent == scaleValue_ && pos == sliderPos_) return;
  show(percent, pos);
  handOver(percent);
}

void CustomScaleControls::nudgeScale(int step) {
  const int percent = clampCustomScalePercent(scaleValue_ + step);
  show(percent, custom_scale::mapPercentToPos(percent));
  handOver(percent);
}

QCoro::Task<void> CustomScaleControls::applyScale(int percent) {
  const int clamped = clampCustomScalePercent(percent);
  show(clamped, custom_scale::mapPercentToPos(clamped));
  std::weak_ptr<const bool> alive = alive_;
  QCoro::Task<bool> applying = applyCustomScale(session_, clamped);
  const bool applied = co_await std::move(applying);
  if (applied && !alive.expired() && onChanged_) onChanged_(clamped);
}

QCoro::Task<void> CustomScaleControls::loadStoredPercent() {
  auto ffi = session_.lock();
  if (!ffi) co_return;
  std::weak_ptr<const bool> alive = alive_;
  QCoro::Task<int> reading = getSessionCustomScalePercent(ffi->bridge(), ffi->sessionId());
  ffi.reset();
  int percent = kDefaultCustomScalePercent;
  try {
    percent = co_await std::move(reading);
  } catch (...) {
    logger()->warn("[CustomScale] Failed to get initial value: {}", bridge::errorText(std::current_exception()));
    co_return;
  }
  if (alive.expired() || changedByUser_) co_return;
  show(percent, custom_scale::mapPercentToPos(percent));
  debouncer_.seed(percent);
}

}  // namespace marovane::ui
