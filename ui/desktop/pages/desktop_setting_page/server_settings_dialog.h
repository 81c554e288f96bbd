#pragma once

#include <qcoro/qcorotask.h>

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <memory>

#include "common/server_config/server_config.h"
#include "common/server_config/server_config_apply.h"

namespace marovane::ui {

class OverlayDialogManager;
struct SettingsEnv;

// What applying a server configuration needs of the settings' window: its bridge and language,
// its toasts and the account to log out when the API server changes.
ServerConfigServices serverConfigServices(std::shared_ptr<SettingsEnv> env);

// Reads the server options and shows the server-settings dialog with them; a text that is no
// JSON object leaves all four fields empty. `onSaved` runs after a successful OK.
QCoro::Task<void> showServerSettings(std::shared_ptr<SettingsEnv> env, OverlayDialogManager& dialogs,
                                     std::function<void()> onSaved = {});
// The dialog prefilled from `config`: the ID, relay and API servers and the key, the import and
// export buttons in its title row, the API server's warning; OK checks and stores the four and
// keeps the dialog open with the reasons when a check fails.
void showServerSettingsWithValue(const ServerConfig& config, std::shared_ptr<SettingsEnv> env,
                                 OverlayDialogManager& dialogs, std::function<void()> onSaved = {});

// One row of the form: the label beside a field without autocorrection, and under the field its
// error line while `error` is not empty.
struct ServerFieldRow {
  QWidget* row;
  QLineEdit* field;
  QLabel* error;
};
ServerFieldRow serverSettingsTextFormField(const QString& label, const QString& text, bool focus);

}  // namespace marovane::ui
