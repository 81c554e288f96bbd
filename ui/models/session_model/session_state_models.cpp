#include "models/session_model/session_state_models.h"

#include "models/peer_info/peer_info.h"

namespace marovane::ui {

void ElevationModel::setPeerInfo(const PeerInfo& pi) {
  platform_ = pi.platform;
  sasEnabled_ = pi.sasEnabled;
}

}  // namespace marovane::ui
