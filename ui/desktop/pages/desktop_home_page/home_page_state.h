#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "common/url_links/uri_link_handling.h"
#include "utils/event_loop/periodic_timer.h"
#include "utils/event_loop/single_flight.h"

namespace marovane::ui {

class WindowContext;

// The home page's duties besides drawing, for the main window's life: a poll at once and then
// every second (this machine's ID, the core's error, "stop-service", the permissions being
// watched), the service-stopped flag that the status line reads under the tag "stop-service",
// the link subscription, the active-window listener, the answers to the other windows and the
// application's state changes.
class DesktopHomePageState : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kStopServiceTag = "stop-service";
  static constexpr std::chrono::milliseconds kPollInterval{1000};

  // `fitWindow` fits an incoming-only build's window to the laid-out page.
  DesktopHomePageState(WindowContext& context, std::function<void()> fitWindow = {}, QObject* parent = nullptr);
  ~DesktopHomePageState() override;

  void initState();
  void dispose();
  // One round of the poll; a round that comes while the previous one still waits is skipped.
  QCoro::Task<void> poll();

  const QString& coreErrorText() const { return coreErrorText_; }
  const std::shared_ptr<ObservableFlag>& serviceStopped() const { return serviceStopped_; }
  // Whether the poll watches for the grant of a permission; a card's Configure sets one.
  bool watchScreenRecording = false;
  bool watchAccessibility = false;
  bool watchInputMonitoring = false;
  // A closed update card stays closed for the page's life.
  bool updateCardClosed = false;
  // What the update card's "Update" runs, given the update URL, in an installed program: the
  // page sets the update's download-and-install (tests put a probe in its place).
  std::function<void(const QString& updateUrl)> handleUpdate;
  // Input to the page is absorbed while set.
  const std::shared_ptr<ObservableFlag>& block() const { return block_; }

 Q_SIGNALS:
  // Something the page shows changed.
  void rebuildRequested();

 private:
  QCoro::Task<void> pollRound();
  void didChangeAppLifecycleState(Qt::ApplicationState state);

  WindowContext& context_;
  std::function<void()> fitWindow_;
  QString coreErrorText_;
  std::shared_ptr<ObservableFlag> serviceStopped_ = std::make_shared<ObservableFlag>(false);
  std::shared_ptr<ObservableFlag> block_ = std::make_shared<ObservableFlag>(false);
  std::unique_ptr<PeriodicTimer> pollTimer_;
  std::unique_ptr<UniLinksSubscription> linkSubscription_;
  QMetaObject::Connection lifecycle_;
  SingleFlight flight_;
  bool started_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
