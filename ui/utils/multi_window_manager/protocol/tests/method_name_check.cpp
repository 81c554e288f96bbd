// Built by window_methods_misspelt_method_does_not_compile with WINDOW_METHOD set: a method of the
// table builds, a misspelt one must not.
#include "utils/multi_window_manager/window_method_router.h"
#include "window_methods/window_methods.h"

namespace marovane::ui {

void answerNewSessions(WindowMethodRouter& router) {
  router.answer<window_methods::WINDOW_METHOD>([](SessionRequest) -> QCoro::Task<void> { co_return; });
}

}  // namespace marovane::ui
