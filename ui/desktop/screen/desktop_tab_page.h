#pragma once

#include <QString>
#include <QWidget>

#include "desktop/pages/desktop_setting_page/settings_tab_key.h"

namespace marovane::ui {

class ActionIcon;
class DesktopTab;
class DesktopTabController;
class WindowContext;

// The main window's root page: the tab bar with the Home tab and, on demand, the closable
// Settings tab, with the settings button at the right end of the bar.
class DesktopTabPage : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopTabPage(WindowContext& context, QWidget* parent = nullptr);
  ~DesktopTabPage() override;

  DesktopTabController& controller() { return *controller_; }
  DesktopTab& tab() { return *tab_; }
  ActionIcon* settingsButton() const { return settingsButton_; }

  // Adds (or selects) the Settings tab of the window's registered main tab controller; a new
  // one opens at `initialPage`.
  static void onAddSetting(WindowContext& context, SettingsTabKey initialPage = SettingsTabKey::general);

 private:
  WindowContext& context_;
  DesktopTabController* controller_ = nullptr;
  DesktopTab* tab_ = nullptr;
  ActionIcon* settingsButton_ = nullptr;
};

// An incoming-only build's window sizes for the Home page and for the others.
QSize incomingOnlyHomeSize();
QSize incomingOnlySettingsSize();

}  // namespace marovane::ui
