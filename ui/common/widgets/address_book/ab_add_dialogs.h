#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/widgets/dialog/address_book_dialogs.h"

namespace marovane::ui {

// The tag names of an "Add Tag" text: its parts between runs of white space, commas, semicolons
// and line breaks.
QStringList splitTagNames(const QString& text);
// The first part that names the untagged filter ("Untagged" or its translation); none when no
// part does.
std::optional<QString> reservedTagName(const QStringList& names, const TranslateText& translate);

// Asks for new tags of the current book: one field for several names. An empty text just closes;
// a text naming "Untagged" is refused with a red toast and the dialog stays; otherwise the tags
// are added without waiting (the book tells of a failure) and the dialog closes.
void abAddTag(const AddressBookDialogServices& services);

// Asks for a peer to add to the current book: its ID (grouped for reading; stored without
// blanks), alias, the shared password in a shared book, a note and the book's tags as chips.
// Nothing opens while the book is full. An empty ID just closes; an ID the book holds, or any
// failure of the adding, shows under the ID field and the dialog stays. Upright the fields carry
// their labels inside.
void addIdToCurrentAb(const AddressBookDialogServices& services, bool portrait = false);

}  // namespace marovane::ui
