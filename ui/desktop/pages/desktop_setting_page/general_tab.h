#pragma once

#include <QPointer>
#include <memory>
#include <optional>

#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "orlena_theme/theme_data.h"

namespace marovane::ui {

class CountDownState;
class ObservableFlag;

// The General tab: the service, theme, language, hardware codec, sound input, recording,
// Wayland, the other switches and the keyboard shortcuts of remote sessions.
class GeneralSettingsTab : public SettingsTab {
  Q_OBJECT
 public:
  explicit GeneralSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent = nullptr);
  ~GeneralSettingsTab() override;

  // The row "Show on the minimized toolbar" while it is shown.
  QWidget* minimizedToolbarRow() const { return minToolbarRow_; }

 protected:
  void build(QVBoxLayout* column) override;

 private:
  QWidget* serviceCard();
  QWidget* themeCard();
  QWidget* languageCard();
  QWidget* hwcodecCard();
  QWidget* audioCard();
  QWidget* recordingCard();
  QWidget* waylandCard();
  QWidget* otherCard();
  QWidget* keyboardShortcutsCard();
  // The rows of the card "Other".
  std::vector<QWidget*> otherRows();
  QWidget* wallpaperRow();
  QWidget* noteRow();
  std::vector<QWidget*> monitorRows();
  void scrollToMinimizedToolbarRow();

  // Shared with the home page, which refreshes it every second.
  std::shared_ptr<ObservableFlag> serviceStopped_;
  std::shared_ptr<ObservableFlag> serviceButtonEnabled_;
  std::unique_ptr<CountDownState> wallpaperTest_;
  QPointer<QWidget> minToolbarRow_;
  // The theme chosen here while it is being stored. The new theme builds the tab again before the
  // choice is stored, and that build shows the choice rather than the preference it replaces.
  std::optional<ThemeMode> choosingTheme_;
  bool incomingOnly_ = false;
  bool outgoingOnly_ = false;
  bool customClient_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
