#include "standin/control_operation.h"

#include <cstdio>
#include <cstdlib>

namespace marovane::standin {

bridge::OperationId controlOperation(const char* control, const char* name) {
  if (name != nullptr) {
    if (const auto operation = bridge::operationNamed(name)) return *operation;
  }
  std::fprintf(stderr, "%s: no operation is named '%s'\n", control, name != nullptr ? name : "(null)");
  std::fflush(stderr);
  std::abort();
}

}  // namespace marovane::standin
