#include <QCoreApplication>

#include "application_environment.h"

namespace {

// Queued invocations and posted replies need an application object on the test's thread.
[[maybe_unused]] auto* const environment =
    marovane::ui::testing::addApplicationEnvironment<QCoreApplication>("ui_tests");

}  // namespace
