#include "desktop/widgets/session_overlays/session_overlays.h"

#include <QEvent>

#include "common/widgets/draggable_key_position.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/toolbar_window_state.h"
#include "desktop/widgets/session_overlays/blockable_overlay.h"
#include "desktop/widgets/session_overlays/draggable.h"
#include "desktop/widgets/session_overlays/draggable_chat_window.h"
#include "desktop/widgets/session_overlays/mobile_actions_layer.h"
#include "desktop/widgets/session_overlays/quality_monitor.h"
#include "generated_bridge/bridge_result.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

DraggablePositions& windowDraggablePositions(WindowContext& context) {
  if (auto* positions = context.services().find<DraggablePositions>()) return *positions;
  auto& positions = context.services().own(
      std::make_unique<DraggablePositions>(uiOptionStorage(context.platformFFI().ffiBind()), context.clock()));
  positions.load();
  return positions;
}

void applyFfi(const std::shared_ptr<BlockableOverlayState>& state, FFI& ffi) {
  ffi.dialogManager().setOverlayState(state->overlay());
  ffi.chatModel().setOverlayState(state);
  std::weak_ptr<BlockableOverlayState> weak = state;
  state->onBlock = [weak] {
    if (auto alive = weak.lock()) alive->setMiddleBlocked(false);
  };
}

SessionOverlays::SessionOverlays(WindowContext& context, QWidget* page, FFI& ffi) : QObject(page), page_(page) {
  overlay_ = new BlockableOverlay(page, state_);
  applyFfi(state_, ffi);
  DraggablePositions* positions = &windowDraggablePositions(context);
  ffi.chatModel().chatWindowBuilder = [positions](QWidget* overlay, ChatModel& model, QPointF at) -> QWidget* {
    return makeDraggableChatWindow(overlay, model, at, positions->chat);
  };
  qualityMonitor_ = new QualityMonitor(ffi.qualityMonitorModel(), page);
  BlockableOverlay::markAboveBlocker(qualityMonitor_);
  connect(&ffi.qualityMonitorModel(), &QualityMonitorModel::changed, this, &SessionOverlays::placeQualityMonitor);
  page->installEventFilter(this);
  bridge::runLogged(ffi.qualityMonitorModel().checkShowQualityMonitor(ffi.sessionId()), "checkShowQualityMonitor");
  placeQualityMonitor();
  mobileActions_ = new MobileActionsLayer(page, ffi.weak_from_this(), positions->mobileActions);
}

void SessionOverlays::renewState(FFI& ffi) {
  if (!page_) return;
  delete overlay_;
  state_ = std::make_shared<BlockableOverlayState>();
  overlay_ = new BlockableOverlay(page_, state_);
  applyFfi(state_, ffi);
}

bool SessionOverlays::renewOnceShowing(FFI& ffi) {
  constexpr std::int64_t kPrivacyToggleQuietMs = 3000;
  const FfiModel& model = ffi.ffiModel();
  if (!model.pi().isSet() || model.waitForFirstImage.value()) return false;
  WindowContext& context = ffi.context();
  if (context.clock().nowMs() - togglePrivacyModeTime(context) <= kPrivacyToggleQuietMs) return false;
  ffi.dialogManager().dismissAll();
  renewState(ffi);
  return true;
}

SessionOverlays::~SessionOverlays() {
  if (page_) page_->removeEventFilter(this);
}

void SessionOverlays::placeQualityMonitor() {
  if (!page_ || !qualityMonitor_) return;
  qualityMonitor_->adjustSize();
  qualityMonitor_->move(page_->width() - QualityMonitor::kMargin - qualityMonitor_->width(), QualityMonitor::kMargin);
  qualityMonitor_->raise();
}

bool SessionOverlays::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_ && event->type() == QEvent::Resize) placeQualityMonitor();
  return QObject::eventFilter(watched, event);
}

}  // namespace marovane::ui
