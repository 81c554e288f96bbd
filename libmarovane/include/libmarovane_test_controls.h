#pragma once

// Controls of the stand-in core that only tests use. The real core library has none of these;
// nothing outside tests may call them.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MVTEST_EXPORT __attribute__((visibility("default")))

// Waits until every queued reply has been posted, then forgets the journal, the pending
// failures, the open streams, the sessions with their frames and scheduled peer items, and the
// count of free_WireSyncReturn calls.
MVTEST_EXPORT void mvtest_reset(void);

// Waits until every reply and event queued so far has been posted to the UI.
MVTEST_EXPORT void mvtest_wait_idle(void);

// The calls since the last reset, oldest first, as a JSON array of
// {"op": <operation>, "args": {<argument name>: <decoded value>, ...}} in wire order (session
// ids as their text form). Free the text with mvtest_free_text.
MVTEST_EXPORT char* mvtest_journal_json(void);
MVTEST_EXPORT void mvtest_free_text(char* text);

// Makes the next call of the operation fail: a synchronous one answers [message, false], an
// asynchronous or stream one posts [1, code, message, null]. Calls queue up per operation. A
// name that is no operation stops the process with a message.
MVTEST_EXPORT void mvtest_fail_next(const char* operation, const char* code, const char* message);

// Posts the JSON text of a global event to every open global event stream whose app type is
// app_type (every one when app_type is null). Returns how many streams it went to.
MVTEST_EXPORT int32_t mvtest_post_event(const char* app_type, const char* event_json);

// Posts a session event (item [0, event_json]) to the open streams of the session whose id has
// the given text form. Returns how many streams it went to.
MVTEST_EXPORT int32_t mvtest_post_session_event(const char* session_id, const char* event_json);

// The synthetic peer of session streams. Each control first waits until everything queued so
// far has been posted, then posts from the calling thread. A session stream whose post the UI
// refuses is forgotten with its frame slots.

// Puts a frame of `count` bytes (any count, also one that fits no display) into the display's
// slot of the session's newest stream and posts its Rgba item [1, display]. Returns 1 when
// posted, 0 when the session has no open stream, -1 when that slot still holds a frame in
// flight (nothing is posted then).
MVTEST_EXPORT int32_t mvtest_post_frame(const char* session_id, int32_t display, const uint8_t* bytes,
                                        int64_t count);

// Posts an Rgba item [1, display] with no frame behind it (the UI reads size 0) to every open
// stream of the session. Returns how many streams it went to.
MVTEST_EXPORT int32_t mvtest_post_rgba_item(const char* session_id, int32_t display);

// Posts a cursor item [3, id, hotx, hoty, width, height, colors] with `count` color bytes to
// every open stream of the session. Returns how many streams it went to.
MVTEST_EXPORT int32_t mvtest_post_cursor(const char* session_id, const char* cursor_id, int32_t hotx, int32_t hoty,
                                         int32_t width, int32_t height, const uint8_t* colors, int64_t count);

// Every cursor item the peer sends (its own and those posted above) is kept in its session's
// shape cache, which session_get_cursor_shape answers from; past the limit (32 per session)
// the shape sent longest ago is dropped and answers none. Sets that limit (at least 1) until
// the next reset.
MVTEST_EXPORT void mvtest_set_cursor_shape_limit(int32_t limit);

// Posts a Texture item [2, display, gpu] (gpu != 0: the GPU texture) to every open stream of
// the session. Returns how many streams it went to.
MVTEST_EXPORT int32_t mvtest_post_texture_item(const char* session_id, int32_t display, int32_t gpu);

// Makes the synthetic peer's next frame now for every display that the session's streams show
// and whose slot is free. Returns how many frames were posted.
MVTEST_EXPORT int32_t mvtest_step_peer(const char* session_id);

// The clock of the synthetic peers (their frame rate and the configured events' "after_ms"):
// while manual (on != 0) it stands still except for mvtest_advance_clock, which hands every
// job that fell due to the worker (see mvtest_wait_idle). mvtest_reset returns to the real clock.
MVTEST_EXPORT void mvtest_use_manual_clock(int32_t on);
MVTEST_EXPORT void mvtest_advance_clock(int64_t ms);

// How often free_WireSyncReturn was called since the last reset.
MVTEST_EXPORT int64_t mvtest_free_count(void);

// Wire records (argument records and synchronous results) the core has made and not yet freed.
MVTEST_EXPORT int64_t mvtest_live_records(void);

// Holds back the replies of an asynchronous operation: calls are journaled and answered as
// usual, but their replies are not posted until mvtest_release(operation), which posts them in
// call order. Lets a test stop a coroutine at a chosen wait without sleeping. mvtest_reset
// releases every hold.
MVTEST_EXPORT void mvtest_hold(const char* operation);
MVTEST_EXPORT void mvtest_release(const char* operation);

#ifdef __cplusplus
}
#endif
