#include "base/shared_library.h"

#include <dlfcn.h>

namespace marovane::ui {

SharedLibrary::SharedLibrary(const char* file) {
  // Every symbol bound now, so a library that is there but incomplete fails here, not in a call.
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = QString::fromLocal8Bit(dlerror());
}

void* SharedLibrary::address(const char* name) {
  if (handle_ == nullptr) return nullptr;
  dlerror();
  void* found = dlsym(handle_, name);
  if (found == nullptr && error_.isEmpty()) {
    const char* why = dlerror();
    error_ = why != nullptr ? QString::fromLocal8Bit(why) : QStringLiteral("no symbol %1").arg(QString::fromLocal8Bit(name));
  }
  return found;
}

}  // namespace marovane::ui
