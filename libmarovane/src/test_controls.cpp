#include "libmarovane_test_controls.h"

#include <cstring>
#include <string>

#include "sessions/cursor_shapes.h"
#include "sessions/file_transfers.h"
#include "sessions/peer_flow.h"
#include "sessions/peer_scheduler.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"
#include "sessions/terminal_shells.h"
#include "sessions/texture_targets.h"
#include "standin/control_operation.h"
#include "standin/core_state.h"
#include "standin/messages.h"
#include "standin/held_replies.h"
#include "standin/post_worker.h"
#include "standin/records.h"

using namespace marovane::standin;

extern "C" void mvtest_reset(void) {
  PeerScheduler::instance().clear();
  PeerScheduler::instance().useManualClock(false);
  HeldReplies::instance().releaseAll();
  TerminalShells::instance().clear();
  PostWorker::instance().waitIdle();
  FileTransfers::instance().clear();
  SessionStreams::instance().clear();
  CursorShapes::instance().clear();
  SessionRegistry::instance().clear();
  TextureTargets::instance().clear();
  CoreState::instance().reset();
  syncReturnFrees() = 0;
}

extern "C" void mvtest_wait_idle(void) { PostWorker::instance().waitIdle(); }

extern "C" char* mvtest_journal_json(void) {
  try {
    std::string json = CoreState::instance().journalJson();
    char* text = new char[json.size() + 1];
    std::memcpy(text, json.c_str(), json.size() + 1);
    return text;
  } catch (...) {
    return nullptr;
  }
}

extern "C" void mvtest_free_text(char* text) { delete[] text; }

extern "C" void mvtest_fail_next(const char* operation, const char* code, const char* message) {
  const auto id = controlOperation("mvtest_fail_next", operation);
  try {
    CoreState::instance().addFailure(id, InjectedFailure{code ? code : "", message ? message : ""});
  } catch (...) {
  }
}

extern "C" int32_t mvtest_post_event(const char* app_type, const char* event_json) {
  try {
    auto ports = CoreState::instance().globalStreams(app_type);
    for (std::int64_t port : ports) {
      PostWorker::instance().submit([port, text = std::string(event_json)] {
        postMessage(port, successReply(newText(text)));
      });
    }
    return static_cast<int32_t>(ports.size());
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t mvtest_post_session_event(const char* session_id, const char* event_json) {
  try {
    auto ports = CoreState::instance().sessionStreams(session_id);
    for (std::int64_t port : ports) {
      PostWorker::instance().submit([port, text = std::string(event_json)] { postItem(port, eventItem(text)); });
    }
    return static_cast<int32_t>(ports.size());
  } catch (...) {
    return 0;
  }
}

extern "C" int64_t mvtest_free_count(void) { return syncReturnFrees().load(); }

extern "C" int64_t mvtest_live_records(void) { return liveRecords().load(); }
