#include <QApplication>

#include "application_environment.h"

namespace {

// Widgets need an application object; nothing else of the window shell runs in the programs
// that link this.
[[maybe_unused]] auto* const environment =
    marovane::ui::testing::addApplicationEnvironment<QApplication>("widget_tests");

}  // namespace
