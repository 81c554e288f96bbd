// Whether a session records its screen: on from a started session_record_screen until a
// stopped one; a session that never recorded answers false.

#include "behaviours/define.h"
#include "sessions/session_registry.h"

namespace marovane::standin {

void defineSessionRecording() {
  define<Op::session_get_is_recording>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(args.sessionId, [](SessionSettings& s) { return s.recording; });
  });
}

}  // namespace marovane::standin
