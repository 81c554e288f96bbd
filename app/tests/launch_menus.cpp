#include "launch_menus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <memory>

#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "desktop/screen/session_tab_page.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/menu/popup_sub_menu_item.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "main/ui_window.h"
#include "models/tab_controller/desktop_tab_controller.h"

using namespace marovane::ui;

namespace {

constexpr int kTickMs = 100;
constexpr int kTicks = 150;  // 15 s for the session to start

// A session page (remote desktop or camera) and its toolbar.
struct Shown {
  UiWindow* window = nullptr;
  QWidget* page = nullptr;
  RemoteToolbar* toolbar = nullptr;
};

RemoteToolbar* toolbarOf(QWidget* page) {
  if (auto* remote = qobject_cast<RemotePage*>(page)) return remote->toolbar();
  if (auto* camera = qobject_cast<ViewCameraPage*>(page)) return camera->toolbar();
  return nullptr;
}

Shown firstSessionWithToolbar(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (QWidget* page : window->widget()->findChildren<QWidget*>()) {
      RemoteToolbar* toolbar = toolbarOf(page);
      if (toolbar && toolbar->shown() && page->isVisible()) return {window, page, toolbar};
    }
  }
  return {};
}

QString entryLine(QWidget* item) {
  auto* label = item->findChild<QLabel*>();
  QString line = label ? label->text().trimmed() : QString();
  bool checked = false;
  for (auto* box : item->findChildren<QAbstractButton*>()) {
    if ((qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)) && box->isChecked()) checked = true;
  }
  if (checked) line += QStringLiteral(" [checked]");
  if (!item->isEnabled() || (label && !label->isEnabled())) line += QStringLiteral(" [disabled]");
  return line;
}

void printItems(const std::vector<QWidget*>& items, const QString& prefix) {
  for (QWidget* item : items) {
    if (qobject_cast<PopupMenuItem*>(item) == nullptr) continue;  // dividers
    const QString line = entryLine(item);
    qInfo("menu: %s%s", qPrintable(prefix), qPrintable(line));
    if (auto* sub = qobject_cast<PopupSubMenuItem*>(item)) {
      sub->handleTap();
      // The submenu's overlay is its own panel.
      if (PopupMenuOverlay* panel = sub->submenuPanel()) printItems(panel->items(), prefix + line + QStringLiteral(" > "));
    }
  }
}

void saveAndList(QWidget* top, const QString& dir) {
  auto routes = top->findChildren<PopupMenuRoute*>();
  top->grab().save(dir + QStringLiteral("/launch_menu.png"));
  if (routes.isEmpty()) {
    qWarning("no menu is open");
    return;
  }
  printItems(routes.last()->panel()->items(), QString());
}

bool openMenu(const Shown& shown, const LaunchMenuRequest& request) {
  if (request.tabMenu) {
    auto* tabs = shown.window->widget()->findChild<SessionTabPage*>();
    if (tabs == nullptr || tabs->controller().length() == 0) return false;
    const QString key = tabs->controller().state().tabs.front().key;
    const QPoint at = shown.page->mapToGlobal(QPoint(80, 0));
    return showSessionTabMenu(shown.window->context(), tabs->controller(), key, at) != nullptr;
  }
  for (auto* button : shown.toolbar->findChildren<IconMenuButton*>()) {
    if (button->toolTip() != request.toolbarTooltip || !button->isVisible()) continue;
    if (auto* submenu = qobject_cast<IconSubmenuButton*>(button)) {
      submenu->open();
    } else {
      button->click();
    }
    return true;
  }
  return false;
}

}  // namespace

void openLaunchMenu(QObject* app, LaunchMenuRequest request, std::function<void(int)> done) {
  auto ticks = std::make_shared<int>(0);
  auto* timer = new QTimer(app);
  timer->setInterval(kTickMs);
  QObject::connect(timer, &QTimer::timeout, app, [app, request, done, ticks, timer] {
    const Shown shown = firstSessionWithToolbar(app);
    if (shown.page == nullptr) {
      if (++*ticks < kTicks) return;
      timer->deleteLater();
      qWarning("no session window showed its toolbar");
      done(1);
      return;
    }
    timer->deleteLater();
    if (!openMenu(shown, request)) {
      qWarning("no such menu: %s", qPrintable(request.tabMenu ? QStringLiteral("tab menu") : request.toolbarTooltip));
      done(1);
      return;
    }
    // The entries may wait for the session; the menu is drawn by then.
    QTimer::singleShot(800, app, [shown, request, done] {
      saveAndList(shown.page->window(), request.dir);
      done(0);
    });
  });
  timer->start();
}
