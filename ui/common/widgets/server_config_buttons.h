#pragma once

#include <QPointer>
#include <QToolButton>
#include <utility>

#include "common/server_config/server_config_apply.h"

namespace marovane::ui {

// The server form's two icon buttons, in this order: import (the clipboard's text, decoded and
// applied through `importConfig`, which fills the four fields and their error lines) and export
// (the four fields, trimmed, encoded onto the clipboard with a toast). The export line that is
// logged holds the servers and the rendezvous server's public key, nothing secret.
std::pair<QToolButton*, QToolButton*> ServerConfigImportExportWidgets(ServerConfigServices services, ServerFields fields,
                                                                      QPointer<ServerErrorLines> errors);

}  // namespace marovane::ui
