#pragma once

#include <QString>
#include <QStringList>

#include "common/widgets/shared_routines.h"

namespace marovane::ui {

// The two lists of who may connect to this computer, one entry per line while edited and joined
// by "," when stored.
enum class WhitelistKind { ip, id };

// A dotted quad of parts 0 to 255 without leading zeros and an optional prefix of 1 to 32, or an
// IPv6 address as the system's address parser reads it, without an embedded IPv4 part, with an
// optional prefix of 1 to 128. Checked in time linear in the entry's length.
bool isValidIpWhitelistEntry(const QString& entry);
// No code point below 32 and none from 127 to 159.
bool isValidIdWhitelistEntry(const QString& entry);

// The edited form of a stored list: one entry per line; empty for the default value.
QString whitelistEditedForm(const QString& stored, const QString& defaultValue);

// What OK does with the field's text: the value to store (the default value for an empty list),
// or the error of the first bad entry, in which case nothing is stored.
struct WhitelistSubmit {
  bool store = false;
  QString value;
  QString error;
};
WhitelistSubmit checkWhitelistSubmit(WhitelistKind kind, const QString& text, const QString& defaultValue,
                                     const TranslateText& translate);

}  // namespace marovane::ui
