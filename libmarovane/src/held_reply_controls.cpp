#include <string>

#include "libmarovane_test_controls.h"
#include "standin/held_replies.h"

using marovane::standin::HeldReplies;

extern "C" void mvtest_hold(const char* operation) {
  if (operation != nullptr) HeldReplies::instance().hold(operation);
}

extern "C" void mvtest_release(const char* operation) {
  if (operation != nullptr) HeldReplies::instance().release(operation);
}
