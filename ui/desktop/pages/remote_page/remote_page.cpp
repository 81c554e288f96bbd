#include "desktop/pages/remote_page/remote_page.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/image_painter.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::remote_page"); }

AppLifecycle lifecycleOf(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive:
      return AppLifecycle::resumed;
    case Qt::ApplicationInactive:
      return AppLifecycle::inactive;
    case Qt::ApplicationHidden:
      return AppLifecycle::hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycle::paused;
  }
  return AppLifecycle::resumed;
}

}  // namespace

bool isSelectedTabOf(const DesktopTabController* controller, const QString& id) {
  if (controller == nullptr) return true;
  const DesktopTabState& state = controller->state();
  if (state.selected < 0 || state.selected >= state.tabs.size()) return false;
  return state.tabs.at(state.selected).key == id;
}

RemotePage::RemotePage(WindowContext& context, QJsonObject sessionArguments, QUuid sessionId, QWidget* parent)
    : QWidget(parent),
      context_(context),
      session_(context, false, std::move(sessionArguments), sessionId, *this),
      grab_(*this, lifecycleOf(QGuiApplication::applicationState())) {
  setObjectName(QStringLiteral("RemotePage"));
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  connect(&ffi()->imageModel(), &ImageModel::changed, this, qOverload<>(&QWidget::update));
  connect(&ffi()->ffiModel(), &FfiModel::changed, this, qOverload<>(&QWidget::update));
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { grab_.didChangeAppLifecycleState(lifecycleOf(state)); });
  watchTabState();
}

RemotePage::~RemotePage() {
  if (session_.closesSessionOnDispose()) grab_.releaseRemoteInput();
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

int RemotePage::currentDisplay() const { return ffi()->ffiModel().pi().currentDisplay; }

void RemotePage::setEnterOrLeaveImageCallback(std::uintptr_t key, std::function<void(bool)> callback) {
  toolbarListenerKey_ = key;
  onEnterOrLeaveImage_ = std::move(callback);
}

void RemotePage::clearEnterOrLeaveImageCallback(std::uintptr_t key) {
  if (toolbarListenerKey_ != key) return;
  toolbarListenerKey_.reset();
  onEnterOrLeaveImage_ = nullptr;
}

void RemotePage::callEnterOrLeaveImage(bool entered) {
  if (!onEnterOrLeaveImage_) return;
  try {
    onEnterOrLeaveImage_(entered);
  } catch (...) {
    // The toolbar's trouble does not stop the pointer's handling.
  }
}

void RemotePage::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  const std::optional<QImage>& image = ffi()->imageModel().image();
  if (!image) return;
  const FfiModel& model = ffi()->ffiModel();
  // A Linux peer's frames are in its physical pixels, the canvas in its scaled ones.
  double scale = ffi()->canvasModel().scale();
  if (model.isPeerLinux()) scale /= model.pi().scaleOfDisplay(model.pi().currentDisplay);
  if (scale <= 0) return;
  QPainter painter(this);
  ImagePainter{&*image, ffi()->canvasModel().x() / scale, ffi()->canvasModel().y() / scale, scale}.paint(painter);
}

void RemotePage::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(false), "host_stop_system_key_propagate");
  grab_.enterView();
  callEnterOrLeaveImage(true);
}

void RemotePage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  callEnterOrLeaveImage(false);
  grab_.leaveView();
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(true), "host_stop_system_key_propagate");
}

void RemotePage::mousePressEvent(QMouseEvent* event) {
  grab_.pointerDown(true);
  QWidget::mousePressEvent(event);
}

void RemotePage::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  grab_.onFocusChange(true);
}

void RemotePage::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  grab_.onFocusChange(false);
}

void RemotePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scheduleViewStyleUpdate();
}

void RemotePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's activation, minimising and full screen reach the grab.
  QWidget* top = window();
  if (top != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    top->installEventFilter(this);
  }
  scheduleViewStyleUpdate();
}

bool RemotePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_) {
    switch (event->type()) {
      case QEvent::WindowActivate:
        grab_.onWindowFocus();
        break;
      case QEvent::WindowDeactivate:
        grab_.onWindowBlur();
        break;
      case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates now = watchedWindow_->windowState();
        if (now.testFlag(Qt::WindowMinimized) && !change->oldState().testFlag(Qt::WindowMinimized)) {
          grab_.onWindowMinimize();
        }
        if (now.testFlag(Qt::WindowFullScreen) != change->oldState().testFlag(Qt::WindowFullScreen)) {
          grab_.onWindowFullScreenChanged();
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RemotePage::scheduleViewStyleUpdate() {
  const qreal ratio = devicePixelRatioF();
  if (size() == lastSize_ && ratio == lastDevicePixelRatio_) return;
  lastSize_ = size();
  lastDevicePixelRatio_ = ratio;
  if (viewStyleUpdatePending_) return;
  viewStyleUpdatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    viewStyleUpdatePending_ = false;
    ffi()->inputModel().updateImageWidgetSize(QSizeF(lastSize_));
    runLogged(ffi()->canvasModel().updateViewStyle(), "updateViewStyle");
  });
}

void RemotePage::watchTabState() {
  auto* controller = context_.services().find<DesktopTabController>();
  if (controller == nullptr) return;
  QAbstractItemModel* tabs = controller->model();
  auto changed = [this] { grab_.onTabStateChanged(isSelectedTab()); };
  connect(tabs, &QAbstractItemModel::dataChanged, this, changed);
  connect(tabs, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(tabs, &QAbstractItemModel::modelReset, this, changed);
}

bool RemotePage::isWindowFocused() const { return context_.stateGlobal().isFocused(); }

void RemotePage::setWindowFocused(bool focused) { context_.stateGlobal().setFocused(focused); }

bool RemotePage::isFullscreen() const { return context_.stateGlobal().isFullscreen(); }

bool RemotePage::isSelectedTab() const { return isSelectedTabOf(context_.services().find<DesktopTabController>(), id()); }

void RemotePage::enterOrLeave(bool enter) { ffi()->inputModel().enterOrLeave(enter); }

QString RemotePage::rereadInputSource() { return context_.stateGlobal().getInputSource(ffi()->bridge(), true); }

void RemotePage::afterNextFrame(std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); }

bool RemotePage::relativeMouseMode() const { return ffi()->inputModel().relativeMouseMode(); }

void RemotePage::onRelativeModeWindowFocus() { ffi()->inputModel().onWindowFocus(); }

void RemotePage::onRelativeModeWindowBlur() { ffi()->inputModel().onWindowBlur(); }

void RemotePage::logDebug(const QString& line) { logger()->debug("{}", line.toStdString()); }

}  // namespace marovane::ui
