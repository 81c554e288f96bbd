#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "models/tab_controller/desktop_tab_type.h"
#include "utils/multi_window_manager/multi_window_plugin.h"
#include "utils/multi_window_manager/window_method_router.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

class DesktopTab;
class DesktopTabController;
class TabItem;
class WindowContext;

// What a session window's tab page needs from around it. The window builds these once; tests
// give their own so that nothing reaches a real window system.
struct SessionTabPageHooks {
  // Brings this window forward and registers it shown (windowOnTop with the window's id).
  std::function<QCoro::Task<void>(int windowId)> windowOnTop;
  // Asks the user whether several tabs may close at once; true to go on.
  std::function<QCoro::Task<bool>()> closeConfirmDialog;
  // Reloads the whole window ("rebuild", after a change such as the language).
  std::function<void()> reload;
};

// The common part of the session windows' tab pages: the window's tab controller, registered
// for the window, the tab bar over the pages, the window methods the page answers, and what
// happens when the window's close button is used or its last tab goes.
class SessionTabPage : public QWidget {
  Q_OBJECT
 public:
  ~SessionTabPage() override;

  DesktopTabController& controller() { return *controller_; }
  const DesktopTabController& controller() const { return *controller_; }
  DesktopTab& tab() { return *tab_; }
  const QJsonObject& windowArguments() const { return arguments_; }
  // The window arguments' "windowId", else the window's own id; none in a window started by hand.
  std::optional<int> windowId() const;
  QStringList tabKeys() const;

  // Given to the tab bar as its window close-button handler: true lets the window close (its
  // tabs are dropped first), false keeps it as it is. With two or more tabs and the local option
  // "enable-confirm-closing-tabs" on, the user is asked first.
  virtual QCoro::Task<bool> onWindowCloseButton();

 protected:
  // `makeTail` gives the tab bar's extra control at its right end, made with the window's tabs;
  // `decorateTab` runs for every tab item the bar makes.
  SessionTabPage(WindowContext& context, DesktopTabType tabType, QString logTag, QJsonObject windowArguments,
                 SessionTabPageHooks hooks, QWidget* parent,
                 const std::function<QWidget*(DesktopTabController&)>& makeTail = {},
                 std::function<void(TabItem&)> decorateTab = {});

  // Registers the window method for the life of the page; every call is logged first. Arguments
  // that cannot be read go to `onBadArguments`, else back to the caller as the error.
  template <typename Method>
  void answer(typename Method::Handler handler, typename Method::BadArguments onBadArguments = {}) {
    methods_.append(Method::wireName());
    methodRouter().answer<Method>(std::move(handler), std::move(onBadArguments), callLogger());
  }
  // Answers "rebuild" through the window's reload hook.
  void answerRebuild();
  // The window closes once its last tab was closed on its own; "onDestroy" clears every tab at
  // once and leaves closing the window to its caller.
  void closeWithLastTab();
  // windowOnTop for this window; a failure is logged, never passed to the caller.
  QCoro::Task<void> bringWindowToFront();
  // The peer's tab label: its alias or ID, with "@" and its host name when known.
  QString peerLabel(const QString& peerId);
  bool confirmClosingTabs();
  // The last tab went: hide the window and tell the main window, which may reuse it later.
  void hideWindow();
  // Titles the window for the peer's tab (its window name for `kind`); a failure is logged.
  void setPeerWindowTitle(const QString& peerId, WindowType kind);
  // Asks the window system to close this window; a failure is logged.
  void closeWindow();

  WindowContext& context_;
  SessionTabPageHooks hooks_;
  QString logTag_;

 private:
  WindowMethodRouter& methodRouter();
  WindowMethodRouter::CallObserver callLogger() const;
  QCoro::Task<std::optional<bool>> closeButtonAnswer();
  void onTabRemoved();

  QJsonObject arguments_;
  DesktopTabController* controller_ = nullptr;
  DesktopTab* tab_ = nullptr;
  QStringList methods_;
};

// A reply that is ready at once.
template <typename T>
QCoro::Task<T> windowReply(T value) {
  co_return value;
}
QCoro::Task<void> noReply();

// A text or a flag among a window's or a request's arguments; none when absent or of another type.
std::optional<QString> argumentText(const QJsonObject& arguments, const char* key);
std::optional<bool> argumentFlag(const QJsonObject& arguments, const char* key);

}  // namespace marovane::ui
