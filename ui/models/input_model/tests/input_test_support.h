#pragma once

#include <string>
#include <vector>

#include "models/canvas_model/canvas_model.h"
#include "models/input_model/input_model.h"
#include "generated_bridge/bridge_result.h"
#include "session_test_support.h"

namespace marovane::ui::testing {

// A session whose peer shows one display 1920 x 1080, unscaled, filling a canvas of its size
// canvas, and the messages the input model sent since the last look.
class InputTest : public SessionTest {
 protected:
  using Json = nlohmann::ordered_json;

  InputModel& input() { return ffi->inputModel(); }

  void startWithPeer(const std::string& platform, const std::string& version = "1.4.8") {
    startSession();
    showUnscaledDisplay(QSizeF(1920, 1080), platform, version);
    sent("session_send_mouse");
    sent("session_send_pointer");
  }

  // The window point of a canvas point.
  QPointF at(double x, double y) {
    return {x + ffi->canvasModel().leftToEdge(), y + ffi->canvasModel().topToEdge()};
  }

  // The messages of one operation since the last call for it.
  std::vector<Json> sent(const std::string& operation) {
    deliverReplies();
    std::vector<Json> messages;
    const std::vector<Json> calls = callsOf(operation);
    std::size_t& seen = seen_[operation];
    for (std::size_t i = seen; i < calls.size(); ++i) messages.push_back(Json::parse(calls[i]["msg"].get<std::string>()));
    seen = calls.size();
    return messages;
  }

  static PointerEvent mouse(PointerEventKind kind, QPointF position, int buttons = 0) {
    PointerEvent event;
    event.kind = kind;
    event.buttons = buttons;
    event.position = position;
    event.localPosition = position;
    return event;
  }

  std::map<std::string, std::size_t> seen_;
};

}  // namespace marovane::ui::testing
