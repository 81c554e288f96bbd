#pragma once

#include "base/result.h"
#include "stream/io_error.h"

namespace vqx::stream {

// What an I/O step gives back: its value, or the IoError that prevented it.
template <class T>
using IoResult = vqx::Result<T, IoError>;

// Success of an I/O step that has no value, or its IoError.
using Status = vqx::Result<void, IoError>;

}  // namespace vqx::stream
