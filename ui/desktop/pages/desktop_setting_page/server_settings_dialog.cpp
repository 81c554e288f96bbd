#include "desktop/pages/desktop_setting_page/server_settings_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "common/widgets/api_server_warning/api_server_warning.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/server_config_buttons.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/global_models/global_models.h"

namespace marovane::ui {

namespace {

constexpr int kLabelWidth = 110;

struct ServerSettingsView {
  ServerFields fields;
  std::array<QPointer<QLabel>, 3> errors;
  QPointer<ServerErrorLines> lines;
};

void showErrors(const ServerSettingsView& view) {
  if (!view.lines) return;
  for (int at = 0; at < 3; ++at) {
    dialog_parts::setErrorLine(view.errors[std::size_t(at)], view.lines->line(ServerErrorLines::Line(at)));
  }
}

QCoro::Task<void> save(ServerConfigServices services, ServerSettingsView view, ServerConfig config,
                       std::function<void()> onSaved, DialogClose<bool> close) {
  QCoro::Task<bool> storing = setServerConfig(services, std::nullopt, view.lines, std::move(config));
  const bool stored = co_await std::move(storing);
  if (stored) {
    close(true);
    services.showToast(services.translate(QStringLiteral("Successful")));
    if (onSaved) onSaved();
    co_return;
  }
  services.showToast(services.translate(QStringLiteral("Failed")));
}

}  // namespace

ServerConfigServices serverConfigServices(std::shared_ptr<SettingsEnv> env) {
  WindowContext* context = &env->context;
  return ServerConfigServices{
      env->bridge, env->translator,
      [env](const QString& text) {
        if (OverlayDialogManager* dialogs = env->dialogs()) showToast(dialogs->overlay(), text, env->context.clock());
      },
      [context] { return globalModels(*context).user.userName.value(); },
      [context](const QString& apiServer) {
        bridge::runLogged(globalModels(*context).user.logOut(apiServer), "log out at the previous API server");
      }};
}

ServerFieldRow serverSettingsTextFormField(const QString& label, const QString& text, bool focus) {
  auto* row = new QWidget;
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 4, 0, 4);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  auto* title = new QLabel(label + QLatin1Char(':'));
  title->setFixedWidth(kLabelWidth);
  title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QLineEdit* field = dialog_parts::lineEdit(text, label);
  // Addresses and keys: no correction, no suggestions.
  field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
  title->setBuddy(field);
  grid->addWidget(title, 0, 0);
  grid->addWidget(field, 0, 1);
  QLabel* error = dialog_parts::errorLine(QStringLiteral("serverFieldError"));
  grid->addWidget(error, 1, 1);
  if (focus) {
    QTimer::singleShot(0, field, [held = QPointer<QLineEdit>(field)] {
      if (held) held->setFocus(Qt::OtherFocusReason);
    });
  }
  return {row, field, error};
}

QCoro::Task<void> showServerSettings(std::shared_ptr<SettingsEnv> env, OverlayDialogManager& dialogs,
                                     std::function<void()> onSaved) {
  QCoro::Task<QString> reading = env->bridge.mainGetOptions();
  const QString json = co_await std::move(reading);
  nlohmann::json options = nlohmann::json::parse(json.toStdString(), nullptr, false);
  if (!options.is_object()) {
    vqx::log::get("App::settings")->warn("Invalid server config: {}", options.is_discarded() ? "not JSON" : "not an object");
    options = nlohmann::json::object();
  }
  showServerSettingsWithValue(ServerConfig::fromOptions(options), std::move(env), dialogs, std::move(onSaved));
}

void showServerSettingsWithValue(const ServerConfig& config, std::shared_ptr<SettingsEnv> env,
                                 OverlayDialogManager& dialogs, std::function<void()> onSaved) {
  const auto translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  const ServerConfigServices services = serverConfigServices(env);
  auto future = dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    ServerSettingsView view;
    view.lines = new ServerErrorLines(content);
    const ServerFieldRow id = serverSettingsTextFormField(translate(QStringLiteral("ID Server")), config.idServer, true);
    const ServerFieldRow relay = serverSettingsTextFormField(translate(QStringLiteral("Relay Server")), config.relayServer, false);
    const ServerFieldRow api = serverSettingsTextFormField(translate(QStringLiteral("API Server")), config.apiServer, false);
    // Shown as it stands in every language.
    const ServerFieldRow key = serverSettingsTextFormField(QStringLiteral("Key"), config.key, false);
    id.field->setObjectName(QStringLiteral("idServerField"));
    relay.field->setObjectName(QStringLiteral("relayServerField"));
    api.field->setObjectName(QStringLiteral("apiServerField"));
    key.field->setObjectName(QStringLiteral("serverKeyField"));
    column->addWidget(id.row);
    column->addWidget(relay.row);
    column->addWidget(api.row);
    bridge::MarovaneImpl* core = &env->bridge;
    auto* warning = new ApiServerWarning(
        api.field, id.field, translate(QStringLiteral("api_server_connection_tip")),
        translate(QStringLiteral("api_server_empty_tip")),
        [core](const QString& apiServer, const QString& custom) { return resolveApiServer(*core, apiServer, custom); });
    warning->setContentsMargins(kLabelWidth + 10, 0, 0, 4);
    column->addWidget(warning);
    column->addWidget(key.row);
    key.error->deleteLater();
    view.fields = {id.field, relay.field, api.field, key.field};
    view.errors = {id.error, relay.error, api.error};
    QProgressBar* progress = dialog_parts::busyBar();
    column->addWidget(progress);
    QObject::connect(view.lines, &ServerErrorLines::changed, content, [view] { showErrors(view); });

    auto work = dialog_parts::DialogWork::showing(progress);
    auto ok = [=] {
      auto text = [&view](std::size_t at) { return view.fields[at] ? view.fields[at]->text() : QString(); };
      ServerConfig entered = ServerConfig::trimmed(text(0), text(1), text(2), text(3));
      work->start([=] { return save(services, view, entered, onSaved, close); }, "server settings");
    };
    auto [import, exportButton] = ServerConfigImportExportWidgets(services, view.fields, view.lines);
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(dialog_parts::title(translate(QStringLiteral("ID/Relay Server"))), 1);
    titleRow->addWidget(import);
    titleRow->addWidget(exportButton);
    return dialog_parts::okCancelDialog(
        translate, dark, {.title = title, .content = content, .onOk = ok, .onCancel = [close] { close(false); }});
  });
  (void)future;
}

}  // namespace marovane::ui
