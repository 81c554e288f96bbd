#pragma once

#include <map>
#include <memory>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

// The connection manager's log of the files its clients moved.
class CmFileModel {
 public:
  void onFileTransferLog(const SessionEvent&) {}
};

}  // namespace marovane::ui
