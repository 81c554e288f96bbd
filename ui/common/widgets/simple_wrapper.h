#pragma once

namespace marovane::ui {

// A holder of one mutable value, shared between a dialog's builder, its buttons and the controls
// inside it: what one of them stores, the others read.
template <typename T>
struct SimpleWrapper {
  T value;
};

}  // namespace marovane::ui
