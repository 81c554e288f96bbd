#pragma once

#include <QUuid>

#include "desktop/screen/placeholder_page.h"
#include "models/tab_controller/tab_info.h"

namespace marovane::ui {

// The page of one remote-desktop or camera session until the session view exists: it names the
// window kind and the peer, keeps the session id the tab stands for (the one taken over from
// another window, or a new one) and the display it was opened on, so that the window can answer
// for its sessions the way the session view will.
class SessionPlaceholderPage : public PlaceholderPage, public SessionDisplayPage {
  Q_OBJECT
 public:
  SessionPlaceholderPage(PlaceholderKind kind, QString title, QJsonObject sessionArguments, QUuid sessionId,
                         bool isCamera, int display, QWidget* parent = nullptr);

  const QUuid& sessionId() const { return sessionId_; }
  // The session id as the core and other windows write it: lower case, without braces.
  QString sessionIdText() const;

  bool isCameraPage() const override { return isCamera_; }
  int currentDisplay() const override { return display_; }

 private:
  QUuid sessionId_;
  bool isCamera_;
  int display_;
};

}  // namespace marovane::ui
