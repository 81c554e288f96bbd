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
#include "desktop/pages/terminal_page/terminal_page.h"
#include "desktop/pages/terminal_tab_page/terminal_tab_page.h"
#include "desktop/screen/session_tab_page.h"
#include "desktop/widgets/menu/popup_menu_item.h"
#include "desktop/widgets/menu/popup_menu_panel.h"
#include "desktop/widgets/menu/popup_menu_route.h"
#include "desktop/widgets/menu/popup_sub_menu_item.h"
#include "desktop/widgets/remote_toolbar/remote_toolbar.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "main/ui_window.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "models/terminal_model/terminal_model.h"

using namespace marovane::ui;

namespace {

constexpr int kTickMs = 100;
constexpr int kTicks = 150;  // 15 s for the session to start

struct Shown {
  UiWindow* window = nullptr;
  RemotePage* page = nullptr;
  // A terminal window whose first terminal has opened (tab menus only).
  TerminalTabPage* terminals = nullptr;
  QWidget* top() const { return page != nullptr ? page->window() : terminals->window(); }
  bool found() const { return page != nullptr || terminals != nullptr; }
};

Shown firstMenuTarget(QObject* app, bool tabMenu) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr || !window->widget()->isVisible()) continue;
    for (RemotePage* page : window->widget()->findChildren<RemotePage*>()) {
      if (page->toolbar() && page->toolbar()->shown() && page->isVisible()) return {window, page, nullptr};
    }
    if (!tabMenu) continue;
    for (TerminalTabPage* tabs : window->widget()->findChildren<TerminalTabPage*>()) {
      for (TerminalPage* terminal : tabs->findChildren<TerminalPage*>()) {
        if (terminal->terminalModel() && terminal->terminalModel()->isOpened()) return {window, nullptr, tabs};
      }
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
  if (request.tabMenu && shown.terminals != nullptr) {
    if (shown.terminals->controller().length() == 0) return false;
    const QString key = shown.terminals->controller().state().tabs.front().key;
    return shown.terminals->showTabMenu(key, shown.terminals->mapToGlobal(QPoint(80, 10))) != nullptr;
  }
  if (request.tabMenu) {
    auto* tabs = shown.window->widget()->findChild<SessionTabPage*>();
    if (tabs == nullptr || tabs->controller().length() == 0) return false;
    const QString key = tabs->controller().state().tabs.front().key;
    const QPoint at = shown.page->mapToGlobal(QPoint(80, 0));
    return showSessionTabMenu(shown.window->context(), tabs->controller(), key, at) != nullptr;
  }
  for (auto* button : shown.page->toolbar()->findChildren<IconMenuButton*>()) {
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
    const Shown shown = firstMenuTarget(app, request.tabMenu);
    if (!shown.found()) {
      if (++*ticks < kTicks) return;
      timer->deleteLater();
      qWarning("no remote window showed its toolbar, nor a terminal window its terminal");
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
      saveAndList(shown.top(), request.dir);
      done(0);
    });
  });
  timer->start();
}
