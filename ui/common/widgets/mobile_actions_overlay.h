#pragma once

#include <QObject>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "common/widgets/draggable_key_position.h"
#include "common/widgets/draggable_mobile_actions.h"

namespace marovane::ui {

// The UI-only local option that keeps the window's mobile-actions bar position.
inline const QString kDraggablePositionMobileKey = QStringLiteral("draggablePositionMobile");

// What the mobile-actions bar takes of its session.
struct MobileActionsSession {
  // The session canvas's scale (1.0 at start).
  std::function<double()> canvasScale = [] { return 1.0; };
  MobileInputActions input{};
};

inline constexpr double kMobileActionsWidth = 200;
inline constexpr double kMobileActionsHeight = 45;

// Twice the canvas scale, never below 0.85.
double mobileActionsScale(double canvasScale);

// Puts a position that was never stored centred near the bottom of the view (125 x scale above
// it); keeps a stored one inside the view.
void placeMobileActions(DraggableKeyPosition& position, QSizeF viewSize, double scale);

// The overlay entry with the mobile-actions bar. It is built in `overlay` and placed again by
// the rules above whenever the overlay changes size. `hide` may be empty (no hide button).
DraggableMobileActions* makeMobileActionsOverlayEntry(QWidget* overlay, std::function<void()> hide,
                                                      MobileActionsSession ffi, DraggableKeyPosition& position);

}  // namespace marovane::ui
