#include "common/shared_state/shared_state_missing.h"

namespace marovane::ui {

SharedStateMissing::SharedStateMissing(const QString& tag)
    : std::runtime_error("no shared state registered under \"" + tag.toStdString() + "\""), tag_(tag) {}

}  // namespace marovane::ui
