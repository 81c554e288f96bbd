#include "desktop/pages/desktop_setting_page/settings_account.h"

#include <memory>

#include "common/window_context/window_context.h"
#include "log/log.h"
#include "models/global_models/global_models.h"

namespace marovane::ui {

namespace {

// The window's user model behind the settings' view of the account.
class WindowSettingsAccount : public SettingsAccount {
 public:
  explicit WindowSettingsAccount(WindowContext& context) : user_(globalModels(context).user) {
    connect(&user_, &UserModel::changed, this, &SettingsAccount::changed);
  }
  QString userName() const override { return user_.userName(); }
  QString displayName() const override { return user_.displayName(); }
  QString avatar() const override { return user_.avatar(); }
  QCoro::Task<std::optional<bool>> login() override {
    vqx::log::get("App::settings")->warn("this window has no login dialog");
    co_return std::nullopt;
  }
  void logOutConfirm() override { vqx::log::get("App::settings")->warn("this window has no log-out dialog"); }

 private:
  UserModel& user_;
};

}  // namespace

QString SettingsAccount::displayNameOrUserName() const {
  const QString display = displayName().trimmed();
  return display.isEmpty() ? userName() : display;
}

QString SettingsAccount::accountLabelWithHandle() const {
  const QString name = userName().trimmed();
  if (name.isEmpty()) return {};
  const QString display = displayName().trimmed();
  if (!display.isEmpty() && display != name) return display + QStringLiteral(" (@") + name + QStringLiteral(")");
  return name;
}

SettingsAccount& settingsAccount(WindowContext& context) {
  if (SettingsAccount* made = context.services().find<SettingsAccount>()) return *made;
  return context.services().own<SettingsAccount>(std::make_unique<WindowSettingsAccount>(context));
}

}  // namespace marovane::ui
