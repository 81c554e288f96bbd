#pragma once

#include <QWidget>
#include <memory>

#include "desktop/pages/desktop_setting_page/settings_tab_key.h"

namespace marovane::ui {

struct SettingsEnv;

// The page of one settings tab, made once per settings page; each keeps its own state.
QWidget* buildSettingsTabPage(SettingsTabKey key, std::shared_ptr<SettingsEnv> env);

}  // namespace marovane::ui
