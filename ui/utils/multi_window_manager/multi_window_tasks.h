#pragma once

#include <qcoro/qcorotask.h>
#include <string>

namespace marovane::ui {

// Lets a task run on without waiting for it; a failure is logged under `what` instead of being
// lost with the task.
void runDetached(QCoro::Task<void> task, std::string what);

}  // namespace marovane::ui
