#pragma once

#include "desktop/screen/placeholder_page.h"
#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

// The tab page of a window kind that keeps one tab per peer and only ever has one window (port
// forward): new sessions arrive through the kind's window method and always go
// into tabs here.
class PeerSessionTabPage : public SessionTabPage {
  Q_OBJECT

 protected:
  PeerSessionTabPage(WindowContext& context, DesktopTabType tabType, PlaceholderKind pageKind, QString kindTitle,
                     QString logTag, QJsonObject windowArguments, SessionTabPageHooks hooks, QWidget* parent);

  // Answers the kind's new-session method.
  template <typename Method>
  void answerNewSession() {
    answer<Method>([this](SessionRequest request) { return onNewSession(std::move(request)); });
  }

 private:
  // Adds the peer's tab, or selects it when the peer has one.
  void addSession(const QJsonObject& sessionArguments);
  QCoro::Task<void> onNewSession(SessionRequest request);

  PlaceholderKind pageKind_;
  QString kindTitle_;
};

class PortForwardTabPage final : public PeerSessionTabPage {
  Q_OBJECT
 public:
  PortForwardTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                     QWidget* parent = nullptr);
};

}  // namespace marovane::ui
