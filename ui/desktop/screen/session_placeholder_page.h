#pragma once

#include <QJsonObject>
#include <QUuid>
#include <QWidget>
#include <memory>

#include "models/tab_controller/tab_info.h"

namespace marovane::ui {

class FFI;
class WindowContext;

// The page of one remote-desktop or camera session until the full session view exists: it runs
// the session (creates its container, registers it under the peer ID, starts it and closes it
// when the page goes), hosts the session's dialogs and shows the current frame scaled to fit.
class SessionPlaceholderPage : public QWidget, public SessionDisplayPage {
  Q_OBJECT
 public:
  // `sessionId` is the session taken over from another window, or a new one.
  SessionPlaceholderPage(WindowContext& context, bool isCamera, QJsonObject sessionArguments, QUuid sessionId,
                         QWidget* parent = nullptr);
  ~SessionPlaceholderPage() override;

  const QJsonObject& windowArguments() const { return arguments_; }
  const QString& peerId() const { return peerId_; }
  QUuid sessionId() const;
  // The session id as the core and other windows write it: lower case, without braces.
  QString sessionIdText() const;
  const std::shared_ptr<FFI>& ffi() const { return ffi_; }

  bool isCameraPage() const override { return isCamera_; }
  int currentDisplay() const override;

  // The session's state as text for a window that takes it over; nothing once it ended.
  std::optional<QString> cachedSessionData() const;
  // The session lives on in another window: closing the page closes only its view.
  void keepSessionOnDispose() { closeSessionOnDispose_ = false; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WindowContext& context_;
  bool isCamera_;
  QJsonObject arguments_;
  QString peerId_;
  std::shared_ptr<FFI> ffi_;
  bool closeSessionOnDispose_ = true;
};

}  // namespace marovane::ui
