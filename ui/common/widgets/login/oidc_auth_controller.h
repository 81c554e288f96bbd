#pragma once

#include <QString>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

#include "base/observable_values.h"
#include "base/result.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The result of a start or cancel: whether the operation is still the current one afterwards,
// or the core's error.
using OidcCallResult = vqx::Result<bool, QString>;

// Serialises the core's external-login calls of one login dialog: each start, cancel and close
// runs after the previous one has finished in the core, so a cancel never overtakes a start, and
// a generation raised by each of them turns every result that completes after a newer one into a
// loss.
//
// Made with the dialog, closed when the dialog completes; lives on the window's UI thread. Its
// steps keep it alive while they wait on the core.
class OidcAuthController : public std::enable_shared_from_this<OidcAuthController> {
 public:
  // The current operation while the password login runs.
  static inline const QString kPasswordOp = QStringLiteral("marovane");

  static std::shared_ptr<OidcAuthController> create(bridge::MarovaneImpl& bridge);

  // "" when nothing runs, kPasswordOp for the password login, else a provider name.
  ObservableText& currentOp() { return currentOp_; }
  // True while a cancel runs in the core.
  ObservableFlag& cancelling() { return cancelling_; }

  bool canStart() const { return !closed_ && !cancelling_.value(); }
  // Starts the core's external login for the provider; true when it started and is still current.
  QCoro::Task<OidcCallResult> start(QString op);
  // Cancels the provider's login when it is the current one; true when it still is afterwards.
  // The caller clears the current operation.
  QCoro::Task<OidcCallResult> cancelCurrent(QString op);
  // Ends the controller and cancels an external login still running in the core; never fails.
  QCoro::Task<void> close();
  bool closed() const { return closed_; }

 private:
  explicit OidcAuthController(bridge::MarovaneImpl& bridge) : bridge_(bridge) {}

  // The end of one step of the chain; awaited by the next.
  struct Step {
    struct State {
      bool done = false;
      std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    void finish() const;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) const { state->waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };

  bool isCurrent(std::uint64_t generation, const QString& op) const;
  // Puts a new step at the end of the chain; returns the previous end to wait for.
  Step append(Step mine);
  QCoro::Task<void> cancelBackend();

  bridge::MarovaneImpl& bridge_;
  ObservableText currentOp_;
  ObservableFlag cancelling_;
  Step pending_ = [] {
    Step done;
    done.state->done = true;
    return done;
  }();
  std::uint64_t generation_ = 0;
  bool closed_ = false;
};

}  // namespace marovane::ui
