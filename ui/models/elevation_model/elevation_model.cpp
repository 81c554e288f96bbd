#include "models/elevation_model/elevation_model.h"

#include "models/peer_info/peer_info.h"

namespace marovane::ui {

void ElevationModel::onPeerInfo(const PeerInfo& pi) {
  showRequestMenu_ = pi.platform == QLatin1String("Windows") && !pi.sasEnabled;
  portableServiceRunning_ = false;
}

}  // namespace marovane::ui
