#pragma once

#include <QObject>

namespace marovane::ui {

class PeerInfo;

// Whether "Request Elevation" is offered to a Windows peer and whether its portable service runs.
// The toolbar reads both when it builds its menu, so neither change is announced.
class ElevationModel : public QObject {
  Q_OBJECT
 public:
  bool portableServiceRunning() const { return portableServiceRunning_; }
  bool showRequestMenu() const { return showRequestMenu_; }
  void setPortableServiceRunning(bool running) { portableServiceRunning_ = running; }
  // Every "peer_info" starts the offer afresh.
  void onPeerInfo(const PeerInfo& pi);

 private:
  bool portableServiceRunning_ = false;
  bool showRequestMenu_ = false;
};

}  // namespace marovane::ui
