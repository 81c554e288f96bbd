#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "common/widgets/blockable_overlay_state.h"
#include "desktop/widgets/session_overlays/quality_monitor.h"

namespace marovane::ui {

class BlockableOverlay;
struct DraggablePositions;
class FFI;
class MobileActionsLayer;
class WindowContext;

// The window's stored overlay positions, read once when the first session page asks.
DraggablePositions& windowDraggablePositions(WindowContext& context);

// Makes `state` the layer of the session's dialogs and chat window; a press on its blocker
// gives the pointer back to the remote view.
void applyFfi(const std::shared_ptr<BlockableOverlayState>& state, FFI& ffi);

// What a session page lays over its remote view: the blockable overlay that its dialogs and its
// floating chat window go into, and the quality monitor at the top right.
class SessionOverlays : public QObject {
  Q_OBJECT
 public:
  SessionOverlays(WindowContext& context, QWidget* page, FFI& ffi);
  ~SessionOverlays() override;

  const std::shared_ptr<BlockableOverlayState>& state() const { return state_; }
  // A new overlay state (not blocked) in place of the current one, applied to the session: the
  // dialogs and the chat window go into it from now on.
  void renewState(FFI& ffi);
  // Once the peer info is in and the first frame shown: every dialog of the session is dismissed
  // and a new state takes over (`renewState`), unless privacy mode was toggled in the last 3 s,
  // whose dialogs stay. Whether it renewed.
  bool renewOnceShowing(FFI& ffi);
  BlockableOverlay* overlay() const { return overlay_; }
  QualityMonitor* qualityMonitor() const { return qualityMonitor_; }
  MobileActionsLayer* mobileActions() const { return mobileActions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeQualityMonitor();

  QPointer<QWidget> page_;
  std::shared_ptr<BlockableOverlayState> state_ = std::make_shared<BlockableOverlayState>();
  BlockableOverlay* overlay_ = nullptr;
  QPointer<QualityMonitor> qualityMonitor_;
  MobileActionsLayer* mobileActions_ = nullptr;
};

}  // namespace marovane::ui
