// The raw input regions over the stand-in core: keys never travel past the key scope, the
// pointer region's cursor, and the touch handlers that drive the remote mouse.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "desktop/widgets/raw_input_regions/raw_key_focus_scope.h"
#include "desktop/widgets/raw_input_regions/raw_pointer_mouse_region.h"
#include "desktop/widgets/raw_input_regions/raw_touch_gesture_detector_region.h"
#include "models/canvas_model/canvas_model.h"
#include "models/session_model/ffi.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace Qt::Literals::StringLiterals;

// Records the keys that reach it.
class KeyRecorder : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    ++keys;
    QWidget::keyPressEvent(event);
  }
};

class RawInputRegionsTest : public SessionTest {
 protected:
  void startWithPeer(const std::string& platform) {
    startSession();
    showUnscaledDisplay(QSizeF(800, 600), platform);
    seen_ = callsOf("session_send_mouse").size();
  }
  std::vector<Json> mouseMessages() {
    deliverReplies();
    std::vector<Json> messages;
    const std::vector<Json> calls = callsOf("session_send_mouse");
    for (std::size_t i = seen_; i < calls.size(); ++i) messages.push_back(Json::parse(calls[i]["msg"].get<std::string>()));
    seen_ = calls.size();
    return messages;
  }
  static GestureDetails touchAt(QPointF local, QPointF delta = {}) {
    return GestureDetails{PointerDeviceKind::touch, local, local, delta, 1.0};
  }
  std::size_t seen_ = 0;
};

TEST_F(RawInputRegionsTest, KeysStopAtTheScopeEvenWhenTheModelIgnoresThem) {
  startWithPeer("Windows");
  ffi->ffiModel().setViewOnly(u"123"_s, true);
  KeyRecorder node;
  new RawKeyFocusScope(&node, ffi);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_TRUE(QCoreApplication::sendEvent(&node, &key));
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::sendEvent(&node, &shortcut);
  EXPECT_EQ(node.keys, 0);
  EXPECT_TRUE(shortcut.isAccepted()) << "claimed before any window shortcut";
}

TEST_F(RawInputRegionsTest, APointerRegionImposesNoCursorInAViewOnlySession) {
  startWithPeer("Windows");
  QWidget image;
  auto& region = *new RawPointerMouseRegion(ffi, {}, &image);
  EXPECT_FALSE(region.testAttribute(Qt::WA_SetCursor)) << "no cursor given: the views around choose";
  region.setRegionCursor(QCursor(Qt::CrossCursor));
  EXPECT_TRUE(region.testAttribute(Qt::WA_SetCursor));
  ffi->ffiModel().setViewOnly(u"123"_s, true);
  EXPECT_FALSE(region.testAttribute(Qt::WA_SetCursor));
}

}  // namespace
}  // namespace marovane::ui::testing
