#include "common/window_env/hidden_title_bar.h"

namespace marovane::ui {

// The toolkit here has no frame that hides the title bar but keeps the system's buttons: a
// frameless window could not be closed or minimised by the window manager.
Qt::WindowFlags hiddenTitleBarFlags() { return {}; }

}  // namespace marovane::ui
