#pragma once

#include "desktop/pages/remote_tab_page/remote_session_tab_page.h"

namespace marovane::ui {

// The remote-desktop window's tab page: its tabs hold remote pages, its bar shows how to leave
// relative mouse mode, and a removed tab's peer leaves the window's relative-mouse-mode record.
class ConnectionTabPage final : public RemoteSessionTabPage {
  Q_OBJECT
 public:
  ConnectionTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                    QWidget* parent = nullptr);

 protected:
  void forgetPeer(const QString& peerId) override;
};

}  // namespace marovane::ui
