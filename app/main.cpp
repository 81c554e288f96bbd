#include <QScopeGuard>
#include <QTimer>

#include "config/paths.h"
#include "first_expose_stamp.h"
#include "font_warm_up.h"
#include "host_channel.h"
#include "libmarovane_entry.h"
#include "log/init_log.h"
#include "marovane_app.h"
#include "marovane_application.h"
#include "qt_host_platform.h"
#include "quit_signals.h"

int main(int argc, char** argv) {
  // First of all: the font configuration loads on a helper while the application connects.
  marovane::app::FontWarmUp fonts;
  // The UI's log set-up. The core library keeps logging of its own (its own copy of the shared
  // code, spdlog's included), as an outside library would.
  auto log_handle = vqx::log::init_log(vqx::config::log_dir(), false, "Marovane");
  marovane::app::MarovaneApplication app(argc, argv);
  fonts.applicationReady();
  const auto fontsDone = qScopeGuard([&fonts] { fonts.finish(); });
  marovane::app::FirstExposeStamp::installIfAsked(app);
  // Closing windows only hides them; the UI ends the process through the host's "terminate".
  app.setQuitOnLastWindowClosed(false);

  marovane::app::FullscreenWorkAreas workAreas;
  marovane::app::QtHostPlatform platform(workAreas);
  marovane::app::MarovaneApp marovane([] { marovane_core_main(); }, platform, workAreas);
  // The system's request to end goes through the app's ordered quit, as the last window's close.
  marovane::app::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &marovane::app::QuitSignals::quitAsked, &marovane,
                   [&marovane] { marovane.quitInOrder(); });
  // A launch form that starts no window (its reason is logged) would leave a process with
  // nothing to show and nothing to end it.
  if (marovane.start(app.arguments().mid(1)) == nullptr) return 1;
  QTimer::singleShot(0, &marovane, [&marovane] { marovane.finishLaunching(); });
  return app.exec();
}
