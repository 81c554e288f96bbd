#pragma once

#include <QUuid>

namespace marovane::bridge {

// A session's id. It crosses to the core as its 16 bytes in the order of the hexadecimal digits
// of its text form.
using SessionId = QUuid;

}  // namespace marovane::bridge
