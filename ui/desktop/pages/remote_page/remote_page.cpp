#include "desktop/pages/remote_page/remote_page.h"

#include <QAbstractItemModel>
#include <QChildEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include "common/window_context/window_context.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "desktop/pages/remote_page/cursor_paint.h"
#include "desktop/pages/remote_page/frame_ticker.h"
#include "desktop/pages/remote_page/image_paint.h"
#include "desktop/pages/session_page/session_page_window_state.h"
#include "common/options/wakelock_manager.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/widgets/raw_input_regions/raw_key_focus_scope.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "desktop/widgets/session_overlays/session_overlays.h"
#include "desktop/widgets/remote_toolbar/keyboard_layout_chooser.h"
#include "desktop/widgets/remote_toolbar/keyboard_menu_entries.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "models/cursor_model/custom_cursor.h"
#include "models/cursor_model/cursor_data.h"
#include "models/input_model/input_model.h"
#include "models/peer_info/peer_info.h"
#include "models/relative_mouse_model/relative_mouse_model.h"
#include "models/recording_model/recording_model.h"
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

const QString kShowRemoteCursor = QStringLiteral("show-remote-cursor");
const QString kZoomCursor = QStringLiteral("zoom-cursor");
const QString kMapMode = QStringLiteral("map");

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
      teardown_(context.teardown(), *this),
      grab_(*this, lifecycleOf(QGuiApplication::applicationState())),
      wakelockKey_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setObjectName(QStringLiteral("RemotePage"));
  teardown_.add(TeardownPhase::sessions, [this] { dispose(); });
  // The page paints every pixel itself: the frame, and black only where the frame is not.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  // A frame repaints the image and nothing else: the layout's scroll views stay as they are
  // unless the canvas moved them.
  connect(&ffi()->imageModel(), &ImageModel::changed, this, qOverload<>(&QWidget::update));
  connect(&ffi()->ffiModel(), &FfiModel::changed, this, [this] {
    imagePaint_->sync();
    update();
  });
  connect(&ffi()->canvasModel(), &CanvasModel::changed, this, [this] {
    imagePaint_->sync();
    update();
    updateNativeCursor();
  });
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
  ImagePaint::Observables observables{zoomCursor_, showRemoteCursor_, remoteCursorMoved_};
  imagePaint_ = new ImagePaint(context_, ffi(), *this, observables, [this] { return grab_.cursorOverImage(); });
  QPointer<RemotePage> self(this);
  ffi()->imageModel().addCallbackOnFirstImage([self](const QString&) {
    if (self) self->onFirstImage();
  });
  // Frames are drawn into textures per shown display from the start.
  ffi()->textureModel().updateCurrentDisplay(currentDisplay());
  ffi()->canvasModel().initializeEdgeScrollFallback(*this);
  sessionPageWakelocks(context_).enable(wakelockKey_);
  ffi()->dialogManager().loadMobileActionsOverlayVisible();
  QTimer::singleShot(0, this, [this] { readCursorToggles(); });
  windowListener_ =
      listenToPageWindow(context_, this, [this](WindowEvent event) { onWindowEvent(event); }, "REMOTE PAGE");
  overlays_ = new SessionOverlays(context_, this, *ffi());
  QTimer::singleShot(0, this, [this] { selectInTabController(context_, id()); });
  pointerLockCenterDebounce_ = std::make_shared<ClockTimer>(context.clock());
  ffi()->inputModel().setPointerLockCenterCancel([weak = std::weak_ptr<ClockTimer>(pointerLockCenterDebounce_)] {
    if (auto timer = weak.lock()) timer->cancel();
  });
  watchPeerInfo();
  toolbarState_ = new ToolbarState(ffi()->bridge(), this);
  toolbar_ = makeSessionToolbar(context_, this, id(), ffi(), toolbarState_, enterOrLeaveImage_);
  // The toolbar's layer is gone while relative mouse mode holds the pointer.
  ObservableFlag& relative = ffi()->inputModel().relativeMouse().enabled();
  toolbar_->setHiddenByPage(relative.value());
  connect(&relative, &ObservableFlag::changed, toolbar_, [toolbar = toolbar_](bool on) { toolbar->setHiddenByPage(on); });
}

void RemotePage::onFirstImage() {
  ffi()->canvasModel().activateLocalCursor();
  bridge::MarovaneImpl& bridge = ffi()->bridge();
  showKBLayoutTypeChooserIfNeeded(getLocalPlatformForKBLayoutType(ffi()->ffiModel().pi().platform),
                                  ffi()->dialogManager(), bridge);
  ffi()->recordingModel().updateStatus(bridge::valueOrLog(bridge.sessionGetIsRecording(ffi()->sessionId()), false));
  if (!*mounted_) return;
  toolbarControls(this, id(), ffi());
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
  registerToolbarShortcuts(this, id(), ffi());
}

void RemotePage::readCursorToggles() {
  bridge::MarovaneImpl& bridge = ffi()->bridge();
  const bool show = bridge::valueOrLog(bridge.sessionGetToggleOptionSync(ffi()->sessionId(), kShowRemoteCursor), false);
  const bool zoom = bridge::valueOrLog(bridge.sessionGetToggleOptionSync(ffi()->sessionId(), kZoomCursor), false);
  if (showRemoteCursor_ != nullptr) showRemoteCursor_->set(show);
  if (zoomCursor_ != nullptr) zoomCursor_->set(zoom);
}

void RemotePage::onWindowEvent(WindowEvent event) {
  switch (event) {
    case WindowEvent::focus:
      grab_.onWindowFocus();
      break;
    case WindowEvent::blur:
      // A button held as the window lost the focus is released elsewhere.
      ffi()->inputModel().releasePressedButtons();
      grab_.onWindowBlur();
      break;
    case WindowEvent::minimize:
      sessionPageWakelocks(context_).disable(wakelockKey_);
      ffi()->inputModel().releasePressedButtons();
      grab_.onWindowMinimize();
      break;
    case WindowEvent::maximize:
    case WindowEvent::restore:
    case WindowEvent::unmaximize:
      sessionPageWakelocks(context_).enable(wakelockKey_);
      updatePointerLockCenterIfNeeded();
      break;
    case WindowEvent::resized:
    case WindowEvent::moved:
      updatePointerLockCenterIfNeeded();
      break;
    case WindowEvent::enterFullScreen:
    case WindowEvent::leaveFullScreen:
      // The window is already there: only the window's record follows.
      context_.stateGlobal().setFullscreen(event == WindowEvent::enterFullScreen, false);
      grab_.onWindowFullScreenChanged();
      // The page lays itself out anew for the window: the toolbar re-reads its placement.
      if (toolbar_) toolbar_->updateInputs();
      break;
    case WindowEvent::close:
    case WindowEvent::closed:
      break;
  }
}

void RemotePage::renewOverlayOnceShowing() {
  FfiModel& model = ffi()->ffiModel();
  if (!model.pi().isSet() || model.waitForFirstImage.value()) {
    overlayRenewed_ = false;
    return;
  }
  if (overlayRenewed_) return;
  overlayRenewed_ = true;
  overlays_->renewOnceShowing(*ffi());
}

void RemotePage::watchPeerInfo() {
  PeerInfo& pi = ffi()->ffiModel().pi();
  connect(&pi, &PeerInfo::isSetChanged, this, &RemotePage::renewOverlayOnceShowing);
  connect(&ffi()->ffiModel().waitForFirstImage, &ObservableFlag::changed, this, &RemotePage::renewOverlayOnceShowing);
  connect(&pi, &PeerInfo::isSetChanged, this, [this] {
    if (ffi()->ffiModel().pi().isSet()) bridge::runLogged(normalizeWaylandKeyboardModeIfNeeded(), "wayland keyboard mode");
  });
  if (pi.isSet()) bridge::runLogged(normalizeWaylandKeyboardModeIfNeeded(), "wayland keyboard mode");
}

QCoro::Task<void> RemotePage::normalizeWaylandKeyboardModeIfNeeded() {
  if (!*mounted_ || waylandDone_ || waylandInProgress_) co_return;
  waylandInProgress_ = true;
  std::shared_ptr<bool> mounted = mounted_;
  std::shared_ptr<FFI> session = ffi();
  auto finish = [this, mounted] {
    if (*mounted) waylandInProgress_ = false;
  };
  try {
    const PeerInfo& pi = session->ffiModel().pi();
    bridge::MarovaneImpl& bridge = session->bridge();
    const bridge::SessionId sessionId = session->sessionId();
    if (pi.platform != QLatin1String("Linux") || !pi.isWayland() ||
        !bridge::valueOrLog(bridge.sessionIsKeyboardModeSupported(sessionId, kMapMode), false)) {
      finish();
      co_return;
    }
    const std::optional<QString> mode = co_await bridge.sessionGetKeyboardMode(sessionId);
    if (!*mounted) co_return;
    if (mode == kMapMode) {
      waylandDone_ = true;
      finish();
      co_return;
    }
    co_await bridge.sessionSetKeyboardMode(sessionId, kMapMode);
    if (!*mounted) co_return;
    co_await session->inputModel().updateKeyboardMode();
    if (*mounted) waylandDone_ = true;
  } catch (const std::exception& error) {
    logger()->error("Failed to normalize Wayland keyboard mode: {}", error.what());
  }
  finish();
}

void RemotePage::releaseInputForTabTransfer() {
  ffi()->inputModel().releasePressedButtons();
  grab_.releaseRemoteInput();
}

void RemotePage::keepSessionOnDispose() {
  sessionPageWindowState(context_, SessionPageKind::remoteDesktop).closeSessionOnDispose[id()] = false;
  session_.keepSessionOnDispose();
}

bool RemotePage::isOverlayMiddleBlocked() const { return overlays_ && overlays_->state()->middleBlocked(); }

RemotePage::~RemotePage() {
  tearingDown_ = true;
  teardown_.run();
  hoveredAbove_.clear();
  // The toolbar goes while the page's listener slot it clears is still there.
  delete toolbar_;
  toolbar_ = nullptr;
}

void RemotePage::dispose() {
  tearingDown_ = true;
  hoveredAbove_.clear();
  // The disposal runs on the window's state and the session's container, both of which outlive
  // this widget; the core is told last.
  const bool closeSession =
      sessionPageWindowState(context_, SessionPageKind::remoteDesktop).takeCloseSessionOnDispose(id());
  if (closeSession) grab_.releaseRemoteInput();
  // Whether the session ends or goes on in another window, no button stays down on the peer.
  ffi()->inputModel().releasePressedButtons();
  *mounted_ = false;
  logger()->info("REMOTE PAGE dispose session {} {}", sessionIdText().toStdString(), id().toStdString());
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(true), "host_stop_system_key_propagate");
  if (pointerLockCenterDebounce_) pointerLockCenterDebounce_->cancel();
  pointerLockCenterDebounce_.reset();
  ffi()->inputModel().setPointerLockCenterCancel(nullptr);
  // The textures go after the page, with the container kept alive until they are withdrawn.
  auto withdrawTextures = [](std::shared_ptr<FFI> ffi, bool closeSession) -> QCoro::Task<void> {
    co_await ffi->textureModel().onRemotePageDispose(closeSession);
  };
  runLogged(withdrawTextures(ffi(), closeSession), "texture dispose");
  if (windowListener_) context_.multiWindowPlugin().removeEventListener(*std::exchange(windowListener_, std::nullopt));
  ffi()->dialogManager().hideMobileActionsOverlay(false);
  ffi()->imageModel().disposeImage();
  if (closeSession) clearWaylandKeyboardPromptSuppressedForConnection(context_, sessionIdText());
  sessionPageWakelocks(context_).disable(wakelockKey_);
  // The session itself closes now, or, for a moved tab, stays open.
  session_.setCloseSessionOnDispose(closeSession);
  session_.close();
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
  touchRegion_->installEventFilter(this);
  pointerRegion_->installEventFilter(this);
}

QPointF RemotePage::canvasOrigin() const {
  const CanvasModel& canvas = ffi()->canvasModel();
  return {canvas.leftToEdge(), canvas.topToEdge()};
}

void RemotePage::watchPeerStates() {
  WindowRegistry& registry = context_.registry();
  showRemoteCursor_ = holdIfPresent<ShowRemoteCursorState>(registry, id());
  remoteCursorMoved_ = holdIfPresent<RemoteCursorMovedState>(registry, id());
  keyboardEnabled_ = holdIfPresent<KeyboardEnabledState>(registry, id());
  zoomCursor_ = holdIfPresent<PeerBoolOption>(registry, id());
  for (ObservableFlag* state : {showRemoteCursor_.get(), remoteCursorMoved_.get(), keyboardEnabled_.get(), zoomCursor_.get()}) {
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

void RemotePage::paintEvent(QPaintEvent* event) {
  // Nothing before the first layout gave the view a size.
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  QRegion margins(event->rect());
  if (const std::optional<QRect> covered = imagePaint_->coveredByImage()) margins -= *covered;
  for (const QRect& margin : margins) painter.fillRect(margin, Qt::black);
  imagePaint_->paint(painter);
}

void RemotePage::updateNativeCursor() {
  if (!grab_.cursorOverImage()) {
    showNativeCursor(QString(), std::nullopt);
    return;
  }
  if (ffi()->canvasModel().cursorEmbedded() || ffi()->inputModel().relativeMouseMode()) {
    showNativeCursor(QStringLiteral("blank"), QCursor(Qt::BlankCursor));
    return;
  }
  CursorModel& cursor = ffi()->cursorModel();
  WindowCursors& cursors = windowCursors(context_);
  const double scale = imagePaint_->desktopCursorScale();
  CursorData* data = nullptr;
  if (keyboardEnabled_ == nullptr || keyboardEnabled_->value()) {
    if (remoteCursorMoved_ != nullptr && remoteCursorMoved_->value()) {
      // The peer moves its own cursor: the page draws it, the local one hides.
      remoteCursorMovedSeen_ = true;
      showNativeCursor(QStringLiteral("blank"), QCursor(Qt::BlankCursor));
      return;
    }
    if (remoteCursorMovedSeen_) {
      remoteCursorMovedSeen_ = false;
      sessionPageWindowState(context_, SessionPageKind::remoteDesktop).firstEnterImage = true;
    }
    data = cursor.cursorData() != nullptr ? cursor.cursorData() : cursors.preDefaultCursor().cache();
  } else {
    data = cursors.preForbiddenCursor().cache();
  }
  const QString key = data == nullptr ? QStringLiteral("none")
                                      : QStringLiteral("%1/%2@%3").arg(data->peerId, data->id).arg(scale, 0, 'g', 12);
  if (key == nativeCursorKey_) return;
  const std::optional<QCursor> shown = buildCursorOfCache(cursor, data, scale);
  // A shape whose pixels are being fetched again is tried once more on the next change.
  showNativeCursor(shown ? key : QString(), shown);
}

void RemotePage::showNativeCursor(const QString& key, const std::optional<QCursor>& cursor) {
  if (key == nativeCursorKey_ && (!key.isEmpty() || !testAttribute(Qt::WA_SetCursor))) return;
  nativeCursorKey_ = key;
  ++nativeCursorSets_;
  if (cursor) {
    setCursor(*cursor);
  } else {
    unsetCursor();
  }
}

void RemotePage::enterImage() {
  // A window event may have taken the pointer off the image meanwhile: then it enters anew.
  if (pointerInImage_ && grab_.cursorOverImage()) return;
  pointerInImage_ = true;
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(false), "host_stop_system_key_propagate");
  ffi()->canvasModel().rearmEdgeScroll();
  grab_.enterView();
  enterOrLeaveImage_.call(true);
  updateNativeCursor();
}

void RemotePage::leaveImage() {
  if (!pointerInImage_) return;
  pointerInImage_ = false;
  ffi()->canvasModel().disableEdgeScroll();
  // The peer's pointer stops on the edge nearest to where the local one left.
  if (ffi()->ffiModel().keyboard()) {
    ffi()->inputModel().tryMoveEdgeOnExit(QPointF(mapFromGlobal(QCursor::pos())) + canvasOrigin());
  }
  enterOrLeaveImage_.call(false);
  grab_.leaveView();
  updateNativeCursor();
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(true), "host_stop_system_key_propagate");
}

bool RemotePage::isAboveImage(const QWidget* child) const {
  // Until the image view exists nothing can be over it.
  if (imagePaint_ == nullptr) return false;
  return child != nullptr && child->parentWidget() == this && child != touchRegion_ &&
         child != imagePaint_->horizontalBar() && child != imagePaint_->verticalBar();
}

void RemotePage::reviewPointerOverImage() {
  hoveredAbove_.removeAll(nullptr);
  if (pointerOnPage_ && hoveredAbove_.isEmpty()) {
    enterImage();
  } else {
    leaveImage();
  }
}

void RemotePage::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  pointerOnPage_ = true;
  // Entering right onto the toolbar is no visit to the image: the toolbar's own enter follows.
  QWidget* under = childAt(event->position().toPoint());
  while (under != nullptr && under->parentWidget() != this) under = under->parentWidget();
  if (under != nullptr && isAboveImage(under) && !under->testAttribute(Qt::WA_TransparentForMouseEvents)) return;
  enterImage();
}

void RemotePage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  pointerOnPage_ = false;
  hoveredAbove_.clear();
  leaveImage();
}

void RemotePage::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // Every widget laid over the page is watched for the pointer coming onto it.
  if (!tearingDown_ && event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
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
  imagePaint_->sync();
}

void RemotePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A tab shown again is a page laid out anew: the toolbar re-reads its placement (the first
  // showing has the toolbar's own first reading).
  if (toolbar_ && shownBefore_) toolbar_->updateInputs();
  shownBefore_ = true;
  scheduleViewStyleUpdate();
  imagePaint_->sync();
}

void RemotePage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden page sees no more of the pointer: a button held over it is released elsewhere.
  if (!tearingDown_) ffi()->inputModel().releasePressedButtons();
}

bool RemotePage::eventFilter(QObject* watched, QEvent* event) {
  if (tearingDown_) return QWidget::eventFilter(watched, event);
  if (auto* child = qobject_cast<QWidget*>(watched); child != nullptr && isAboveImage(child)) {
    switch (event->type()) {
      case QEvent::Enter:
        if (!hoveredAbove_.contains(child)) hoveredAbove_.append(child);
        leaveImage();
        break;
      case QEvent::Leave:
      case QEvent::Hide:
        // Off the toolbar is back on the image, or out of the window: the page's own leave,
        // which comes right after, tells which.
        if (hoveredAbove_.removeAll(child) > 0) {
          QTimer::singleShot(0, this, [self = QPointer<RemotePage>(this)] {
            if (self) self->reviewPointerOverImage();
          });
        }
        break;
      default:
        break;
    }
  }
  // Enter and hover over the image pick the display under the pointer (Linux, all displays). A
  // move says where it went; asking the window system would hold the move up by a round trip.
  if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) &&
      (watched == pointerRegion_ || watched == touchRegion_)) {
    const QPointF global = event->type() == QEvent::MouseMove ? static_cast<QMouseEvent*>(event)->globalPosition()
                                                              : QPointF(QCursor::pos());
    if (imagePaint_->trackCursorDisplay(mapFromGlobal(global))) updateNativeCursor();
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
  auto changed = [this] {
    const bool selected = isSelectedTab();
    if (!selected) ffi()->inputModel().releasePressedButtons();
    grab_.onTabStateChanged(selected);
  };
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
