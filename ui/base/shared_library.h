#pragma once

#include <QString>

namespace marovane::ui {

// A shared library the UI opens where a feature first needs it instead of linking it: start-up then
// neither maps nor relocates a library the first frame does not use. Opened once for the process
// (the dynamic loader's table is the process's anyway) and never closed, so functions resolved from
// it stay valid.
class SharedLibrary {
 public:
  // `file` is the name the dynamic loader knows the library by (its soname); the build passes it.
  explicit SharedLibrary(const char* file);

  // Why the library could not be opened, or the first symbol it lacked; empty while all is well.
  const QString& error() const { return error_; }

  // Looks `name` up into `function`; false, with error() saying why, when the library is not open
  // or has no such symbol.
  template <typename Function>
  bool resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(address(name));
    return function != nullptr;
  }

 private:
  void* address(const char* name);

  void* handle_ = nullptr;
  QString error_;
};

}  // namespace marovane::ui
