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
  // Starts the layer afresh: every dialog of the session is dismissed and a new state, with the
  // middle layer free, takes the session's dialogs and chat window.
  void renew(FFI& ffi);
  BlockableOverlay* overlay() const { return overlay_; }
  QualityMonitor* qualityMonitor() const { return qualityMonitor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeQualityMonitor();

  QPointer<QWidget> page_;
  std::shared_ptr<BlockableOverlayState> state_ = std::make_shared<BlockableOverlayState>();
  BlockableOverlay* overlay_ = nullptr;
  QPointer<QualityMonitor> qualityMonitor_;
};

}  // namespace marovane::ui
