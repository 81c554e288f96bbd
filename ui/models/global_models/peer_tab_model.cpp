#include "models/global_models/global_models.h"

namespace marovane::ui {

void PeerTabModel::setShiftDown(bool down) {
  if (shiftDown_ == down) return;
  shiftDown_ = down;
  // The cards show the range anchor only in multi-selection mode.
  if (multiSelection) Q_EMIT changed();
}

}  // namespace marovane::ui
