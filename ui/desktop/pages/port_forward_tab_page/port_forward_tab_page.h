#pragma once

#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

class PortForwardPage;

// The port-forward window: one tab per peer (key and label the peer ID), each a port-forward
// page with its own session in the mode its request gave (tunnels or RDP). A repeated request
// for a peer only brings the window forward; its tab is not selected. Closing the window asks
// nothing; the window closes when its last tab was closed by itself.
class PortForwardTabPage final : public SessionTabPage {
  Q_OBJECT
 public:
  PortForwardTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                     QWidget* parent = nullptr);

  PortForwardPage* page(const QString& peerId) const;
  // Drops every tab and lets the window close.
  QCoro::Task<bool> onWindowCloseButton() override;

 private:
  void addSession(const QJsonObject& arguments, bool isRDP);
  QCoro::Task<void> onNewPortForward(SessionRequest request);
};

}  // namespace marovane::ui
