#include "desktop/pages/desktop_setting_page/settings_tab_pages.h"

#include "desktop/pages/desktop_setting_page/about_tab.h"
#include "desktop/pages/desktop_setting_page/account_tab.h"
#include "desktop/pages/desktop_setting_page/display_tab.h"
#include "desktop/pages/desktop_setting_page/general_tab.h"
#include "desktop/pages/desktop_setting_page/network_tab.h"
#include "desktop/pages/desktop_setting_page/safety_tab.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"

namespace marovane::ui {

namespace {

QWidget* emptyPage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  return page;
}

}  // namespace

QWidget* buildSettingsTabPage(SettingsTabKey key, std::shared_ptr<SettingsEnv> env) {
  switch (key) {
    case SettingsTabKey::general:
      return new GeneralSettingsTab(std::move(env));
    case SettingsTabKey::safety:
      return new SafetySettingsTab(std::move(env));
    case SettingsTabKey::network:
      return new NetworkSettingsTab(std::move(env));
    case SettingsTabKey::display:
      return new DisplaySettingsTab(std::move(env));
    case SettingsTabKey::account:
      return new AccountSettingsTab(std::move(env));
    case SettingsTabKey::about:
      return new AboutSettingsTab(std::move(env));
  }
  return emptyPage(QString());
}

}  // namespace marovane::ui
