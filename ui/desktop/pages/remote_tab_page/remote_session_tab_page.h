#pragma once

#include <QPoint>
#include <QUuid>
#include <functional>

#include "consts/window_kinds.h"
#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

class SessionPage;
class TabItem;

// What tells the tab pages of the remote-desktop and the camera windows apart.
struct SessionTabKind {
  DesktopTabType tabType = DesktopTabType::remoteScreen;
  WindowType windowType = WindowType::RemoteDesktop;
  // Begins every log line of the page, such as "[Remote Page]".
  QString logTag;
  QString objectName;
  // The page of a new tab, given the tab's arguments and its session id.
  std::function<QWidget*(const QJsonObject& arguments, QUuid sessionId)> makePage;
  // The page of a tab as this window's kind of session page; null for any other page.
  std::function<SessionPage*(QWidget* page)> sessionPageOf;
  // The tab bar's extra controls at its right end.
  std::function<QWidget*(DesktopTabController&)> makeTail;
};

// The tail of a session window's tab bar: the window's own control (if any) and the "New
// Connection" button, side by side at their natural width.
QWidget* sessionTabBarTail(WindowContext& context, QWidget* extra);

// The tab page of a remote-desktop or camera window: one tab per peer, each standing for one
// session, and the window methods through which the main window and the other session windows
// reach those sessions. The two windows differ only where their `SessionTabKind` says.
class RemoteSessionTabPage : public SessionTabPage {
  Q_OBJECT
 public:
  // Opens a tab's context menu at a global position.
  using TabMenuBuilder = std::function<void(const QString& peerId, QPoint globalPos)>;

  static constexpr int kCloseLoopPasses = 20;
  static constexpr std::chrono::milliseconds kCloseLoopInterval{100};

  const SessionTabKind& kind() const { return kind_; }
  void setTabMenuBuilder(TabMenuBuilder builder) { tabMenuBuilder_ = std::move(builder); }

  QCoro::Task<bool> onWindowCloseButton() override;
  // The tab's close button: the session closes unless the user cancels its end-of-connection note.
  QCoro::Task<void> onTabCloseButton(QString peerId);
  // After the last tab went: asks the window to close (which hides it for reuse) every 100 ms of
  // the window's clock until it is hidden or has a tab again, at most 20 times.
  QCoro::Task<void> loopCloseWindow();

 protected:
  // Adds the tab of the arguments' peer; the window's own kind of "new_..." method is answered by
  // the subclass with `onNewSession`.
  RemoteSessionTabPage(WindowContext& context, SessionTabKind kind, QJsonObject windowArguments,
                       SessionTabPageHooks hooks, QWidget* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
  QCoro::Task<void> onNewSession(SessionRequest request);
  // A tab was removed: what the window keeps of the peer beyond its connection type goes.
  virtual void forgetPeer(const QString& /*peerId*/) {}

 private:
  // Adds the session's tab, or selects the peer's tab when it has one. A "session_id" is the
  // session taken over from the window "tab_window_id"; without one the tab gets a new id.
  void addSession(const QJsonObject& sessionArguments);
  SessionPage* sessionPageOf(const QString& peerId) const;
  void decorateTab(TabItem& item);
  bool onTabPress(TabItem& item, const QMouseEvent& press);
  void onSelected(const QString& peerId);
  void onRemoveId(const QString& peerId);
  void updateRemoteCount();
  // The end-of-connection note before the peer's session closes: true when the user stays.
  QCoro::Task<bool> closeNoteCancelled(const QString& peerId);
  QCoro::Task<bool> onActiveSession(QString peerId);
  QCoro::Task<bool> onActiveDisplaySession(DisplaySessionQuery query);
  // The state of the peer's session for a window taking it over; with "close" the tab goes
  // without ending the session.
  QCoro::Task<QJsonValue> onGetCachedSessionData(CachedSessionQuery query);
  QString sessionIdList() const;
  // The selected tab's view of its peer as JSON text; null without a tab, before its displays
  // are known or while the window's frame cannot be read.
  QJsonValue selectedRemoteWindowCoords();

  SessionTabKind kind_;
  TabMenuBuilder tabMenuBuilder_;
};

}  // namespace marovane::ui
