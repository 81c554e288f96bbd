#include "desktop/pages/desktop_setting_page/general_tab.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "base/observable_values.h"
#include "common/audio_input/audio_input.h"
#include "common/options/service_control.h"
#include "common/refresh_wrapper/window_reload.h"
#include "common/widgets/combo_box.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/msg_box_env.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "consts/ui_option_keys.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/shortcuts_configure_row.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/shortcut_model/shortcut_model.h"
#include "orlena_theme/my_theme.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

constexpr const char* kStopServiceTag = "stop-service";
constexpr std::chrono::seconds kServiceButtonPause{1};

const QString kWaylandTokenKey = QStringLiteral("wayland-restore-token");

QString key(std::string_view name) { return QString(optionKey(name)); }

bool builtinOn(SettingsEnv& env, std::string_view name) {
  return valueOrLog(env.bridge.mainGetBuildinOption(key(name)), QString()) == QLatin1String("Y");
}

QCoro::Task<void> clearWaylandSelection(std::shared_ptr<SettingsEnv> env, QPointer<RebuildingSlot> card) {
  QCoro::Task<QString> clearing = env->bridge.mainHandleWaylandScreencastRestoreToken(kWaylandTokenKey, QStringLiteral("clear"));
  const QString error = co_await std::move(clearing);
  OverlayDialogManager* dialogs = env->dialogs();
  if (dialogs != nullptr) dialogs->dismissAll();
  if (error.isEmpty()) {
    if (card) card->rebuild();
    co_return;
  }
  if (dialogs == nullptr) co_return;
  MsgBoxRequest request;
  request.type = QStringLiteral("custom-nocancel");
  request.title = QStringLiteral("Error");
  request.text = error;
  msgBox(request, msgBoxEnvFor(env->context, *dialogs));
}

// The card with the button that forgets the screen chosen for Wayland screen casts, after a
// confirmation.
QWidget* waylandClearCard(std::shared_ptr<SettingsEnv> shared, QPointer<RebuildingSlot> card) {
  auto confirm = [shared, card] {
    OverlayDialogManager* dialogs = shared->dialogs();
    if (dialogs == nullptr) return;
    const TranslateFn translate = [shared](const QString& text) { return shared->tr(text); };
    auto* text = new QLabel(shared->tr(QStringLiteral("confirm_clear_Wayland_screen_selection_tip")));
    text->setWordWrap(true);
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = [shared, card] {
      bridge::runLogged(clearWaylandSelection(shared, card), "clear Wayland screen selection");
    }});
    auto* cancel = dialogButton(QStringLiteral("Cancel"), translate,
                                {.onPressed = [dialogs] { dialogs->dismissAll(); }, .isOutline = true});
    msgBoxCommon(*dialogs, QStringLiteral("Confirmation"), text, {ok, cancel});
  };
  QColor error(0xD3, 0x2F, 0x2F);
  error.setAlphaF(0.75f);
  return settingsCard(*shared, QStringLiteral("Wayland"),
                      {settingsButton(*shared, QStringLiteral("Clear Wayland screen selection"), confirm,
                                      {.tip = QStringLiteral("clear_Wayland_screen_selection_tip"),
                                       .styleSheet = QStringLiteral("QPushButton{background:%1;color:white;}")
                                                         .arg(error.name(QColor::HexArgb))})});
}

// The languages the core lists, as keys and shown names; a code listed twice keeps its first
// place and its last name.
std::pair<QStringList, QStringList> languageChoices(const QString& json) {
  QStringList codes;
  QStringList names;
  const nlohmann::json list = nlohmann::json::parse(json.toStdString(), nullptr, false);
  if (!list.is_array()) return {codes, names};
  for (const auto& pair : list) {
    if (!pair.is_array() || pair.size() < 2 || !pair[0].is_string() || !pair[1].is_string()) continue;
    const QString code = QString::fromStdString(pair[0].get<std::string>());
    const QString name = QString::fromStdString(pair[1].get<std::string>());
    const qsizetype at = codes.indexOf(code);
    if (at >= 0) {
      names[at] = name;
    } else {
      codes << code;
      names << name;
    }
  }
  return {codes, names};
}

}  // namespace

GeneralSettingsTab::GeneralSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : SettingsTab(std::move(env), QStringLiteral("_General"), parent),
      serviceButtonEnabled_(std::make_shared<ObservableFlag>(true)),
      wallpaperTest_(std::make_unique<CountDownState>(this->env().context.clock())) {
  bridge::MarovaneImpl& core = this->env().bridge;
  incomingOnly_ = valueOrLog(core.isIncomingOnly(), false);
  outgoingOnly_ = valueOrLog(core.isOutgoingOnly(), false);
  customClient_ = this->env().options.isCustomClient();
  serviceStopped_ = this->env().context.registry().find<ObservableFlag>(QLatin1String(kStopServiceTag));
  if (!serviceStopped_) serviceStopped_ = std::make_shared<ObservableFlag>(false);
  rebuild();
}

GeneralSettingsTab::~GeneralSettingsTab() = default;

void GeneralSettingsTab::build(QVBoxLayout* column) {
  if (!outgoingOnly_) column->addWidget(serviceCard());
  column->addWidget(themeCard());
  column->addWidget(languageCard());
  if (QWidget* card = hwcodecCard()) column->addWidget(card);
  if (!env().options.orlenaAudioDisabled() && !outgoingOnly_) column->addWidget(audioCard());
  column->addWidget(recordingCard());
  column->addWidget(waylandCard());
  column->addWidget(otherCard());
  if (!incomingOnly_) column->addWidget(keyboardShortcutsCard());
}

QWidget* GeneralSettingsTab::serviceCard() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  auto stopped = serviceStopped_;
  auto enabled = serviceButtonEnabled_;
  auto* slot = new RebuildingSlot([shared, stopped, enabled]() -> QWidget* {
    SettingsEnv& env = *shared;
    if (builtinOn(env, keys::kHideStopService) && !stopped->value()) return nullptr;
    auto press = [shared, stopped, enabled] {
      enabled->set(false);
      auto run = [](std::shared_ptr<SettingsEnv> env, bool wasStopped,
                    std::shared_ptr<ObservableFlag> buttonEnabled) -> QCoro::Task<void> {
        ShowWindow showWindow = raiseAfterPrompt(env->context);
        QCoro::Task<void> started = start_service(env->bridge, env->options, showWindow, wasStopped);
        co_await std::move(started);
        std::weak_ptr<ObservableFlag> flag = buttonEnabled;
        env->context.clock().later(kServiceButtonPause, [flag] {
          if (auto held = flag.lock()) held->set(true);
        });
      };
      bridge::runLogged(run(shared, stopped->value(), enabled), "start_service");
    };
    return settingsCard(env, QStringLiteral("Service"),
                        {settingsButton(env, stopped->value() ? QStringLiteral("Start") : QStringLiteral("Stop"), press,
                                        {.enabled = enabled->value()})});
  });
  QPointer<RebuildingSlot> held(slot);
  auto again = [held] {
    if (held) held->rebuild();
  };
  connect(serviceStopped_.get(), &ObservableFlag::changed, slot, again);
  connect(serviceButtonEnabled_.get(), &ObservableFlag::changed, slot, again);
  return slot;
}

QWidget* GeneralSettingsTab::themeCard() {
  const QString themeKey = key(keys::kTheme);
  const ThemeMode current = choosingTheme_.value_or(env().context.theme().getThemeModePreference());
  const bool fixed = env().options.isOptionFixed(themeKey);
  QPointer<GeneralSettingsTab> self(this);
  std::function<void(const QString&)> choose;
  if (!fixed) {
    choose = [self, shared = sharedEnv()](const QString& value) {
      auto run = [](std::shared_ptr<SettingsEnv> env, ThemeMode mode, QPointer<GeneralSettingsTab> tab) -> QCoro::Task<void> {
        QCoro::Task<void> changing = env->context.theme().changeDarkMode(mode);
        co_await std::move(changing);
        if (!tab) co_return;
        tab->choosingTheme_.reset();
        tab->rebuild();
      };
      const ThemeMode mode = themeModeFromName(value);
      if (self) self->choosingTheme_ = mode;
      bridge::runLogged(run(shared, mode, self), "changeDarkMode");
    };
  }
  const QString group = themeModeName(current);
  return settingsCard(env(), QStringLiteral("Theme"),
                      {settingsRadio(env(), QStringLiteral("light"), group, QStringLiteral("Light"), choose),
                       settingsRadio(env(), QStringLiteral("dark"), group, QStringLiteral("Dark"), choose),
                       settingsRadio(env(), QStringLiteral("system"), group, QStringLiteral("Follow System"), choose)});
}

QWidget* GeneralSettingsTab::languageCard() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  return futureBuilder<QString>(
      env().bridge.mainGetLangs(),
      [shared](QString json) -> QWidget* {
        SettingsEnv& env = *shared;
        const QString langKey = key(keys::kLang);
        auto [codes, names] = languageChoices(json);
        const QString fallback = env.options.defaultOptionLang();
        codes.prepend(fallback);
        names.prepend(env.tr(QStringLiteral("Default")));
        const QString stored = valueOrLog(env.bridge.mainGetLocalOption(langKey), QString());
        const QString initial = codes.contains(stored) ? stored : fallback;
        auto changed = [shared, langKey](const QString& code) {
          auto run = [](std::shared_ptr<SettingsEnv> env, QString key, QString code) -> QCoro::Task<void> {
            QCoro::Task<void> storing = env->bridge.mainSetLocalOption(key, code);
            co_await std::move(storing);
            QCoro::Task<void> reloading = reloadAllWindows(env->context);
            co_await std::move(reloading);
            bridge::runLogged(env->bridge.mainChangeLanguage(code), "main_change_language");
          };
          bridge::runLogged(run(shared, langKey, code), "change language");
        };
        auto* combo = new ComboBox(codes, names, initial, changed, !env.options.isOptionFixed(langKey));
        return settingsCard(env, QStringLiteral("Language"), {combo});
      },
      "main_get_langs");
}

QWidget* GeneralSettingsTab::hwcodecCard() {
  bridge::MarovaneImpl& core = env().bridge;
  if (!valueOrLog(core.mainHasHwcodec(), false) && !valueOrLog(core.mainHasVram(), false)) return nullptr;
  bridge::MarovaneImpl* bridge = &core;
  auto* box = new OptionCheckBox(sharedEnv(), QStringLiteral("Enable hardware codec"), key(keys::kEnableHwcodec),
                                 {.update = [bridge](bool on) {
                                   if (on) bridge::runLogged(bridge->mainCheckHwcodec(), "main_check_hwcodec");
                                 }});
  return settingsCard(env(), QStringLiteral("Hardware Codec"), {box});
}

QWidget* GeneralSettingsTab::audioCard() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  auto input = std::make_shared<AudioInput>(
      shared->bridge, [shared](const QString& text) { return shared->tr(text); }, false, false);
  QPointer<GeneralSettingsTab> self(this);
  return futureBuilder<AudioInput::DevicesInfo>(
      input->getDevicesInfo(),
      [shared, input, self](AudioInput::DevicesInfo info) -> QWidget* {
        if (info.devices.isEmpty()) return nullptr;
        auto changed = [input, self](const QString& device) {
          auto run = [](std::shared_ptr<AudioInput> audio, QString chosen, QPointer<GeneralSettingsTab> tab) -> QCoro::Task<void> {
            QCoro::Task<void> setting = audio->setDevice(chosen);
            co_await std::move(setting);
            if (tab) tab->rebuild();
          };
          bridge::runLogged(run(input, device, self), "set audio input");
        };
        auto* combo = new ComboBox(info.devices, info.devices, info.current, changed);
        return settingsCard(*shared, QStringLiteral("Audio Input Device"), {combo});
      },
      "audio input devices");
}

QWidget* GeneralSettingsTab::recordingCard() {
  const QString directory = valueOrLog(env().bridge.mainVideoSaveDirectory(false), QString());
  const bool exists = !directory.isEmpty() && QDir(directory).exists();
  std::vector<QWidget*> rows;
  if (!outgoingOnly_) {
    rows.push_back(new OptionCheckBox(sharedEnv(), QStringLiteral("Automatically record incoming sessions"),
                                      key(keys::kAllowAutoRecordIncoming)));
  }
  if (!incomingOnly_) {
    rows.push_back(new OptionCheckBox(sharedEnv(), QStringLiteral("Automatically record outgoing sessions"),
                                      key(keys::kAllowAutoRecordOutgoing), {.isServer = false}));
  }
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kCardContentInset, 0, 0, 0);
  // In the rows' own text above it, so that the card reads in one size.
  QLabel* label = settingsRowLabel(env().tr(QStringLiteral("Directory")) + QStringLiteral(":"), env().textColor(true));
  label->setObjectName(QStringLiteral("recordingDirectoryLabel"));
  label->setWordWrap(false);
  line->addWidget(label, 0, Qt::AlignTop);
  QLabel* path = settingsRowLabel(QString(), env().textColor(true));
  path->setObjectName(QStringLiteral("recordingDirectory"));
  if (exists) {
    path->setText(QStringLiteral("<a href=\"%1\" style=\"text-decoration:underline;color:inherit;\">%2</a>")
                      .arg(QUrl::fromLocalFile(directory).toString().toHtmlEscaped(), directory.toHtmlEscaped()));
    connect(path, &QLabel::linkActivated, path, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
  } else {
    path->setTextFormat(Qt::PlainText);
    path->setText(directory);
  }
  line->addWidget(path, 1);
  const QString directoryKey = key(keys::kVideoSaveDirectory);
  auto* change = new QPushButton(env().tr(QStringLiteral("Change")));
  change->setObjectName(QStringLiteral("changeRecordingDirectory"));
  change->setEnabled(!env().options.isOptionFixed(directoryKey));
  QPointer<GeneralSettingsTab> self(this);
  connect(change, &QPushButton::clicked, this, [self, directory, exists, directoryKey] {
    if (!self) return;
    // The chooser runs beside the window's own loop; its answer arrives as a signal.
    auto* chooser = new QFileDialog(self->window(), QString(), exists ? directory : QString());
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, self, [self, directoryKey](const QString& picked) {
      if (!self || picked.isEmpty()) return;
      auto run = [](QPointer<GeneralSettingsTab> tab, QString key, QString value) -> QCoro::Task<void> {
        if (!tab) co_return;
        QCoro::Task<void> storing = tab->env().bridge.mainSetLocalOption(key, value);
        co_await std::move(storing);
        if (tab) tab->rebuild();
      };
      bridge::runLogged(run(self, directoryKey, picked), "video-save-directory");
    });
    chooser->open();
  });
  line->addWidget(change, 0, Qt::AlignTop);
  rows.push_back(row);
  return settingsCard(env(), QStringLiteral("Recording"), rows);
}

QWidget* GeneralSettingsTab::waylandCard() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  auto* slot = new RebuildingSlot;
  QPointer<RebuildingSlot> held(slot);
  // Built again after a clear, so it asks for the token again.
  slot->setMaker([shared, held]() -> QWidget* {
    return futureBuilder<QString>(
        shared->bridge.mainHandleWaylandScreencastRestoreToken(kWaylandTokenKey, QStringLiteral("get")),
        [shared, held](QString token) -> QWidget* { return token.isEmpty() ? nullptr : waylandClearCard(shared, held); },
        "wayland restore token");
  });
  slot->rebuild();
  return slot;
}

QWidget* GeneralSettingsTab::keyboardShortcutsCard() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  auto* slot = new RebuildingSlot;
  QPointer<RebuildingSlot> held(slot);
  slot->setMaker([shared, held]() -> QWidget* {
    SettingsEnv& env = *shared;
    WindowContext* context = &env.context;
    const QString shortcutsKey = QString(optionKey(ui_keys::kKeyboardShortcuts));
    auto again = [held](bool) {
      if (held) held->rebuild();
    };
    std::vector<QWidget*> rows;
    rows.push_back(new OptionCheckBox(
        shared, QStringLiteral("Enable keyboard shortcuts in remote session"), shortcutsKey,
        {.update = again,
         .optGetter = [context] { return ShortcutModel::isEnabled(*context); },
         .optSetter = [context](QString, bool on) { return ShortcutModel::setEnabled(*context, on); }}));
    if (ShortcutModel::isEnabled(*context)) {
      rows.push_back(new OptionCheckBox(
          shared, QStringLiteral("Pass-through to remote"), shortcutsKey,
          {.update = again,
           .optGetter = [context] { return ShortcutModel::isPassThrough(*context); },
           .optSetter = [context](QString, bool on) { return ShortcutModel::setPassThrough(*context, on); },
           .trailing = new InfoTooltipIcon(env, QStringLiteral("shortcut-passthrough-tip"))}));
      rows.push_back(new ShortcutsConfigureRow(shared));
    }
    return settingsCard(env, QStringLiteral("Keyboard shortcuts"), rows);
  });
  slot->rebuild();
  return slot;
}

QWidget* GeneralSettingsTab::otherCard() { return settingsCard(env(), QStringLiteral("Other"), otherRows()); }

}  // namespace marovane::ui
