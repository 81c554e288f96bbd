#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class WindowContext;

// The tabs of the settings page, in the order the column lists them.
enum class SettingsTabKey { general, safety, network, display, account, about };

// "SettingsTabKey." and the member name.
QString settingsTabKeyText(SettingsTabKey key);
// The member name alone ("safety"); none for any other text.
std::optional<SettingsTabKey> settingsTabKeyFromName(const QString& name);

// What decides which tabs a build shows.
struct SettingsBuildFlags {
  bool outgoingOnly = false;
  bool incomingOnly = false;
  bool disableSettings = false;
  bool disableAccount = false;
  bool hideGeneral = false;
  bool hideSecurity = false;
  bool hideNetwork = false;
};
// The flags as the core reports them; a built-in switch counts only when it is exactly "Y".
SettingsBuildFlags readSettingsBuildFlags(bridge::MarovaneImpl& bridge);
// The shown tabs in enumeration order; About is always among them.
std::vector<SettingsTabKey> computeTabKeys(const SettingsBuildFlags& flags);

// The window's tabs, computed on their first use and kept for the window's life.
const std::vector<SettingsTabKey>& tabKeys(WindowContext& context);

// One entry of the tab column: the key, its label (a translation key) and its two icons.
struct SettingsTabInfo {
  SettingsTabKey key;
  QString label;
  QString unselectedIcon;  // the names of drawn icons, see settings_icons.h
  QString selectedIcon;
};
const SettingsTabInfo& settingsTabInfo(SettingsTabKey key);

// The highlighted entry of a settings page, shared through the window's registry under
// "settingPageTabKey".
class SelectedSettingsTab : public QObject {
  Q_OBJECT
 public:
  explicit SelectedSettingsTab(SettingsTabKey key) : key_(key) {}
  SettingsTabKey value() const { return key_; }
  void set(SettingsTabKey key) {
    if (key == key_) return;
    key_ = key;
    Q_EMIT changed(key);
  }
 Q_SIGNALS:
  void changed(SettingsTabKey key);

 private:
  SettingsTabKey key_;
};

// The page position of a settings page's tab view, shared under "settingPageController". Only
// the tab column and switch2page move it: the view itself cannot be swiped or scrolled.
class SettingPageController : public QObject {
  Q_OBJECT
 public:
  explicit SettingPageController(int initialPage) : page_(initialPage) {}
  int page() const { return page_; }
  void jumpToPage(int page) {
    if (page == page_) return;
    page_ = page;
    Q_EMIT pageChanged(page);
  }
 Q_SIGNALS:
  void pageChanged(int page);

 private:
  int page_;
};

inline constexpr const char* kSettingPageControllerTag = "settingPageController";
inline constexpr const char* kSettingPageTabKeyTag = "settingPageTabKey";

}  // namespace marovane::ui
