#pragma once

#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

// The tab page of a remote-desktop or camera window: one tab per peer, each standing for one
// session, and the window methods through which the main window and the other session windows
// reach those sessions.
class RemoteSessionTabPage : public SessionTabPage {
  Q_OBJECT
 public:
  bool isCamera() const { return isCamera_; }

 protected:
  RemoteSessionTabPage(WindowContext& context, bool isCamera, QJsonObject windowArguments, SessionTabPageHooks hooks,
                       QWidget* parent);

 private:
  // Adds the session's tab, or selects the peer's tab when it has one. A "session_id" is the
  // session taken over from the window "tab_window_id"; without one the tab gets a new id.
  void addSession(const QJsonObject& sessionArguments);
  QCoro::Task<void> onNewSession(SessionRequest request);
  QCoro::Task<bool> onActiveSession(QString peerId);
  QCoro::Task<bool> onActiveDisplaySession(DisplaySessionQuery query);
  // The state of the peer's session for a window taking it over; with "close" the tab goes
  // without ending the session.
  QCoro::Task<QJsonValue> onGetCachedSessionData(CachedSessionQuery query);
  QString sessionIdList() const;
  // The selected tab's view of its peer as JSON text; null before its displays are known or
  // while the window's frame cannot be read.
  QJsonValue selectedRemoteWindowCoords();

  bool isCamera_;
};

class ConnectionTabPage final : public RemoteSessionTabPage {
  Q_OBJECT
 public:
  ConnectionTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                    QWidget* parent = nullptr);
};

class ViewCameraTabPage final : public RemoteSessionTabPage {
  Q_OBJECT
 public:
  ViewCameraTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                    QWidget* parent = nullptr);
};

}  // namespace marovane::ui
