#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <optional>

namespace marovane::ui {

class WindowContext;

// What the settings use of the account server's login: who is logged in, the login dialog and
// the log-out confirmation. `changed` follows every login, logout and refresh.
class SettingsAccount : public QObject {
  Q_OBJECT
 public:
  ~SettingsAccount() override = default;

  virtual QString userName() const = 0;
  virtual QString displayName() const = 0;
  virtual QString avatar() const = 0;
  // Opens the login dialog; true after a successful login.
  virtual QCoro::Task<std::optional<bool>> login() = 0;
  virtual void logOutConfirm() = 0;

  // The trimmed display name, or the user name when it is blank.
  QString displayNameOrUserName() const;
  // "" while logged out; "Display (@name)" when a display name is set and differs; else the name.
  QString accountLabelWithHandle() const;

 Q_SIGNALS:
  void changed();
};

// The window's account as the settings see it, made on its first use and owned by the window.
SettingsAccount& settingsAccount(WindowContext& context);

}  // namespace marovane::ui
