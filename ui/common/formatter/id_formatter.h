#pragma once

#include <QString>

namespace marovane::ui {

// A peer ID as the UI shows it: blanks removed, the digits grouped in threes from the right
// ("1234567890" → "1 234 567 890"), a relay suffix "/r" or "\r" kept at the end. A text that is
// no whole number comes back unchanged.
QString formatID(const QString& id);

// A peer ID as it is used: every white-space character removed, Unicode spaces included.
QString trimID(const QString& id);

}  // namespace marovane::ui
