#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

class CmEnv;
class ConnectionManager;
class WindowContext;

// The root of the connection-manager window. It makes the window's global event model the
// receiver of the core's events, gives the tab controller to the window, closes the window when
// the last client's tab went, and answers the window's close: with two or more tabs it may ask
// first; then every connection ends and the window's global container closes, and the process
// ends once both are done.
class DesktopServerPage : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopServerPage(WindowContext& context, QWidget* parent = nullptr);
  ~DesktopServerPage() override;

  ConnectionManager* manager() const { return manager_; }
  CmEnv& env() const { return *env_; }

  // Whether the window may close: at once with at most one tab, else after the user confirmed
  // (unless "enable-confirm-closing-tabs" is "N").
  QCoro::Task<bool> handleWindowCloseButton();
  // Asks the user before several connections end; the window's close confirmation by default.
  std::function<QCoro::Task<bool>()> confirmClose;

 private:
  void onWindowEvent(WindowEvent event);
  QCoro::Task<void> onWindowClose();

  WindowContext& context_;
  std::shared_ptr<CmEnv> env_;
  ConnectionManager* manager_ = nullptr;
  int listenerId_ = -1;
  bool closing_ = false;
};

}  // namespace marovane::ui
