#pragma once

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

#include "common/window_context/window_context.h"
#include "shell_test_support.h"
#include "testing/fake_multi_window.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {

// A main window (window 0) over the stand-in core and a fake window system, with the journal and
// the log lines of the link handling collected from the start of each case. The session windows
// that the main window makes answer "active_session" for the peers in `held` and record every
// new-session call they get.
class WindowLinksTest : public StandinTest {
 protected:
  // A session request as it went out: the arguments of a new window ("new window") or of a
  // new-session call to a window of the kind (the method's name).
  struct SentSession {
    QString how;
    QString arguments;
  };

  void SetUp() override;
  void TearDown() override;

  // Runs the task to its end by delivering replies and queued calls.
  template <typename T>
  std::shared_ptr<Outcome<T>> run(QCoro::Task<T> task) {
    auto outcome = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    return outcome;
  }
  // Every log line that contains the text.
  std::vector<std::string> logLinesWith(const std::string& text) const;
  // The journal entries of one operation.
  std::vector<nlohmann::ordered_json> calls(const std::string& op) const;
  // The argument texts of the sessions sent, in order.
  std::vector<QString> sentArguments() const;

  std::unique_ptr<WindowContext> context;
  std::shared_ptr<FakeMultiWindowPlugin> windows;
  std::vector<SentSession> sessions;
  std::set<QString> held;
  std::unique_ptr<vqx::config::testing::LogCapture> logs;
};

}  // namespace marovane::ui::testing
