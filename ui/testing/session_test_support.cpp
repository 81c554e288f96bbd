#include "session_test_support.h"

#include "dialog_test_support.h"

#include <QFile>
#include <QUuid>

#include "common/shared_state/shared_state_groups.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "models/canvas_model/canvas_model.h"
#include "models/canvas_model/canvas_window.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"

namespace marovane::ui::testing {

void SessionTest::SetUp() {
  StandinTest::SetUp();
  usePeer({{"flow", "none"}});
  windows->add(0);
  windows->add(1);
  context = startedWindow(clock.clock(), windows, [](WindowContext& window) {
    window.setCurrentWindowId(1);
    window.setCurrentWindowType(WindowType::RemoteDesktop);
    window.setCurrentDesktopType(DesktopType::remote);
  });
  ASSERT_TRUE(context);
}

void SessionTest::TearDown() {
  ffi.reset();
  page.reset();
  context.reset();
  qunsetenv("MAROVANE_STANDIN_CONFIG");
  mvtest_restart_core();
  StandinTest::TearDown();
}

void SessionTest::usePeer(const nlohmann::ordered_json& peer) { useStandinPeer(configDir.path(), peer); }

std::shared_ptr<FFI> SessionTest::startSession(FfiStartArgs args) {
  ffi = FFI::create(*context);
  if (!page) page = std::make_unique<QWidget>();
  ffi->dialogManager().setOverlayState(page.get());
  context->registry().put(ffi, args.id);
  initSharedStates(context->registry(), args.id);
  auto started = settle(ffi->start(std::move(args)));
  EXPECT_TRUE(pumpUntil([&] { return started->done; }));
  return ffi;
}

std::shared_ptr<FFI> SessionTest::startSession(const QString& peerId) {
  FfiStartArgs args;
  args.id = peerId;
  return startSession(std::move(args));
}

void SessionTest::showUnscaledDisplay(QSizeF canvasSize, const std::string& platform, const std::string& version) {
  post({{"name", "peer_info"},
        {"version", version},
        {"platform", platform},
        {"current_display", "0"},
        {"displays", nlohmann::ordered_json::array({{{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}}}).dump()}});
  CanvasModel& canvas = ffi->canvasModel();
  // The view style must not come after the placing below.
  ASSERT_TRUE(pumpUntil([&] {
    return ffi->ffiModel().rect().has_value() && ffi->ffiModel().pi().isSet() && !canvas.viewStyle().style.isEmpty();
  }));
  deliverReplies();
  canvas.setWindowSource([&canvas, canvasSize] {
    return CanvasWindow{QSizeF(canvasSize.width() + canvas.leftToEdge() + canvas.rightToEdge(),
                               canvasSize.height() + canvas.topToEdge() + canvas.bottomToEdge()),
                        1.0};
  });
  canvas.updateSize();
  canvas.update(0, 0, 1);
  deliverReplies();
}

void SessionTest::fitCanvasToPage(CanvasModel& canvas, const QWidget& page) {
  const QWidget* shown = &page;
  canvas.setWindowSource([shown, &canvas] {
    return CanvasWindow{QSizeF(shown->width() + canvas.leftToEdge() + canvas.rightToEdge(),
                               shown->height() + canvas.topToEdge() + canvas.bottomToEdge()),
                        1.0};
  });
}

std::string SessionTest::sessionText() const { return ffi->sessionId().toString(QUuid::WithoutBraces).toStdString(); }

void SessionTest::post(const nlohmann::ordered_json& event) { postText(event.dump()); }

void SessionTest::postText(const std::string& text) {
  EXPECT_GE(mvtest_post_session_event(sessionText().c_str(), text.c_str()), 1);
  deliverReplies();
}

std::vector<nlohmann::ordered_json> SessionTest::callsOf(const std::string& operation) {
  return journalCalls(operation);
}

}  // namespace marovane::ui::testing
