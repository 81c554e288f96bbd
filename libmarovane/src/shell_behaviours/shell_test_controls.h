#pragma once

// Test-only controls of the stand-in core that script single answers. The real core library has
// none of these; nothing outside tests may call them.

#ifdef __cplusplus
extern "C" {
#endif

// Makes the next call of the operation answer the JSON value answer_json (of the operation's
// result kind: a text, a bool, a number, null, a list). Answers queue up per operation; once an
// operation's queue is used up, it answers as it did before. A name that is no operation stops
// the process with a message.
__attribute__((visibility("default"))) void mvtest_queue_answer(const char* operation, const char* answer_json);

// Drops every queued answer; each scripted operation answers as it did before.
__attribute__((visibility("default"))) void mvtest_clear_answers(void);

#ifdef __cplusplus
}
#endif
