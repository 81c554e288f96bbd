#include "port_forward_steps.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "desktop/pages/port_forward_page/port_forward_page.h"
#include "main/ui_window.h"

using namespace marovane::ui;

namespace {

constexpr int kTickMs = 100;
constexpr int kWaitTicks = 100;  // 10 s

std::vector<PortForwardPage*> pages(QObject* app) {
  std::vector<PortForwardPage*> found;
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr) continue;
    for (PortForwardPage* page : window->widget()->findChildren<PortForwardPage*>()) found.push_back(page);
  }
  return found;
}

// Polls `condition` every tick; `then(true)` once it holds, `then(false)` after the limit.
void waitFor(QObject* app, std::function<bool()> condition, std::function<void(bool)> then) {
  auto* poll = new QTimer(app);
  auto ticks = std::make_shared<int>(0);
  poll->setInterval(kTickMs);
  QObject::connect(poll, &QTimer::timeout, app, [poll, ticks, condition, then] {
    const bool holds = condition();
    if (!holds && ++*ticks < kWaitTicks) return;
    poll->stop();
    poll->deleteLater();
    then(holds);
  });
  poll->start();
}

}  // namespace

std::optional<TunnelSpec> parseTunnelSpec(const QString& text) {
  const qsizetype first = text.indexOf(u':');
  const qsizetype last = text.lastIndexOf(u':');
  if (first <= 0 || last == first || last == text.size() - 1) return std::nullopt;
  return TunnelSpec{text.left(first), text.mid(first + 1, last - first - 1), text.mid(last + 1)};
}

void runAddTunnelStep(QObject* app, TunnelSpec tunnel, std::function<void(const QString& line)> print,
                      std::function<void(int exitCode)> done) {
  auto first = [app]() -> PortForwardPage* {
    const std::vector<PortForwardPage*> found = pages(app);
    return found.empty() ? nullptr : found.front();
  };
  waitFor(app, [first] { return first() != nullptr && first()->isReady(); },
          [app, first, tunnel, print, done](bool ready) {
            PortForwardPage* page = first();
            if (!ready || page == nullptr || page->localPortField() == nullptr) {
              print(QStringLiteral("error: no port-forward page with an add row"));
              done(1);
              return;
            }
            // Typed key by key, as a user would.
            const std::pair<QLineEdit*, QString> fields[] = {{page->localPortField(), tunnel.local},
                                                             {page->remoteHostField(), tunnel.host},
                                                             {page->remotePortField(), tunnel.remote}};
            for (const auto& [field, text] : fields) {
              field->setFocus();
              QTest::keyClicks(field, text);
            }
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
            QPointer<PortForwardPage> added(page);
            waitFor(app, [added] { return !added || added->localPortField()->text().isEmpty(); },
                    [added, print, done](bool cleared) {
                      if (!cleared || !added) {
                        print(QStringLiteral("error: the tunnel was not added"));
                        done(1);
                        return;
                      }
                      done(0);
                    });
          });
}

QStringList tunnelRows(QObject* app) {
  QStringList lines;
  for (PortForwardPage* page : pages(app)) {
    if (!page->isVisible()) continue;
    for (const QStringList& row : page->shownRows()) lines.append(QStringLiteral("tunnel: ") + row.join(u" | "));
  }
  return lines;
}
