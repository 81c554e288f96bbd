#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/observable_values.h"
#include "common/view_elements/powered_by.h"
#include "utils/event_loop/periodic_timer.h"
#include "utils/event_loop/single_flight.h"

class QLabel;
class QPushButton;

namespace marovane::ui {

class WindowContext;

// The service status line: a dot and "Service is not running", "connecting_status",
// "not_ready_status" or "Ready", from the connection status polled at once and every second
// (which also keeps the window's service status and video connection count); "Start service"
// while the service is stopped, and outside incoming-only builds the setup-server hint while
// ready on the public server.
class OnlineStatusWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPollInterval{1000};
  static constexpr int kHeight = 42;
  static inline const QColor kStoppedOrConnecting{245, 133, 59};
  static inline const QColor kReady{50, 190, 166};
  static inline const QColor kNotReady{224, 79, 95};

  // `onStatusShown` runs each time the status text is built.
  OnlineStatusWidget(WindowContext& context, std::function<void()> onStatusShown = {},
                     OpenUrl openUrl = systemOpenUrl(), QWidget* parent = nullptr);
  ~OnlineStatusWidget() override;

  // One round of the poll; a round that comes while the previous one still waits is skipped.
  QCoro::Task<void> updateStatus();
  QColor dotColor() const;
  QString statusText() const;
  bool startServiceShown() const;
  bool setupServerShown() const;
  void onUsePublicServerGuide();

 private:
  QCoro::Task<void> updateRound();
  void rebuild();

  WindowContext& context_;
  std::function<void()> onStatusShown_;
  OpenUrl openUrl_;
  bool incomingOnly_ = false;
  std::shared_ptr<ObservableFlag> serviceStopped_;
  bool usingPublicServer_ = true;
  QWidget* dot_ = nullptr;
  QLabel* text_ = nullptr;
  QPushButton* startService_ = nullptr;
  QWidget* setupServer_ = nullptr;
  std::unique_ptr<PeriodicTimer> statusTimer_;
  SingleFlight flight_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
