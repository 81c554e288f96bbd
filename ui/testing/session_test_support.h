#pragma once

#include <memory>
#include <string>

#include <QSizeF>
#include <QTemporaryDir>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "common/window_context/window_context.h"
#include "models/session_model/ffi.h"
#include "shell_test_support.h"
#include "testing/fake_multi_window.h"

namespace marovane::ui::testing {

// A window over the stand-in core on a manual clock, and the remote-desktop session of a peer in
// it: registered under the peer ID with the peer's shared states, as a session page makes it.
class SessionTest : public StandinTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The core's synthetic peer for the sessions started from now on (the "peer" member of the
  // stand-in's configuration). Cases start with a silent peer: {"flow": "none"}.
  void usePeer(const nlohmann::ordered_json& peer);

  // Creates, registers and starts the session; the stream is open when this returns.
  std::shared_ptr<FFI> startSession(FfiStartArgs args);
  std::shared_ptr<FFI> startSession(const QString& peerId = QStringLiteral("123"));

  // The peer reports one 1920 x 1080 display at (0, 0), and it is shown unscaled at the corner
  // of a canvas area of `canvasSize` (the window around it sized to match). Returns once the peer
  // info's handling, which ends with the canvas's view style, is over.
  void showUnscaledDisplay(QSizeF canvasSize, const std::string& platform = "Windows",
                           const std::string& version = "1.4.8");

  // The page is the whole canvas area of its window: the window around it grows with it.
  static void fitCanvasToPage(CanvasModel& canvas, const QWidget& page);

  // Posts a session event to the session's stream as the core would and lets it be handled.
  void post(const nlohmann::ordered_json& event);
  void postText(const std::string& text);
  std::string sessionText() const;

  // The calls of one operation in the journal, oldest first.
  static std::vector<nlohmann::ordered_json> callsOf(const std::string& operation);

  ManualClock clock;
  // The main window (0) and the session's window (1).
  std::shared_ptr<FakeMultiWindowPlugin> windows = std::make_shared<FakeMultiWindowPlugin>();
  std::unique_ptr<WindowContext> context;
  QTemporaryDir configDir;
  // What the session's dialogs are shown over, as the session page would be.
  std::unique_ptr<QWidget> page;
  std::shared_ptr<FFI> ffi;
};

}  // namespace marovane::ui::testing
