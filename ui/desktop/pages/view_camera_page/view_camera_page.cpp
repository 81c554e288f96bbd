#include "desktop/pages/view_camera_page/view_camera_page.h"

#include <QCursor>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <chrono>

#include "common/options/wakelock_manager.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/image_paint.h"
#include "desktop/pages/session_page/session_page_window_state.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "desktop/widgets/remote_toolbar/keyboard_layout_chooser.h"
#include "desktop/widgets/remote_toolbar/keyboard_menu_entries.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "desktop/widgets/session_overlays/session_overlays.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/peer_info/peer_info.h"
#include "models/recording_model/recording_model.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

using bridge::runLogged;

namespace {

auto logger() { return vqx::log::get("App::view_camera_page"); }

}  // namespace

ViewCameraPage::ViewCameraPage(WindowContext& context, QJsonObject sessionArguments, QUuid sessionId, QWidget* parent)
    : QWidget(parent),
      context_(context),
      session_(context, true, std::move(sessionArguments), sessionId, *this),
      teardown_(context.teardown(), *this),
      wakelockKey_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  setObjectName(QStringLiteral("ViewCameraPage"));
  teardown_.add(TeardownPhase::sessions, [this] { dispose(); });
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // The camera view takes the focus on a press; no key goes on to the session from it.
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  QPointer<ViewCameraPage> self(this);
  ffi()->imageModel().addCallbackOnFirstImage([self](const QString&) {
    if (self) self->onFirstImage();
  });
  // A frame repaints the image and nothing else.
  connect(&ffi()->imageModel(), &ImageModel::changed, this, qOverload<>(&QWidget::update));
  connect(&ffi()->textureModel(), &TextureModel::frameArrived, this, qOverload<>(&QWidget::update));
  connect(&ffi()->ffiModel(), &FfiModel::changed, this, [this] {
    imagePaint_->sync();
    update();
  });
  connect(&ffi()->canvasModel(), &CanvasModel::changed, this, [this] {
    imagePaint_->sync();
    update();
  });
  buildInputRegions();
  imagePaint_ = new ImagePaint(context_, ffi(), *this, {}, [this] { return cursorOverImage_; }, ImagePaintForm::camera());
  ffi()->textureModel().updateCurrentDisplay(currentDisplay());
  watchCurrentDisplay();
  sessionPageWakelocks(context_).enable(wakelockKey_);
  ffi()->dialogManager().loadMobileActionsOverlayVisible();
  windowListener_ = listenToPageWindow(
      context_, this, [this](WindowEvent event) { onWindowEvent(event); }, "VIEW CAMERA PAGE");
  overlays_ = new SessionOverlays(context_, this, *ffi());
  connect(&ffi()->ffiModel().pi(), &PeerInfo::isSetChanged, this, &ViewCameraPage::rebuildBody);
  connect(&ffi()->ffiModel().waitForFirstImage, &ObservableFlag::changed, this, &ViewCameraPage::rebuildBody);
  QTimer::singleShot(0, this, [this] { selectInTabController(context_, id()); });
  toolbarState_ = new ToolbarState(ffi()->bridge(), this);
  toolbar_ = makeSessionToolbar(context_, this, id(), ffi(), toolbarState_, enterOrLeaveImage_);
}

ViewCameraPage::~ViewCameraPage() {
  teardown_.run();
  // The toolbar goes while the page's listener slot it clears is still there.
  delete toolbar_;
  toolbar_ = nullptr;
}

void ViewCameraPage::dispose() {
  *mounted_ = false;
  // The disposal runs on the window's state and the session's container, both of which outlive
  // this widget; the core is told last.
  const bool closeSession =
      sessionPageWindowState(context_, SessionPageKind::viewCamera).takeCloseSessionOnDispose(id());
  logger()->info("VIEW CAMERA PAGE dispose session {} {}", sessionIdText().toStdString(), id().toStdString());
  auto withdrawTextures = [](std::shared_ptr<FFI> ffi, bool closeSession) -> QCoro::Task<void> {
    co_await ffi->textureModel().onViewCameraPageDispose(closeSession);
  };
  runLogged(withdrawTextures(ffi(), closeSession), "texture dispose");
  // A tab that moves to another window keeps its pointer there.
  if (closeSession) ffi()->inputModel().enterOrLeave(false);
  if (windowListener_) context_.multiWindowPlugin().removeEventListener(*std::exchange(windowListener_, std::nullopt));
  ffi()->dialogManager().hideMobileActionsOverlay(false);
  ffi()->imageModel().disposeImage();
  sessionPageWakelocks(context_).disable(wakelockKey_);
  // The session itself closes now, or, for a moved tab, stays open.
  session_.setCloseSessionOnDispose(closeSession);
  session_.close();
}

int ViewCameraPage::currentDisplay() const { return ffi()->ffiModel().pi().currentDisplay; }

void ViewCameraPage::keepSessionOnDispose() {
  sessionPageWindowState(context_, SessionPageKind::viewCamera).closeSessionOnDispose[id()] = false;
  session_.keepSessionOnDispose();
}

void ViewCameraPage::buildInputRegions() {
  touchRegion_ = new RawTouchGestureDetectorRegion(ffi(), true, this);
  PointerRegionHandlers handlers;
  handlers.onEnter = [this] { enterView(); };
  handlers.onExit = [this] { leaveView(QPointF(mapFromGlobal(QCursor::pos())) + canvasOrigin()); };
  handlers.onPointerDown = [this](const PointerEvent&) { requestViewFocus(); };
  handlers.originInWindow = [this] { return QPointF(pointerRegion_->mapTo(this, QPoint(0, 0))) + canvasOrigin(); };
  pointerRegion_ = new CameraRawPointerMouseRegion(ffi(), std::move(handlers));
  touchRegion_->setChild(pointerRegion_);
  touchRegion_->setGeometry(rect());
}

QPointF ViewCameraPage::canvasOrigin() const {
  const CanvasModel& canvas = ffi()->canvasModel();
  return {canvas.leftToEdge(), canvas.topToEdge()};
}

void ViewCameraPage::enterView() {
  cursorOverImage_ = true;
  enterOrLeaveImage_.call(true);
  requestViewFocus();
  ffi()->inputModel().enterOrLeave(true);
}

void ViewCameraPage::leaveView(QPointF windowPosition) {
  // The peer's pointer stops on the edge nearest to where the local one left.
  if (ffi()->ffiModel().keyboard()) ffi()->inputModel().tryMoveEdgeOnExit(windowPosition);
  cursorOverImage_ = false;
  enterOrLeaveImage_.call(false);
  ffi()->inputModel().enterOrLeave(false);
}

void ViewCameraPage::requestViewFocus() {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
}

void ViewCameraPage::buildView() {
  ++viewBuilds_;
  imagePaint_->sync();
  QPointer<ViewCameraPage> self(this);
  context_.clock().later(std::chrono::milliseconds(0), [self] {
    if (self) runLogged(self->ffi()->canvasModel().updateViewStyle(), "updateViewStyle");
  });
}

void ViewCameraPage::rebuildBody() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  overlays_->renewOnceShowing(*ffi());
  buildView();
  update();
}

void ViewCameraPage::onFirstImage() {
  bridge::MarovaneImpl& bridge = ffi()->bridge();
  showKBLayoutTypeChooserIfNeeded(getLocalPlatformForKBLayoutType(ffi()->ffiModel().pi().platform),
                                  ffi()->dialogManager(), bridge);
  ffi()->recordingModel().updateStatus(bridge::valueOrLog(bridge.sessionGetIsRecording(ffi()->sessionId()), false));
}

void ViewCameraPage::onWindowEvent(WindowEvent event) {
  switch (event) {
    case WindowEvent::focus:
      context_.stateGlobal().setFocused(true);
      break;
    case WindowEvent::blur:
      context_.stateGlobal().setFocused(false);
      break;
    case WindowEvent::minimize:
      sessionPageWakelocks(context_).disable(wakelockKey_);
      break;
    case WindowEvent::maximize:
    case WindowEvent::restore:
    case WindowEvent::unmaximize:
      sessionPageWakelocks(context_).enable(wakelockKey_);
      break;
    case WindowEvent::enterFullScreen:
    case WindowEvent::leaveFullScreen:
      // The window is already there: only the window's record follows.
      context_.stateGlobal().setFullscreen(event == WindowEvent::enterFullScreen, false);
      // The page lays itself out anew for the window: the toolbar re-reads its placement.
      if (toolbar_) toolbar_->updateInputs();
      break;
    case WindowEvent::resized:
    case WindowEvent::moved:
    case WindowEvent::close:
    case WindowEvent::closed:
      break;
  }
}

void ViewCameraPage::watchCurrentDisplay() {
  if (ObservableInt* display = findIfPresent<CurrentDisplayState>(context_.registry(), id())) {
    connect(display, &ObservableInt::changed, this, [this](int value) {
      ffi()->textureModel().updateCurrentDisplay(value);
      buildView();
      update();
    });
  }
}

void ViewCameraPage::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Before the peer answers, and before the first layout gave the view a size: the black fill.
  if (width() <= 0 || height() <= 0 || !ffi()->ffiModel().pi().isSet()) return;
  QPainter painter(this);
  imagePaint_->paint(painter);
}

void ViewCameraPage::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(false), "host_stop_system_key_propagate");
}

void ViewCameraPage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  runLogged(ffi()->bridge().hostStopSystemKeyPropagate(true), "host_stop_system_key_propagate");
}

void ViewCameraPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  touchRegion_->setGeometry(rect());
  buildView();
}

void ViewCameraPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A tab shown again is a page laid out anew: the toolbar re-reads its placement (the first
  // showing has the toolbar's own first reading).
  if (toolbar_ && shownBefore_) toolbar_->updateInputs();
  shownBefore_ = true;
  buildView();
}

}  // namespace marovane::ui
