#include "account_steps.h"

#include <QAccessible>
#include <algorithm>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "common/widgets/login/config_op.h"
#include "common/widgets/login/login_dialog.h"
#include "common/widgets/login/login_widget_user_pass.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "models/global_models/global_models.h"
#include "control_walk.h"
#include "testing/task_outcome.h"

namespace account_steps {

namespace {

constexpr int kPollMs = 100;
constexpr int kLimitMs = 5000;
constexpr int kDrawnMs = 700;

// The result of the login dialog the steps opened, kept by the driver's owner.
class LoginWatch : public QObject {
 public:
  using QObject::QObject;
  std::shared_ptr<marovane::testing::Outcome<std::optional<bool>>> outcome;
};

// By its C++ type: without a meta-object of its own, a find by Qt's cast would take any child.
LoginWatch* watchOf(QObject* owner) {
  for (QObject* child : owner->children()) {
    if (auto* watch = dynamic_cast<LoginWatch*>(child)) return watch;
  }
  return new LoginWatch(owner);
}

bool loginShown() {
  for (QWidget* window : shownWindows()) {
    for (auto* form : window->findChildren<marovane::ui::LoginWidgetUserPass*>()) {
      if (form->isVisible()) return true;
    }
  }
  return false;
}

// Calls `step` every 100 ms until it answers true or `limitMs` has passed; then `end` with
// whether it did.
void pollUntil(QObject* owner, int limitMs, std::function<bool()> step, std::function<void(bool)> end) {
  auto* timer = new QTimer(owner);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, waited, limitMs, step, end] {
    *waited += kPollMs;
    const bool met = step();
    if (!met && *waited < limitMs) return;
    timer->stop();
    timer->deleteLater();
    end(met);
  });
  timer->start(kPollMs);
}

QString nameOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

}  // namespace

void openLogin(QObject* owner, marovane::ui::WindowContext& main, bool picture, const QString& dir,
               const Print& print, const Done& done) {
  if (!loginShown()) watchOf(owner)->outcome = marovane::testing::settle(marovane::ui::loginDialog(main));
  pollUntil(owner, kLimitMs, [] { return loginShown(); }, [owner, picture, dir, print, done](bool shown) {
    if (!shown) {
      print(QStringLiteral("error: no login dialog"));
      done(1);
      return;
    }
    // Drawn, and the server's login options in.
    QTimer::singleShot(kDrawnMs, owner, [picture, dir, done] {
      if (picture) {
        for (QWidget* window : shownWindows()) {
          if (!window->findChildren<marovane::ui::LoginWidgetUserPass*>().isEmpty()) {
            window->grab().save(dir + QStringLiteral("/dialog.png"));
          }
        }
      }
      done(0);
    });
  });
}

QString providerLabel(marovane::ui::WindowContext& main, const QString& provider) {
  auto* dialogs = main.services().find<marovane::ui::OverlayDialogManager>();
  const QString key = marovane::ui::continueWithKey(provider);
  return dialogs != nullptr ? dialogs->services().translate(key) : key;
}

void awaitDialog(QObject* owner, const QString& title, const Print& print,
                 const std::function<void(const QString& field)>& found, const Done& failed) {
  auto field = std::make_shared<QString>();
  pollUntil(
      owner, kLimitMs,
      [title, field] {
        for (QWidget* window : shownWindows()) {
          for (QWidget* widget : window->findChildren<QWidget*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            if (!widget->isVisible() || iface == nullptr || iface->role() != QAccessible::Dialog ||
                nameOf(widget) != title) {
              continue;
            }
            for (auto* edit : widget->findChildren<QLineEdit*>()) {
              if (edit->isVisible() && !edit->isReadOnly()) {
                *field = edit->accessibleName();
                return true;
              }
            }
          }
        }
        return false;
      },
      [title, field, print, found, failed](bool shown) {
        if (!shown) {
          print(QStringLiteral("error: no dialog %1").arg(title));
          failed(1);
          return;
        }
        found(*field);
      });
}

void awaitLogin(QObject* owner, const Print& print, const Done& done) {
  auto outcome = watchOf(owner)->outcome;
  if (!outcome) {
    print(QStringLiteral("error: no login dialog was opened"));
    done(1);
    return;
  }
  pollUntil(owner, kLimitMs, [outcome] { return outcome->done; }, [outcome, print, done](bool ended) {
    for (QWidget* window : shownWindows()) {
      for (const QString& line : controlLines(window)) {
        if (line.startsWith(QStringLiteral("error: "))) print(line);
      }
    }
    QString result = QStringLiteral("open");
    if (ended) {
      const std::optional<bool> value = outcome->value.value_or(std::nullopt);
      result = !value ? QStringLiteral("null") : *value ? QStringLiteral("true") : QStringLiteral("false");
    }
    print(QStringLiteral("login: ") + result);
    done(0);
  });
}

void whenAccountModelsQuiet(QObject* owner, marovane::ui::WindowContext& main, const std::function<void()>& then) {
  marovane::ui::GlobalModels& models = marovane::ui::globalModels(main);
  // A pull may start a moment after the steps before: it counts as over once 500 ms pass without one.
  auto quiet = std::make_shared<int>(0);
  constexpr int kQuietPolls = 5;
  pollUntil(
      owner, 10000,
      [&models, quiet] {
        *quiet = models.ab.pulling() || models.group.groupLoading.value() ? 0 : *quiet + 1;
        return *quiet >= kQuietPolls;
      },
      [then](bool) { then(); });
}

void printAccountModels(QObject* owner, marovane::ui::WindowContext& main, const Print& print, const Done& done) {
  using namespace marovane::ui;
  GlobalModels& models = globalModels(main);
  whenAccountModelsQuiet(owner, main,
      [&models, print, done] {
        AbModel& ab = models.ab;
        for (const auto& book : ab.books()) {
          QString line = QStringLiteral("book: %1 | %2 peers | tags %3 | %4")
                             .arg(book->name())
                             .arg(book->peers().size())
                             .arg(book->tags().join(u','))
                             .arg(book->canWrite() ? QStringLiteral("writable") : QStringLiteral("read-only"));
          if (book.get() == &ab.current()) line += QStringLiteral(" | current");
          print(line);
        }
        if (ab.legacyMode.value()) print(QStringLiteral("legacy: on"));
        if (!ab.abPullError().isEmpty()) print(QStringLiteral("book error: ") + ab.abPullError());
        GroupModel& group = models.group;
        for (const auto& deviceGroup : group.deviceGroups()) print(QStringLiteral("device group: ") + deviceGroup.name);
        for (const auto& user : group.users()) print(QStringLiteral("user: ") + user.name);
        const auto& devices = group.peersModel().peers();
        const auto online = std::count_if(devices.begin(), devices.end(), [](const Peer& peer) { return peer.online; });
        print(QStringLiteral("devices: %1 (%2 online)").arg(group.peers().size()).arg(online));
        if (!group.groupLoadError.value().isEmpty()) print(QStringLiteral("group error: ") + group.groupLoadError.value());
        done(0);
      });
}

}  // namespace account_steps
