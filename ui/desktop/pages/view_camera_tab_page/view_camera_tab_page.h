#pragma once

#include "desktop/pages/remote_tab_page/remote_session_tab_page.h"

namespace marovane::ui {

// The camera window's tab page: its tabs hold camera pages, new ones come with "new_view_camera"
// (a connection token in place of the switch-sides token), its bar ends with the "New
// Connection" button alone, and a tab's right press opens the camera tab menu.
class ViewCameraTabPage final : public RemoteSessionTabPage {
  Q_OBJECT
 public:
  ViewCameraTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                    QWidget* parent = nullptr);
};

}  // namespace marovane::ui
