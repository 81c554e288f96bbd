#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

#include "common/widgets/dialog/session_dialog_host.h"

class QWidget;

namespace marovane::ui {

class FFI;
class WindowContext;

// The session a remote-desktop or camera page runs: made with the page (its container created,
// registered under the peer ID with the peer's shared states, started with the page's arguments,
// its dialogs shown over the page, the "Connecting..." loading dialog up until the peer answers)
// and closed when the page goes, by a step that keeps the container alive until the core has
// been told.
class PageSession {
 public:
  PageSession(WindowContext& context, bool isCamera, QJsonObject arguments, QUuid sessionId, QWidget& page);
  ~PageSession();
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  const QJsonObject& arguments() const { return arguments_; }
  const QString& peerId() const { return peerId_; }
  const std::shared_ptr<FFI>& ffi() const { return ffi_; }
  // Lower case, without braces, as the core and other windows write it.
  QString sessionIdText() const;

  // The session's state as text for a window that takes it over; nothing once it ended.
  std::optional<QString> cachedSessionData() const;
  // The session lives on in another window: the page closes only its view.
  void keepSessionOnDispose() { closeSessionOnDispose_ = false; }
  void setCloseSessionOnDispose(bool close) { closeSessionOnDispose_ = close; }
  bool closesSessionOnDispose() const { return closeSessionOnDispose_; }
  // Ends the session here (or, for a moved tab, only its view): its registration and shared
  // states go, its dialogs close, and its container ends with the core in a step the window's
  // teardown waits for. Once; the container stays for the page until the page goes.
  void close();

 private:
  WindowContext& context_;
  QJsonObject arguments_;
  QString peerId_;
  std::shared_ptr<FFI> ffi_;
  bool closeSessionOnDispose_ = true;
  bool closed_ = false;
};

// A page that runs a session of a remote-desktop or camera tab.
class SessionPage : public SessionDialogHostPage {
 public:
  ~SessionPage() override = default;
  virtual PageSession& pageSession() = 0;
  virtual const PageSession& pageSession() const = 0;
  // The tab goes to another window: the page lets go of its input there.
  virtual void releaseInputForTabTransfer() {}
  // The tab goes to another window: the page's disposal leaves the core session open.
  virtual void keepSessionOnDispose() { pageSession().keepSessionOnDispose(); }
  std::shared_ptr<SessionDialogHost> sessionDialogHost() const override;
};

}  // namespace marovane::ui
