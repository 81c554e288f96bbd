#include <unistd.h>

#include <QScopeGuard>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "config/paths.h"
#include "first_expose_stamp.h"
#include "font_warm_up.h"
#include "host_channel.h"
#include "launch_hand_over.h"
#include "launch_listener.h"
#include "libmarovane_entry.h"
#include "log/init_log.h"
#include "log/log.h"
#include "main/launch_form.h"
#include "marovane_app.h"
#include "marovane_application.h"
#include "qt_host_platform.h"
#include "quit_signals.h"

namespace {

// Long enough for a running app that is still starting, or still storing its state on its way
// out, to take the launch or let it go.
constexpr std::chrono::seconds kHandOverLimit{10};

QStringList launchArguments(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything starts: a later launch of the main window goes to the app that runs already,
  // and ends without a core or a window of its own.
  std::optional<marovane::app::LaunchClaim> claim;
  const QStringList args = launchArguments(argc, argv);
  if (marovane::ui::handsOverToRunningApp(args)) {
    claim = marovane::app::claimLaunch(marovane::app::LaunchMeetingPlace::forThisUser(), args, kHandOverLimit);
    if (claim->outcome() == marovane::app::LaunchClaim::Outcome::handedOver) return 0;
    if (claim->outcome() == marovane::app::LaunchClaim::Outcome::unanswered) {
      std::fprintf(stderr, "Marovane is running but did not take this launch: %s\n", claim->error().c_str());
      return 1;
    }
  }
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
  std::optional<marovane::app::LaunchListener> laterLaunches;
  if (claim && claim->outcome() == marovane::app::LaunchClaim::Outcome::first) {
    laterLaunches.emplace(claim->listeningSocket(), ::geteuid(), marovane::app::qtLater());
    QObject::connect(&*laterLaunches, &marovane::app::LaunchListener::launched, &marovane,
                     [&marovane](const QStringList& later) { marovane.openLaterLaunch(later); });
    QObject::connect(&marovane, &marovane::app::MarovaneApp::quitBegan, &marovane, [&laterLaunches, &claim] {
      laterLaunches->stop();
      claim->stopListening();
    });
  } else if (claim) {
    vqx::log::get("App::launch")->warn("later launches start apps of their own: {}", claim->error());
  }
  // A launch form that starts no window (its reason is logged) would leave a process with
  // nothing to show and nothing to end it.
  if (marovane.start(app.arguments().mid(1)) == nullptr) return 1;
  QTimer::singleShot(0, &marovane, [&marovane] { marovane.finishLaunching(); });
  return app.exec();
}
