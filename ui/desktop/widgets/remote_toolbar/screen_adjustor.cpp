#include "desktop/widgets/remote_toolbar/screen_adjustor.h"

#include <QApplication>
#include <QVariantList>
#include <QWidget>
#include <algorithm>
#include <chrono>

#include "common/shared_state/remote_count_state.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "generated_bridge/bridge_errors.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "utils/platform_channel/host_messenger.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

namespace {

auto logger() { return vqx::log::get("App::screen_adjustor"); }

// Leaving full screen takes the system this long before the window has its normal frame.
constexpr std::chrono::milliseconds kLeaveFullscreenWait(700);
constexpr double kMinSide = 300;
// Outside full screen the window's own chrome takes 1 + 1 across and 29 + 1 down.
constexpr double kMenuFullscreenAllowanceW = 2;
constexpr double kMenuFullscreenAllowanceH = 30;

int remoteCount(WindowContext& context) {
  auto count = context.registry().find<ObservableInt>(RemoteCountState::tag());
  return count ? count->value() : 0;
}

std::optional<int> windowIdOf(WindowContext& context) { return context.currentWindowId(); }

}  // namespace

ScreenAdjustor::ScreenAdjustor(std::weak_ptr<FFI> session, std::function<void()> exitFullscreen,
                               QPointer<QWidget> defaultView, WindowScreenSource screenSource)
    : session_(std::move(session)),
      exitFullscreen_(std::move(exitFullscreen)),
      defaultView_(std::move(defaultView)),
      screenSource_(std::move(screenSource)) {}

QPointer<QWidget> ScreenAdjustor::viewOf(QPointer<QWidget> view) const { return view ? view : defaultView_; }

QCoro::Task<MenuEntries> ScreenAdjustor::adjustWindow(QPointer<QWidget> view) {
  MenuEntries entries;
  std::weak_ptr<const bool> alive = alive_;
  const bool can = co_await isWindowCanBeAdjusted(view);
  auto ffi = session_.lock();
  if (!can || alive.expired() || !ffi) co_return entries;
  entries.push_back(toolbarMenuButton(session_, toolbarTranslator(*ffi)(QStringLiteral("Adjust Window")), [this, view, alive] {
    if (!alive.expired()) doAdjustWindow(view);
  }));
  entries.push_back(std::make_shared<MenuEntryDivider>());
  co_return entries;
}

QCoro::Task<bool> ScreenAdjustor::isWindowCanBeAdjusted(QPointer<QWidget> given) {
  std::weak_ptr<const bool> alive = alive_;
  const QPointer<QWidget> view = viewOf(given);
  auto ffi = session_.lock();
  if (!view || !ffi) co_return false;
  QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetViewStyle(ffi->sessionId());
  const QString style = textOrEmpty(co_await std::move(reading));
  if (alive.expired() || !view) co_return false;
  if (style != QStringLiteral("original") || remoteCount(ffi->context()) != 1) co_return false;
  ffi.reset();
  co_await updateScreen();
  if (alive.expired() || !view || !screen_) co_return false;
  const std::optional<QRectF> frame = co_await getAdjustedWindowFrame(QSizeF(view->size()), true);
  co_return frame.has_value();
}

QCoro::Task<void> ScreenAdjustor::doAdjustWindow(QPointer<QWidget> given) {
  std::weak_ptr<const bool> alive = alive_;
  const QPointer<QWidget> view = viewOf(given);
  if (!view) co_return;
  co_await updateScreen();
  if (alive.expired() || !screen_) co_return;
  const bool wasFullscreen = isFullscreen();
  if (exitFullscreen_) exitFullscreen_();
  if (wasFullscreen) {
    auto ffi = session_.lock();
    if (!ffi) co_return;
    const UiClock clock = ffi->context().clock();
    ffi.reset();
    co_await clock.sleep(kLeaveFullscreenWait);
    if (alive.expired()) co_return;
    co_await updateScreen();
    if (alive.expired()) co_return;
  }
  if (!view) co_return;
  const std::optional<QRectF> frame = co_await getAdjustedWindowFrame(QSizeF(view->size()), false);
  auto ffi = session_.lock();
  if (alive.expired() || !frame || !ffi) co_return;
  WindowContext& context = ffi->context();
  const std::optional<int> id = windowIdOf(context);
  if (!id) co_return;
  try {
    context.multiWindowPlugin().controller(*id).setFrame(*frame);
  } catch (const std::exception&) {
    co_return;
  }
  context.stateGlobal().setMaximized(false);
}

QCoro::Task<void> ScreenAdjustor::updateScreen() {
  std::weak_ptr<const bool> alive = alive_;
  WindowScreenSource source = screenSource_;
  std::optional<WindowScreen> screen;
  try {
    screen = co_await source();
  } catch (...) {
    logger()->warn("Failed to get current window screen: {}", bridge::errorText(std::current_exception()));
  }
  if (!alive.expired()) screen_ = screen;
}

std::optional<bool> ScreenAdjustor::isWindowMaximized() const {
  auto ffi = session_.lock();
  if (!ffi) return std::nullopt;
  const std::optional<int> id = windowIdOf(ffi->context());
  if (!id) return std::nullopt;
  try {
    return ffi->context().multiWindowPlugin().controller(*id).isMaximized();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool ScreenAdjustor::isFullscreen() const {
  auto ffi = session_.lock();
  return ffi && ffi->context().stateGlobal().isFullscreen();
}

QCoro::Task<std::optional<QRectF>> ScreenAdjustor::getAdjustedWindowFrame(QSizeF viewSize, bool forMenu) {
  std::weak_ptr<const bool> alive = alive_;
  if (!screen_) co_return std::nullopt;
  const WindowScreen screen = *screen_;
  auto ffi = session_.lock();
  if (!ffi) co_return std::nullopt;
  WindowContext& context = ffi->context();
  const std::optional<int> id = windowIdOf(context);
  std::optional<QRectF> frame;
  try {
    if (id) frame = context.multiWindowPlugin().controller(*id).getFrame();
  } catch (const std::exception&) {
    frame.reset();
  }
  if (!frame) {
    logger()->warn("Failed to get frame of window {}, it may be hidden", id.value_or(-1));
    co_return std::nullopt;
  }
  const double dW = frame->width() - viewSize.width();
  const double dH = frame->height() - viewSize.height();
  auto& canvas = ffi->canvasModel();
  double aW = 0;
  double aH = 0;
  if (forMenu && isFullscreen()) {
    aW = kMenuFullscreenAllowanceW;
    aH = kMenuFullscreenAllowanceH;
  } else {
    aW = context.stateGlobal().windowBorderWidth() + canvas.rightToEdge();
    aH = canvas.topToEdge() + canvas.bottomToEdge();
  }
  const double w = canvas.getDisplayWidth() * canvas.scale() + aW + dW;
  const double h = canvas.getDisplayHeight() * canvas.scale() + aH + dH;
  double left = frame->left() + (frame->width() - w) / 2;
  double top = frame->top() + (frame->height() - h) / 2;
  ffi.reset();
  const std::optional<QRectF> area = co_await getEffectiveScreenFrame(forMenu, screen);
  if (alive.expired() || !area) co_return std::nullopt;
  if (dW < -0.1 || dH < -0.1 || w < kMinSide || h < kMinSide || w > area->width() || h > area->height())
    co_return std::nullopt;
  left = std::max(left, area->left());
  top = std::max(top, area->top());
  if (left + w > area->right()) left = area->right() - w;
  if (top + h > area->bottom()) top = area->bottom() - h;
  co_return QRectF(left, top, w, h);
}

QCoro::Task<std::optional<QRectF>> ScreenAdjustor::getEffectiveScreenFrame(bool forMenu, WindowScreen screen) {
  const QRectF visible = screen.visibleFrame;
  if (!forMenu || !isFullscreen()) co_return visible;
  auto ffi = session_.lock();
  if (!ffi) co_return std::nullopt;
  MethodChannel channel(ffi->context().hostMessenger(), kHostChannelName);
  ffi.reset();
  QVariant answer;
  try {
    answer = co_await channel.invokeMethod(QStringLiteral("getMacOSWorkAreaSize"));
  } catch (...) {
    co_return std::nullopt;
  }
  if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
  const QVariantList size = answer.toList();
  if (size.size() != 2) co_return std::nullopt;
  co_return QRectF(visible.left(), visible.top(), std::min(size[0].toDouble(), visible.width()),
                   std::min(size[1].toDouble(), visible.height()));
}

}  // namespace marovane::ui
