#include "desktop/widgets/session_overlays/mobile_actions_layer.h"

#include <QWidget>

#include "common/widgets/mobile_actions_overlay.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/widgets/session_overlays/blockable_overlay.h"
#include "generated_bridge/bridge_result.h"
#include "models/peer_info/peer_info.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

const QString kAndroid = QStringLiteral("Android");

// Runs one of the input model's mobile actions while the session lives.
std::function<void()> mobileAction(std::weak_ptr<FFI> weak, QCoro::Task<void> (InputModel::*action)(),
                                   const char* name) {
  return [weak, action, name] {
    if (auto ffi = weak.lock()) bridge::runLogged((ffi->inputModel().*action)(), name);
  };
}

}  // namespace

MobileActionsLayer::MobileActionsLayer(QWidget* page, std::weak_ptr<FFI> ffi, DraggableKeyPosition& position)
    : QObject(page), page_(page), ffi_(std::move(ffi)), position_(position) {
  auto session = ffi_.lock();
  if (!session) return;
  connect(&session->ffiModel().pi(), &PeerInfo::isSetChanged, this, &MobileActionsLayer::sync);
  connect(&session->ffiModel().waitForFirstImage, &ObservableFlag::changed, this, &MobileActionsLayer::sync);
  connect(&session->dialogManager(), &OverlayDialogManager::mobileActionsOverlayVisibleChanged, this,
          &MobileActionsLayer::sync);
  sync();
}

void MobileActionsLayer::sync() {
  auto ffi = ffi_.lock();
  if (!ffi || !page_) return;
  const FfiModel& model = ffi->ffiModel();
  const bool present = model.pi().isSet() && !model.waitForFirstImage.value() && model.pi().platform == kAndroid;
  OverlayDialogManager& dialogs = ffi->dialogManager();
  if (!present) {
    if (bar_) bar_->hide();
    return;
  }
  if (!bar_) {
    MobileActionsSession session;
    session.canvasScale = [weak = ffi_] {
      auto owner = weak.lock();
      return owner ? owner->canvasModel().scale() : 1.0;
    };
    session.input.onMobileBack = mobileAction(ffi_, &InputModel::onMobileBack, "onMobileBack");
    session.input.onMobileHome = mobileAction(ffi_, &InputModel::onMobileHome, "onMobileHome");
    session.input.onMobileApps = mobileAction(ffi_, &InputModel::onMobileApps, "onMobileApps");
    auto hide = [weak = ffi_] {
      if (auto owner = weak.lock()) owner->dialogManager().setMobileActionsOverlayVisible(false);
    };
    bar_ = makeMobileActionsOverlayEntry(page_, hide, std::move(session), position_);
    BlockableOverlay::markAboveBlocker(bar_);
    dialogs.setMobileActionsOverlayEntry(bar_);
  }
  bar_->setVisible(dialogs.mobileActionsOverlayVisible());
  if (bar_->isVisible()) bar_->raise();
}

}  // namespace marovane::ui
