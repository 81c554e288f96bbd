#pragma once

#include <qcoro/qcorotask.h>

#include <QStackedWidget>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/pages/desktop_setting_page/settings_tab_key.h"
#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

class InputBlocker;
class ObservableFlag;
class SettingsTabEntry;
struct SettingsEnv;
class WindowContext;

// The page of the main window's Settings tab: the tabs this build shows in a 200 px column on
// the left, a 1 px divider, and one tab page at a time on the right, which only the column and
// switch2page change. The page has its own page stack for pages opened from a tab.
//
// While someone watches this computer and remote configuration changes are not allowed, the
// page is dimmed and takes no input; while the pointer has just been moved by remote input, it
// takes none either.
class DesktopSettingPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRefreshInterval{1000};

  DesktopSettingPage(WindowContext& context, std::optional<SettingsTabKey> initialPage, QWidget* parent = nullptr);
  ~DesktopSettingPage() override;

  // Shows the main window's Settings tab with `key` selected; nothing when this build does not
  // show that tab.
  static void switch2page(WindowContext& context, SettingsTabKey key);

  SettingsTabKey selectedTab() const;
  int currentPage() const;
  QWidget* tabPage(SettingsTabKey key) const;
  SettingsTabEntry* tabEntry(SettingsTabKey key) const;
  // What the blocking decides from.
  bool blockable() const { return blockable_; }
  bool blocked() const;
  bool videoBlocked() const;

  void pushPage(QWidget* page);
  void popPage();
  QWidget* topPage() const { return stack_->currentWidget(); }

  // One refresh of `blockable`.
  QCoro::Task<void> refreshBlockable();

 private:
  QWidget* buildColumn();
  void onTap(SettingsTabKey key);
  void followPage(int page);
  void updateVideoBlock();
  void didChangeAppLifecycleState(Qt::ApplicationState state);

  WindowContext& context_;
  std::shared_ptr<SettingsEnv> env_;
  std::vector<SettingsTabKey> keys_;
  std::shared_ptr<SettingPageController> controller_;
  std::shared_ptr<SelectedSettingsTab> selected_;
  std::shared_ptr<ObservableFlag> blocked_;
  bool blockable_ = false;
  QStackedWidget* stack_ = nullptr;
  QStackedWidget* tabPages_ = nullptr;
  InputBlocker* videoBlocker_ = nullptr;
  std::vector<SettingsTabEntry*> entries_;
  std::unique_ptr<PeriodicTimer> refresh_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// One entry of the settings page's tab column: a 4 px bar while selected, the icon and the label.
class SettingsTabEntry : public QWidget {
  Q_OBJECT
 public:
  SettingsTabEntry(SettingsEnv& env, const SettingsTabInfo& info, bool selected, QWidget* parent = nullptr);

  SettingsTabKey key() const { return info_.key; }
  bool selected() const { return selected_; }
  void setSelected(bool selected);

 Q_SIGNALS:
  void tapped(SettingsTabKey key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void retranslate();

  SettingsEnv& env_;
  SettingsTabInfo info_;
  QString label_;
  bool selected_;
};

}  // namespace marovane::ui
