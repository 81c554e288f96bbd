#pragma once

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

#include "common/window_context/window_context.h"
#include "recording_requests.h"
#include "shell_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {

// A main window over the stand-in core whose multi-window requests are recorded, with the
// journal and the log lines of the link handling collected from the start of each case.
class WindowLinksTest : public StandinTest {
 protected:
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

  std::unique_ptr<WindowContext> context;
  std::shared_ptr<RecordingRequests> requests;
  std::unique_ptr<vqx::config::testing::LogCapture> logs;
};

}  // namespace marovane::ui::testing
