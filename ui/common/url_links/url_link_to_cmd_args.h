#pragma once

#include <QStringList>
#include <optional>

#include "common/url_links/url_link.h"

namespace marovane::ui {

// The command-line style request of a link: [command, ID, options...]; an empty list means
// "bring the main window forward"; none when the link asks for nothing on this desktop.
std::optional<QStringList> urlLinkToCmdArgs(const UrlLink& link);

}  // namespace marovane::ui
