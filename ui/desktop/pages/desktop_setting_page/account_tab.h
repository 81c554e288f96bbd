#pragma once

#include <memory>

#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

// The Account tab: who is logged in to the account server, with login or logout. It follows the
// account as it changes, without reopening the settings.
class AccountSettingsTab : public SettingsTab {
  Q_OBJECT
 public:
  explicit AccountSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QWidget* userBox();
};

}  // namespace marovane::ui
