#include "desktop/pages/remote_page/remote_page.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "common/window_context/window_context.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "desktop/pages/remote_page/cursor_paint.h"
#include "desktop/pages/remote_page/frame_ticker.h"
#include "desktop/pages/remote_page/image_painter.h"
#include "desktop/widgets/raw_input_regions/raw_key_focus_scope.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "desktop/widgets/session_overlays/session_overlays.h"
#include "desktop/widgets/remote_toolbar/display_menu.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_bar.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "models/cursor_model/custom_cursor.h"
#include "models/cursor_model/window_cursors.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "models/shortcut_model/shortcut_model.h"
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
  connect(&ffi()->canvasModel(), &CanvasModel::changed, this, qOverload<>(&QWidget::update));
  connect(&ffi()->cursorModel(), &CursorModel::changed, this, [this] {
    update();
    updateNativeCursor();
  });
  connect(&ffi()->textureModel(), &TextureModel::frameArrived, this, qOverload<>(&QWidget::update));
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { grab_.didChangeAppLifecycleState(lifecycleOf(state)); });
  watchTabState();
  watchPeerStates();
  buildInputRegions();
  // Frames are drawn into textures per shown display from the start.
  ffi()->textureModel().updateCurrentDisplay(currentDisplay());
  ffi()->canvasModel().initializeEdgeScrollFallback(*this);
  pointerLockCenterDebounce_ = std::make_shared<ClockTimer>(context.clock());
  ffi()->inputModel().setPointerLockCenterCancel([weak = std::weak_ptr<ClockTimer>(pointerLockCenterDebounce_)] {
    if (auto timer = weak.lock()) timer->cancel();
  });
  overlays_ = new SessionOverlays(context_, this, *ffi());
  toolbarState_ = new ToolbarState(ffi()->bridge(), this);
  RemoteToolbarInputs toolbarInputs;
  toolbarInputs.peerId = session_.peerId();
  toolbarInputs.ffi = ffi();
  toolbarInputs.toolbarState = toolbarState_;
  toolbarInputs.setOnEnterOrLeaveImage = [this](std::uintptr_t key, std::function<void(bool)> listener) {
    setEnterOrLeaveImageCallback(key, std::move(listener));
  };
  toolbarInputs.removeOnEnterOrLeaveImage = [this](std::uintptr_t key) { clearEnterOrLeaveImageCallback(key); };
  toolbarInputs.displayMenuFactory = [this](std::function<void(bool)> setFullscreen) -> QWidget* {
    return displayMenuItem(QPointer<QWidget>(this), session_.peerId(), ffi(), std::move(setFullscreen));
  };
  toolbar_ = new RemoteToolbar(context_, std::move(toolbarInputs), this);
  QPointer<ToolbarState> toolbar(toolbarState_);
  ShortcutModel::ToolbarActions toolbarActions;
  toolbarActions.switchHide = [toolbar, session = ffi()->sessionId()]() -> QCoro::Task<void> {
    if (toolbar) co_await toolbar->switchHide(session);
  };
  toolbarActions.switchPin = [toolbar]() -> QCoro::Task<void> {
    if (toolbar) co_await toolbar->switchPin();
  };
  ShortcutModel::registerSessionShortcutActions(ffi(), context_.services().find<DesktopTabController>(),
                                                std::move(toolbarActions));
}

bool RemotePage::isOverlayMiddleBlocked() const { return overlays_ && overlays_->state()->middleBlocked(); }

RemotePage::~RemotePage() {
  // The toolbar goes while the page's listener slot it clears is still there.
  delete toolbar_;
  toolbar_ = nullptr;
  if (session_.closesSessionOnDispose()) grab_.releaseRemoteInput();
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  // The textures go after the page, with the container kept alive until they are withdrawn.
  auto dispose = [](std::shared_ptr<FFI> ffi, bool closeSession) -> QCoro::Task<void> {
    co_await ffi->textureModel().onRemotePageDispose(closeSession);
  };
  runLogged(dispose(ffi(), session_.closesSessionOnDispose()), "texture dispose");
}

void RemotePage::buildInputRegions() {
  keyScope_ = new RawKeyFocusScope(this, ffi());
  touchRegion_ = new RawTouchGestureDetectorRegion(ffi(), false, this);
  // The page itself sees the pointer enter and leave the image; the regions only pass it on.
  PointerRegionHandlers handlers;
  handlers.onPointerDown = [this](const PointerEvent&) { grab_.pointerDown(true); };
  handlers.originInWindow = [this] { return QPointF(pointerRegion_->mapTo(this, QPoint(0, 0))) + canvasOrigin(); };
  pointerRegion_ = new RawPointerMouseRegion(ffi(), std::move(handlers));
  touchRegion_->setChild(pointerRegion_);
  touchRegion_->setGeometry(rect());
}

QPointF RemotePage::canvasOrigin() const {
  const CanvasModel& canvas = ffi()->canvasModel();
  return {canvas.leftToEdge(), canvas.topToEdge()};
}

void RemotePage::watchPeerStates() {
  WindowRegistry& registry = context_.registry();
  showRemoteCursor_ = findIfPresent<ShowRemoteCursorState>(registry, id());
  remoteCursorMoved_ = findIfPresent<RemoteCursorMovedState>(registry, id());
  keyboardEnabled_ = findIfPresent<KeyboardEnabledState>(registry, id());
  zoomCursor_ = findIfPresent<PeerBoolOption>(registry, id());
  for (ObservableFlag* state : {showRemoteCursor_, remoteCursorMoved_, keyboardEnabled_, zoomCursor_}) {
    if (state == nullptr) continue;
    connect(state, &ObservableFlag::changed, this, [this] {
      update();
      updateNativeCursor();
    });
  }
  if (ObservableInt* display = findIfPresent<CurrentDisplayState>(registry, id())) {
    connect(display, &ObservableInt::changed, this, [this](int value) {
      ffi()->textureModel().updateCurrentDisplay(value);
      update();
    });
  }
}

std::unique_ptr<FrameTicker> RemotePage::createTicker(std::function<void(std::chrono::milliseconds elapsed)> onTick) {
  return std::make_unique<TimerFrameTicker>(std::move(onTick));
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
  // Nothing before the first layout gave the view a size.
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  paintFrame(painter);
  paintRemoteCursor(painter);
}

void RemotePage::paintFrame(QPainter& painter) {
  const FfiModel& model = ffi()->ffiModel();
  const double s = ffi()->canvasModel().scale();
  if (s <= 0) return;
  if (ffi()->imageModel().useTextureRender() || model.pi().currentDisplay == -1) {
    paintTextures(painter, s);
    return;
  }
  const std::optional<QImage>& image = ffi()->imageModel().image();
  if (!image) return;
  // A Linux peer's frames are in its physical pixels, the canvas in its scaled ones.
  double scale = s;
  if (model.isPeerLinux()) scale /= model.pi().scaleOfDisplay(model.pi().currentDisplay);
  ImagePainter{&*image, ffi()->canvasModel().x() / scale, ffi()->canvasModel().y() / scale, scale}.paint(painter);
}

void RemotePage::paintTextures(QPainter& painter, double s) {
  const FfiModel& model = ffi()->ffiModel();
  const std::optional<QRectF>& bounds = model.rect();
  if (!bounds) return;
  TextureModel& textures = ffi()->textureModel();
  const int current = model.pi().currentDisplay;
  const std::vector<Display> shown = model.pi().getCurDisplays();
  const bool unfiltered = ffi()->canvasModel().viewStyle().style == QLatin1String("original");
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !unfiltered);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int index = current == -1 ? static_cast<int>(i) : current;
    if (textures.ensureControl(index).textureId.value() == -1) continue;
    const QImage frame = textures.latestFrame(index);
    if (frame.isNull()) continue;
    const Display& display = shown[i];
    const double e = model.isPeerLinux() ? s / std::max(display.scale, 1.0) : s;
    const QRectF place((display.x - bounds->left()) * s + ffi()->canvasModel().x(),
                       (display.y - bounds->top()) * s + ffi()->canvasModel().y(), display.width * e, display.height * e);
    painter.drawImage(place, frame);
  }
  painter.restore();
}

void RemotePage::paintRemoteCursor(QPainter& painter) {
  if (ffi()->canvasModel().cursorEmbedded()) return;
  if (showRemoteCursor_ == nullptr || !showRemoteCursor_->value()) return;
  if (remoteCursorMoved_ == nullptr || !remoteCursorMoved_->value()) return;
  CursorModel& cursor = ffi()->cursorModel();
  const CanvasModel& canvas = ffi()->canvasModel();
  const std::optional<QImage>& peerImage = cursor.image();
  WindowCursors& cursors = windowCursors(context_);
  const std::optional<QImage>& fallback = cursors.preDefaultCursor().image();
  const QImage* image = peerImage ? &*peerImage : (fallback ? &*fallback : nullptr);
  CursorPaintInput input;
  input.cursorX = cursor.x();
  input.cursorY = cursor.y();
  input.originX = cursor.displayOriginX();
  input.originY = cursor.displayOriginY();
  input.hotx = cursor.hotx();
  input.hoty = cursor.hoty();
  input.hasImage = peerImage.has_value();
  if (fallback) input.defaultImageSize = QSizeF(fallback->size());
  input.canvasX = canvas.x();
  input.canvasY = canvas.y();
  input.scale = canvas.scale();
  input.scrollX = canvas.scrollX();
  input.scrollY = canvas.scrollY();
  input.zoomCursor = zoomCursor_ != nullptr && zoomCursor_->value();
  input.originalViewStyle = canvas.viewStyle().style == QLatin1String("original");
  input.scrollbarStyle = canvas.scrollStyle() == ScrollStyle::scrollbar;
  input.displaysRect = ffi()->ffiModel().rect();
  const std::optional<CursorPlacement> place = cursorPlacement(input);
  if (!place) {
    logger()->debug("unreachable! The displays rect is null.");
    return;
  }
  ImagePainter{image, place->x, place->y, place->scale}.paint(painter);
}

void RemotePage::updateNativeCursor() {
  if (!grab_.cursorOverImage()) {
    unsetCursor();
    return;
  }
  if (ffi()->canvasModel().cursorEmbedded() || ffi()->inputModel().relativeMouseMode()) {
    setCursor(Qt::BlankCursor);
    return;
  }
  CursorModel& cursor = ffi()->cursorModel();
  WindowCursors& cursors = windowCursors(context_);
  std::optional<QCursor> shown;
  if (keyboardEnabled_ == nullptr || keyboardEnabled_->value()) {
    if (remoteCursorMoved_ != nullptr && remoteCursorMoved_->value()) {
      // The peer moves its own cursor: the page draws it, the local one hides.
      remoteCursorMovedSeen_ = true;
      setCursor(Qt::BlankCursor);
      return;
    }
    remoteCursorMovedSeen_ = false;
    CursorData* data = cursor.cursorData() != nullptr ? cursor.cursorData() : cursors.preDefaultCursor().cache();
    shown = buildCursorOfCache(cursor, data, desktopCursorScale());
  } else {
    shown = buildCursorOfCache(cursor, cursors.preForbiddenCursor().cache(), desktopCursorScale());
  }
  if (shown) {
    setCursor(*shown);
  } else {
    unsetCursor();
  }
}

double RemotePage::desktopCursorScale() const {
  const CanvasModel& canvas = ffi()->canvasModel();
  const PeerInfo& pi = ffi()->ffiModel().pi();
  const double s = canvas.scale();
  const double r = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  const bool zoom = zoomCursor_ != nullptr && zoomCursor_->value();
  const QString& style = canvas.viewStyle().style;
  const bool original = style == QLatin1String("original");
  if (!zoom && pi.platform == QLatin1String("Mac OS") && (style == QLatin1String("adaptive") || style == QLatin1String("custom"))) {
    return 1.0;
  }
  auto forDisplay = [&](double v) {
    const std::vector<Display> shown = pi.getCurDisplays();
    if (pi.currentDisplay == -1 || shown.empty()) return v;
    const double displayScale = shown.front().scale > 1.0 ? shown.front().scale : 1.0;
    if (pi.platform == QLatin1String("Mac OS")) return v * displayScale;
    if (pi.platform == QLatin1String("Linux")) return v / displayScale;
    return v;
  };
  if (zoom && !original) return forDisplay(s);
  return forDisplay(1.0) / r;
}

void RemotePage::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(false), "host_stop_system_key_propagate");
  ffi()->canvasModel().rearmEdgeScroll();
  grab_.enterView();
  callEnterOrLeaveImage(true);
  updateNativeCursor();
}

void RemotePage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  ffi()->canvasModel().disableEdgeScroll();
  // The peer's pointer stops on the edge nearest to where the local one left.
  if (ffi()->ffiModel().keyboard()) {
    ffi()->inputModel().tryMoveEdgeOnExit(QPointF(mapFromGlobal(QCursor::pos())) + canvasOrigin());
  }
  callEnterOrLeaveImage(false);
  grab_.leaveView();
  updateNativeCursor();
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
  touchRegion_->setGeometry(rect());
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
  if (!toolbarShortcutsRegistered_) {
    toolbarShortcutsRegistered_ = true;
    toolbar_->bar()->registerShortcuts();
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
      case QEvent::Move:
      case QEvent::Resize:
        updatePointerLockCenterIfNeeded();
        break;
      case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates now = watchedWindow_->windowState();
        if (now.testFlag(Qt::WindowMinimized) && !change->oldState().testFlag(Qt::WindowMinimized)) {
          grab_.onWindowMinimize();
        } else {
          // Restored or maximised.
          updatePointerLockCenterIfNeeded();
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

void RemotePage::updatePointerLockCenterIfNeeded() {
  if (!ffi()->inputModel().relativeMouseMode()) return;
  pointerLockCenterDebounce_->cancel();
  QPointer<RemotePage> self(this);
  pointerLockCenterDebounce_->start(std::chrono::milliseconds(100), [self] {
    if (self && self->ffi()->inputModel().relativeMouseMode()) self->ffi()->inputModel().updatePointerLockCenter();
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
