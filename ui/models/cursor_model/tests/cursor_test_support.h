#pragma once

#include <string>
#include <vector>

#include <QColor>

#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "libmarovane_test_controls.h"
#include "models/cursor_model/cursor_model.h"
#include "session_test_support.h"

namespace marovane::ui::testing {

// A session whose peer sends cursor shapes when the test says so.
class CursorTest : public SessionTest {
 protected:
  CursorModel& model() { return ffi->cursorModel(); }

  static std::vector<std::uint8_t> solid(int width, int height, QColor colour) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) {
      bytes.insert(bytes.end(), {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue()),
                                 std::uint8_t(colour.alpha())});
    }
    return bytes;
  }

  // Sends a cursor item as the core would and waits until the model handled it.
  void sendCursor(const std::string& id, int width, int height, const std::vector<std::uint8_t>& bytes, int hotx = 0,
                  int hoty = 0) {
    const int before = handled_;
    ASSERT_EQ(mvtest_post_cursor(sessionText().c_str(), id.c_str(), hotx, hoty, width, height, bytes.data(),
                                 static_cast<std::int64_t>(bytes.size())),
              1);
    ASSERT_TRUE(pumpUntil([&] { return handled_ > before; }));
  }
  void sendCursor(const std::string& id, QColor colour, int side = 8) {
    sendCursor(id, side, side, solid(side, side, colour));
  }
  void sendCursorId(const std::string& id) { post({{"name", "cursor_id"}, {"id", id}}); }
  void showRemoteCursor(bool on) {
    ASSERT_TRUE(setIfPresent<ShowRemoteCursorState>(context->registry(), QStringLiteral("123"), on));
  }
  // The colour in the middle of the current image; invalid when there is none.
  QColor shownColour() {
    const std::optional<QImage>& image = model().image();
    return image ? image->pixelColor(image->width() / 2, image->height() / 2) : QColor();
  }
  static std::size_t fetches() { return callsOf("session_get_cursor_shape").size(); }
  bool fetchesDone() { return model().fetchingIds().empty(); }

  void startCursorSession() {
    startSession();
    // Every handled item ends with a notification or an unavailable mark.
    QObject::connect(&model(), &CursorModel::changed, [this] { ++handled_; });
  }

  int handled_ = 0;
};

}  // namespace marovane::ui::testing
