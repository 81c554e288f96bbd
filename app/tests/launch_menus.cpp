#include "launch_menus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "desktop/pages/remote_page/remote_page.h"
#include "desktop/pages/remote_tab_page/session_tab_menu.h"
#include "desktop/pages/terminal_tab_page/terminal_tab_page.h"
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

void listItems(const std::vector<QWidget*>& items, const QString& prefix, QStringList& lines) {
  for (QWidget* item : items) {
    if (qobject_cast<PopupMenuItem*>(item) == nullptr) continue;  // dividers
    const QString line = entryLine(item);
    lines << QStringLiteral("menu: ") + prefix + line;
    if (auto* sub = qobject_cast<PopupSubMenuItem*>(item)) {
      const bool wasOpen = sub->submenuOpen();
      sub->handleTap();
      // The submenu's overlay is its own panel.
      if (PopupMenuOverlay* panel = sub->submenuPanel()) listItems(panel->items(), prefix + line + QStringLiteral(" > "), lines);
      // Listed, it goes back as it was: open sub-menus would lie over each other.
      if (!wasOpen) sub->closeSubmenu();
    }
  }
}

// A menu opened by an earlier step closes first, as a press elsewhere would close it.
void closeOpenMenus(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr) continue;
    for (PopupMenuRoute* route : window->widget()->findChildren<PopupMenuRoute*>()) {
      if (route->canPop()) route->pop();
    }
  }
}

}  // namespace

bool remoteToolbarsPlaced(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (QWidget* page : window->widget()->findChildren<QWidget*>()) {
      RemoteToolbar* toolbar = toolbarOf(page);
      if (page->isVisible() && toolbar != nullptr && !toolbar->shown()) return false;
    }
  }
  return true;
}

bool openToolbarMenu(QObject* app, const QString& tooltip) {
  const Shown shown = firstSessionWithToolbar(app);
  if (shown.page == nullptr) return false;
  closeOpenMenus(app);
  for (auto* button : shown.toolbar->findChildren<IconMenuButton*>()) {
    if (button->toolTip() != tooltip || !button->isVisible()) continue;
    if (auto* submenu = qobject_cast<IconSubmenuButton*>(button)) {
      submenu->open();
    } else {
      button->click();
    }
    return true;
  }
  return false;
}

// The first shown terminal window's tab page with a tab.
static TerminalTabPage* firstTerminalTabs(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (TerminalTabPage* tabs : window->widget()->findChildren<TerminalTabPage*>()) {
      if (tabs->isVisible() && tabs->controller().length() > 0) return tabs;
    }
  }
  return nullptr;
}

bool openFirstTabMenu(QObject* app) {
  const Shown shown = firstSessionWithToolbar(app);
  closeOpenMenus(app);
  if (shown.page == nullptr) {
    TerminalTabPage* terminals = firstTerminalTabs(app);
    if (terminals == nullptr) return false;
    const QString key = terminals->controller().state().tabs.front().key;
    return terminals->showTabMenu(key, terminals->mapToGlobal(QPoint(80, 10))) != nullptr;
  }
  auto* tabs = shown.window->widget()->findChild<SessionTabPage*>();
  if (tabs == nullptr || tabs->controller().length() == 0) return false;
  const QString key = tabs->controller().state().tabs.front().key;
  const QPoint at = shown.page->mapToGlobal(QPoint(80, 0));
  return showSessionTabMenu(shown.window->context(), tabs->controller(), key, at) != nullptr;
}

bool openSubmenuHolding(QObject* app, const QString& label) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    QWidget* top = window->widget();
    if (top == nullptr || !top->isVisible()) continue;
    const auto routes = top->findChildren<PopupMenuRoute*>();
    if (routes.isEmpty() || !routes.last()->canPop()) continue;
    for (QWidget* item : routes.last()->panel()->items()) {
      auto* sub = qobject_cast<PopupSubMenuItem*>(item);
      if (sub == nullptr || !sub->isEnabled()) continue;
      const bool wasOpen = sub->submenuOpen();
      if (!wasOpen) sub->handleTap();
      if (PopupMenuOverlay* panel = sub->submenuPanel()) {
        for (QWidget* entry : panel->items()) {
          auto* row = qobject_cast<PopupMenuItem*>(entry);
          auto* text = row != nullptr ? row->findChild<QLabel*>() : nullptr;
          if (text != nullptr && text->text().trimmed() == label) return true;
        }
      }
      if (!wasOpen) sub->closeSubmenu();
    }
  }
  return false;
}

QStringList listOpenMenu(QObject* app, const QString& dir, const QString& file) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    QWidget* top = window->widget();
    if (top == nullptr || !top->isVisible()) continue;
    const auto routes = top->findChildren<PopupMenuRoute*>();
    if (routes.isEmpty()) continue;
    top->grab().save(dir + u'/' + file);
    QStringList lines;
    listItems(routes.last()->panel()->items(), QString(), lines);
    return lines;
  }
  return {};
}
