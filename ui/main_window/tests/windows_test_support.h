#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "main_window/ui_window.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

// Windows started as the UI's entry starts them, on the stand-in core, in a fresh HOME, with a
// clock that moves only when the test says so.
class WindowsTest : public StandinTest {
 protected:
  void TearDown() override;
  // Runs the entry with the arguments and waits for the window's start-up to end; null when
  // the arguments start nothing.
  UiWindow* launch(const QStringList& args);
  UiHost host();

  ManualClock clock;
  std::vector<int> exitCodes;

 private:
  std::vector<std::unique_ptr<QObject>> owners_;
};

}  // namespace marovane::ui::testing
