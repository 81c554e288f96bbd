#pragma once

#include <QJsonObject>
#include <QUuid>
#include <QWidget>
#include <memory>

#include "desktop/pages/session_page/page_session.h"
#include "models/tab_controller/tab_info.h"

namespace marovane::ui {

class WindowContext;

// The page of one camera session until the camera view exists: it runs the session, hosts its
// dialogs and shows the current frame scaled to fit.
class SessionPlaceholderPage : public QWidget, public SessionDisplayPage, public SessionPage {
  Q_OBJECT
 public:
  // `sessionId` is the session taken over from another window, or a new one.
  SessionPlaceholderPage(WindowContext& context, bool isCamera, QJsonObject sessionArguments, QUuid sessionId,
                         QWidget* parent = nullptr);

  PageSession& pageSession() override { return session_; }
  const PageSession& pageSession() const override { return session_; }
  const QJsonObject& windowArguments() const { return session_.arguments(); }
  QString sessionIdText() const { return session_.sessionIdText(); }
  const std::shared_ptr<FFI>& ffi() const { return session_.ffi(); }

  bool isCameraPage() const override { return isCamera_; }
  int currentDisplay() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isCamera_;
  PageSession session_;
};

}  // namespace marovane::ui
