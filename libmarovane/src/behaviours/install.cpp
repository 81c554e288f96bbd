#include "behaviours/define.h"
#include "behaviours/test_home_guard.h"

namespace marovane::standin {

namespace {

// The stand-in answers as the core would from the moment it is loaded, before any window
// calls it.
[[maybe_unused]] const bool installed = [] {
  guardTestHome();
  defineAllBehaviours();
  return true;
}();

}  // namespace

}  // namespace marovane::standin
