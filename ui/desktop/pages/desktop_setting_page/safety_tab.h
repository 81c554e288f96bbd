#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

class OverlayDialogManager;
class ServerModel;

// The Security tab: who may do what in an incoming session (the access mode and the permission
// switches), how a session is accepted and with which passwords, two-factor login with its bot
// and trusted devices, the change of ID, and who may connect and how. An installed program starts
// with the tab locked behind the unlock row; unlocked, it stays so for the tab's life.
class SafetySettingsTab : public SettingsTab {
  Q_OBJECT
 public:
  explicit SafetySettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);

  bool locked() const { return locked_; }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QWidget* permissionsCard();
  QWidget* passwordCard();
  std::vector<QWidget*> passwordRows();
  QWidget* twoFactorCard();
  QWidget* idCard();
  QWidget* securityCard();
  std::vector<QWidget*> whitelistAndPinRows();
  // Builds the tab again from the store.
  std::function<void()> rebuildLater();
  // Stores "enable-trusted-devices"; a failure is a toast.
  static QCoro::Task<void> storeTrustedDevicesSwitch(std::shared_ptr<SettingsEnv> env, OverlayDialogManager* dialogs,
                                                     QString optionKey, bool on);

  ServerModel& server_;
  bool locked_ = false;
  bool installed_ = false;
};

}  // namespace marovane::ui
