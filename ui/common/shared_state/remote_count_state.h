#pragma once

#include <QString>

#include "base/observable_values.h"
#include "common/window_context/window_registry.h"

namespace marovane::ui {

// The number of remote tabs in the window. Window-wide, so its tag carries no peer ID; it lives
// as long as the window and has no remove.
struct RemoteCountState {
  using Observable = ObservableInt;

  static QString tag() { return QStringLiteral("remote_count_"); }
  // Creates the count at 1, or sets an existing one back to 1.
  static void init(WindowRegistry& registry);
  // Throws SharedStateMissing before init.
  static ObservableInt& find(const WindowRegistry& registry);
};

}  // namespace marovane::ui
