#include "home_steps.h"

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "common/formatter/id_formatter.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/login/logout_confirm_dialog.h"
#include "control_walk.h"
#include "desktop/pages/connection_page/connection_page.h"
#include "desktop/pages/desktop_home_page/set_password_dialog.h"
#include "desktop/pages/desktop_setting_page/desktop_setting_page.h"
#include "generated_bridge/bridge_result.h"
#include "security_steps.h"

namespace home_steps {

namespace {

constexpr int kDrawnMs = 700;
constexpr int kSuggestionsAfterMs = 1000;

template <typename T>
T* findShown(const QString& name = {}) {
  for (QWidget* window : shownWindows()) {
    for (T* found : window->findChildren<T*>(name)) {
      if (found->isVisible()) return found;
    }
  }
  return nullptr;
}

QWidget* mainWindowOf(QWidget* child) { return child != nullptr ? child->window() : nullptr; }

void typeInto(QLineEdit* field, const QString& text) {
  field->window()->activateWindow();
  field->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(field, text);
}

QString suggestionTitle(const marovane::ui::Peer& peer) {
  const QString title = peer.alias.isEmpty() ? marovane::ui::formatID(peer.id) : peer.alias + QStringLiteral(" (") + peer.id + QLatin1Char(')');
  return title + (peer.online ? QStringLiteral(" [online]") : QString());
}

}  // namespace

int openDialog(marovane::ui::WindowContext& main, const QString& name, const QString& dir, const Print& print) {
  if (name == QLatin1String("logout")) {
    marovane::ui::logOutConfirmDialog(main);
    QTimer::singleShot(kDrawnMs, [dir] {
      if (auto* dialog = findShown<marovane::ui::CustomAlertDialog>()) {
        mainWindowOf(dialog)->grab().save(dir + QStringLiteral("/dialog.png"));
      }
    });
    return kDrawnMs + 100;
  }
  if (name != QLatin1String("set-password")) {
    if (const int waitMs = security_steps::openDialog(main, name, dir, print); waitMs >= 0) return waitMs;
    print(QStringLiteral("error: no dialog %1").arg(name));
    return -1;
  }
  marovane::bridge::runLogged(marovane::ui::setPasswordDialog(main), "set-password dialog");
  QTimer::singleShot(kDrawnMs, [dir] {
    if (QLineEdit* field = findShown<QLineEdit>(QStringLiteral("password"))) {
      mainWindowOf(field)->grab().save(dir + QStringLiteral("/dialog.png"));
    }
  });
  return kDrawnMs + 100;
}

int typeRemoteId(const QString& text, const QString& dir, const Print& print) {
  auto* page = findShown<marovane::ui::ConnectionPage>();
  if (page == nullptr) {
    print(QStringLiteral("error: no remote ID field"));
    return -1;
  }
  typeInto(page->idField(), text);
  QPointer<marovane::ui::ConnectionPage> guard(page);
  QTimer::singleShot(kDrawnMs / 2, [guard, dir] {
    if (guard) guard->window()->grab().save(dir + QStringLiteral("/typed.png"));
  });
  QTimer::singleShot(kSuggestionsAfterMs, [guard, print] {
    if (!guard) return;
    print(QStringLiteral("field: ") + guard->idField()->text());
    for (const marovane::ui::Peer& peer : guard->shownSuggestions()) print(QStringLiteral("suggestion: ") + suggestionTitle(peer));
    QTest::keyClick(guard->idField(), Qt::Key_Return);
  });
  return kSuggestionsAfterMs + 2000;
}

int setPassword(marovane::ui::WindowContext& main, const QString& password, const QString& confirmation,
                const Print& print) {
  const bool open = findShown<QLineEdit>(QStringLiteral("password")) != nullptr;
  if (!open) marovane::bridge::runLogged(marovane::ui::setPasswordDialog(main), "set-password dialog");
  QTimer::singleShot(open ? 0 : kDrawnMs, [password, confirmation, print] {
    QLineEdit* first = findShown<QLineEdit>(QStringLiteral("password"));
    QLineEdit* second = findShown<QLineEdit>(QStringLiteral("confirmation"));
    if (first == nullptr || second == nullptr) {
      print(QStringLiteral("error: no set-password dialog"));
      return;
    }
    typeInto(first, password);
    typeInto(second, confirmation);
    QTest::keyClick(second, Qt::Key_Return);
    QTimer::singleShot(kDrawnMs, [print] {
      QStringList errors;
      for (const char* name : {"passwordError", "confirmationError"}) {
        if (QLabel* error = findShown<QLabel>(QString::fromLatin1(name))) errors << error->text();
      }
      if (errors.isEmpty() && findShown<QLineEdit>(QStringLiteral("password")) == nullptr) {
        print(QStringLiteral("stored"));
      }
      for (const QString& error : errors) print(QStringLiteral("error: ") + error);
    });
  });
  return (open ? 0 : kDrawnMs) + kDrawnMs + 300;
}

int openSettings(marovane::ui::WindowContext& main, const QString& tab, const Print& print) {
  using marovane::ui::DesktopSettingPage;
  const std::optional<marovane::ui::SettingsTabKey> key = marovane::ui::settingsTabKeyFromName(tab);
  const std::vector<marovane::ui::SettingsTabKey>& shown = marovane::ui::tabKeys(main);
  if (!key || std::find(shown.begin(), shown.end(), *key) == shown.end()) {
    print(QStringLiteral("error: no settings tab %1").arg(tab));
    return -1;
  }
  DesktopSettingPage::switch2page(main, *key);
  return 0;
}

}  // namespace home_steps
