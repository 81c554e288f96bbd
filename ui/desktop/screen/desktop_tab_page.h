#pragma once

#include <QSize>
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

// The content size of an incoming-only build's home page as last fitted to it (280 × 300 until
// then), one per window: the home page stores it, and Home gives it back to the window when it is
// selected again.
struct IncomingOnlyHomeSize {
  QSize content{280, 300};
};
IncomingOnlyHomeSize& imcomingOnlyHomeSize(WindowContext& context);
// The window size of an incoming-only main window on Home: the stored content size plus 2 px of
// width and 38 px of height.
QSize getIncomingOnlyHomeSize(WindowContext& context);
// Its size on every other tab, where it is resizable.
QSize getIncomingOnlySettingsSize();

}  // namespace marovane::ui
