#pragma once

#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "main/ui_window.h"
#include "utils/multi_window_manager/in_process_multi_window_host.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

// Windows started as the UI's entry starts them, on the stand-in core, in a fresh HOME, with a
// clock that moves only when the test says so.
class WindowsTest : public StandinTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs the entry with the arguments and waits for the window's start-up to end; null when
  // the arguments start nothing.
  UiWindow* launch(const QStringList& args);
  UiHost host();

  ManualClock clock;
  std::vector<int> exitCodes;
  // The windows of one test share one multi-window plug-in, as the windows of a process do.
  std::shared_ptr<InProcessMultiWindowHost> windows;
  // The UI windows of the sub-windows the plug-in made, by id.
  std::map<int, QPointer<UiWindow>> subWindows;

 private:
  std::vector<std::unique_ptr<QObject>> owners_;
};

}  // namespace marovane::ui::testing
