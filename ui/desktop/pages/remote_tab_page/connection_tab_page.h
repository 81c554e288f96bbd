#pragma once

#include <QPoint>
#include <functional>

#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

class TabItem;

// The tab page of a remote-desktop or camera window: one tab per peer, each standing for one
// session, and the window methods through which the main window and the other session windows
// reach those sessions.
class RemoteSessionTabPage : public SessionTabPage {
  Q_OBJECT
 public:
  // Opens a tab's context menu at a global position.
  using TabMenuBuilder = std::function<void(const QString& peerId, QPoint globalPos)>;
  // The end-of-connection note before a session closes: true when the user cancelled the close.
  using CloseNote = std::function<QCoro::Task<bool>(const QString& peerId)>;

  static constexpr int kCloseLoopPasses = 20;
  static constexpr std::chrono::milliseconds kCloseLoopInterval{100};

  bool isCamera() const { return isCamera_; }
  void setTabMenuBuilder(TabMenuBuilder builder) { tabMenuBuilder_ = std::move(builder); }
  void setCloseNote(CloseNote note) { closeNote_ = std::move(note); }

  QCoro::Task<bool> onWindowCloseButton() override;
  // The tab's close button: the session closes unless the user cancels its end-of-connection note.
  QCoro::Task<void> onTabCloseButton(QString peerId);
  // After the last tab went: asks the window to close (which hides it for reuse) every 100 ms of
  // the window's clock until it is hidden or has a tab again, at most 20 times.
  QCoro::Task<void> loopCloseWindow();

 protected:
  RemoteSessionTabPage(WindowContext& context, bool isCamera, QJsonObject windowArguments, SessionTabPageHooks hooks,
                       QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Adds the session's tab, or selects the peer's tab when it has one. A "session_id" is the
  // session taken over from the window "tab_window_id"; without one the tab gets a new id.
  void addSession(const QJsonObject& sessionArguments);
  void decorateTab(TabItem& item);
  bool onTabPress(TabItem& item, const QMouseEvent& press);
  void onSelected(const QString& peerId);
  void onRemoveId(const QString& peerId);
  void updateRemoteCount();
  QCoro::Task<bool> closeNoteCancelled(const QString& peerId);
  QCoro::Task<void> onNewSession(SessionRequest request);
  QCoro::Task<bool> onActiveSession(QString peerId);
  QCoro::Task<bool> onActiveDisplaySession(DisplaySessionQuery query);
  // The state of the peer's session for a window taking it over; with "close" the tab goes
  // without ending the session.
  QCoro::Task<QJsonValue> onGetCachedSessionData(CachedSessionQuery query);
  QString sessionIdList() const;
  // The selected tab's view of its peer as JSON text; null without a tab, before its displays
  // are known or while the window's frame cannot be read.
  QJsonValue selectedRemoteWindowCoords();

  bool isCamera_;
  TabMenuBuilder tabMenuBuilder_;
  CloseNote closeNote_;
};

class ConnectionTabPage final : public RemoteSessionTabPage {
  Q_OBJECT
 public:
  ConnectionTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                    QWidget* parent = nullptr);
};

// The camera window's tab page: its tabs hold a placeholder that shows the camera's frames.
class ViewCameraTabPage final : public RemoteSessionTabPage {
  Q_OBJECT
 public:
  ViewCameraTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                    QWidget* parent = nullptr);
};

}  // namespace marovane::ui
