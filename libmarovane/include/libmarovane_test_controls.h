#pragma once

// Controls of the stand-in core that only tests use. The real core library has none of these;
// nothing outside tests may call them.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MVTEST_EXPORT __attribute__((visibility("default")))

// Waits until every queued reply has been posted, then forgets the journal, the pending
// failures, the open streams and the count of free_WireSyncReturn calls.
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

// How often free_WireSyncReturn was called since the last reset.
MVTEST_EXPORT int64_t mvtest_free_count(void);

// Wire records (argument records and synchronous results) the core has made and not yet freed.
MVTEST_EXPORT int64_t mvtest_live_records(void);

#ifdef __cplusplus
}
#endif
