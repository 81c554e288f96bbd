#include "desktop/pages/desktop_setting_page/display_tab.h"

#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "common/widgets/setting_widgets.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "consts/ui_option_keys.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/widgets/remote_toolbar/edge_thickness_control.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

constexpr int kDefaultThickness = 100;
constexpr int kDefaultTrackpadSpeed = 100;

QString key(std::string_view name) { return QString(optionKey(name)); }

QString row(const char* text) { return QString::fromLatin1(text); }

}  // namespace

std::vector<std::pair<QString, QString>> hardwareCodecRows(const QString& supported) {
  std::vector<std::pair<QString, QString>> rows;
  const nlohmann::json answer = nlohmann::json::parse(supported.toStdString(), nullptr, false);
  auto fail = [](const std::string& error) {
    vqx::log::get("App::settings")->debug("failed to parse supported hwdecodings, err={}", error);
  };
  if (!answer.is_object()) {
    fail("not a JSON object: " + supported.toStdString());
    return rows;
  }
  const std::pair<const char*, const char*> formats[] = {{"h264", "H264"}, {"h265", "H265"}};
  for (const auto& [name, label] : formats) {
    const auto flag = answer.find(name);
    if (flag == answer.end()) continue;
    if (!flag->is_boolean()) {
      fail(std::string(name) + " is not a boolean");
      return rows;
    }
    if (flag->get<bool>()) rows.emplace_back(QString::fromLatin1(name), QString::fromLatin1(label));
  }
  return rows;
}

std::optional<std::vector<std::pair<QString, QString>>> privacyModeImpls(const QString& supported) {
  const nlohmann::json answer = nlohmann::json::parse(supported.toStdString(), nullptr, false);
  if (!answer.is_array()) {
    vqx::log::get("App::settings")->debug("failed to parse supported privacy mode impls, err=not a JSON list: {}",
                                         supported.toStdString());
    return std::nullopt;
  }
  std::vector<std::pair<QString, QString>> impls;
  for (const auto& pair : answer) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      vqx::log::get("App::settings")->debug("failed to parse supported privacy mode impls, err=bad entry {}", pair.dump());
      continue;
    }
    impls.emplace_back(QString::fromStdString(pair[0].get<std::string>()), QString::fromStdString(pair[1].get<std::string>()));
  }
  return impls;
}

DisplaySettingsTab::DisplaySettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : SettingsTab(std::move(env), QStringLiteral("_Display"), parent) {
  rebuild();
}

QString DisplaySettingsTab::userDefault(std::string_view name) const {
  return valueOrLog(env().bridge.mainGetUserDefaultOption(key(name)), QString());
}

void DisplaySettingsTab::storeUserDefault(QString name, QString value) {
  auto run = [](QPointer<DisplaySettingsTab> tab, std::shared_ptr<SettingsEnv> env, QString k, QString v) -> QCoro::Task<void> {
    QCoro::Task<void> storing = env->bridge.mainSetUserDefaultOption(k, v);
    co_await std::move(storing);
    if (tab) tab->rebuild();
  };
  bridge::runLogged(run(this, sharedEnv(), std::move(name), std::move(value)), "main_set_user_default_option");
}

void DisplaySettingsTab::build(QVBoxLayout* column) {
  column->addWidget(radioCard(QStringLiteral("Default View Style"), keys::kViewStyle,
                              {{row("original"), row("Scale original")}, {row("adaptive"), row("Scale adaptive")}}));
  column->addWidget(scrollStyleCard());
  column->addWidget(imageQualityCard());
  column->addWidget(codecCard());
  column->addWidget(trackpadCard());
  if (QWidget* card = privacyModeCard()) column->addWidget(card);
  column->addWidget(otherDefaultsCard());
}

QWidget* DisplaySettingsTab::radioCard(const QString& title, std::string_view name,
                                       const std::vector<std::pair<QString, QString>>& rows,
                                       const std::vector<QWidget*>& after) {
  const QString optionName = key(name);
  const QString current = userDefault(name);
  std::function<void(const QString&)> choose;
  if (!env().options.isOptionFixed(optionName)) {
    choose = [this, optionName](const QString& value) { storeUserDefault(optionName, value); };
  }
  std::vector<QWidget*> widgets;
  for (const auto& [value, label] : rows) widgets.push_back(settingsRadio(env(), value, current, label, choose));
  widgets.insert(widgets.end(), after.begin(), after.end());
  return settingsCard(env(), title, widgets);
}

QWidget* DisplaySettingsTab::scrollStyleCard() {
  std::vector<QWidget*> after;
  if (userDefault(keys::kScrollStyle) == QLatin1String("scrolledge")) {
    bool number = false;
    const double stored = userDefault(keys::kEdgeScrollEdgeThickness).toDouble(&number);
    const QString thicknessKey = key(keys::kEdgeScrollEdgeThickness);
    std::function<void(double)> changed;
    if (!env().options.isOptionFixed(thicknessKey)) {
      changed = [this, thicknessKey](double value) {
        storeUserDefault(thicknessKey, QString::number(std::lround(value)));
      };
    }
    auto* slider = new EdgeThicknessControl(number ? stored : kDefaultThickness, changed);
    slider->setEnabled(static_cast<bool>(changed));
    after.push_back(cardInset(slider));
  }
  return radioCard(QStringLiteral("Default Scroll Style"), keys::kScrollStyle,
                   {{row("scrollauto"), row("ScrollAuto")}, {row("scrollbar"), row("Scrollbar")},
                    {row("scrolledge"), row("ScrollEdge")}},
                   after);
}

QWidget* DisplaySettingsTab::imageQualityCard() {
  std::vector<QWidget*> after;
  if (userDefault(keys::kImageQuality) == QLatin1String("custom")) {
    CustomImageQualityWidget* control = customImageQualitySetting(
        env().bridge, env().options, [shared = sharedEnv()](const QString& text) { return shared->tr(text); },
        env().context.clock());
    paintSliders(control, env().context.theme().current().accent);
    after.push_back(cardInset(control));
  }
  return radioCard(QStringLiteral("Default Image Quality"), keys::kImageQuality,
                   {{row("best"), row("Good image quality")}, {row("balanced"), row("Balanced")},
                    {row("low"), row("Optimize reaction time")}, {row("custom"), row("Custom")}},
                   after);
}

QWidget* DisplaySettingsTab::codecCard() {
  std::vector<std::pair<QString, QString>> rows = {
      {row("auto"), row("Auto")}, {row("vp8"), row("VP8")}, {row("vp9"), row("VP9")}, {row("av1"), row("AV1")}};
  for (auto& extra : hardwareCodecRows(valueOrLog(env().bridge.mainSupportedHwdecodings(), QString()))) {
    rows.push_back(std::move(extra));
  }
  return radioCard(QStringLiteral("Default Codec"), keys::kCodecPreference, rows);
}

QWidget* DisplaySettingsTab::trackpadCard() {
  bool number = false;
  const int stored = userDefault(keys::kTrackpadSpeed).toInt(&number);
  auto speed = std::make_shared<int>(number ? stored : kDefaultTrackpadSpeed);
  bridge::MarovaneImpl* core = &env().bridge;
  const QString speedKey = key(keys::kTrackpadSpeed);
  auto* control = new TrackpadSpeedWidget(speed, env().context.clock(),
                                          {.debounced = [core, speedKey](int value) {
                                            bridge::runLogged(core->mainSetUserDefaultOption(speedKey, QString::number(value)),
                                                              "main_set_user_default_option");
                                          }});
  paintSliders(control, env().context.theme().current().accent);
  const QString name = env().tr(QStringLiteral("Default trackpad speed"));
  control->slider()->setAccessibleName(name);
  control->field()->setAccessibleName(name);
  return settingsCard(env(), QStringLiteral("Default trackpad speed"), {cardInset(control)});
}

QWidget* DisplaySettingsTab::privacyModeCard() {
  const auto impls = privacyModeImpls(valueOrLog(env().bridge.mainSupportedPrivacyModeImpls(), QString()));
  if (!impls || impls->size() < 2) return nullptr;
  const QString implKey = QString(optionKey(ui_keys::kPrivacyModeImplKey));
  QString current = valueOrLog(env().bridge.mainGetOptionSync(implKey), QString());
  if (current.isEmpty()) current = valueOrLog(env().bridge.mainDefaultPrivacyModeImpl(), QString());
  QPointer<DisplaySettingsTab> self(this);
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  auto choose = [self, shared, implKey](const QString& value) {
    auto run = [](QPointer<DisplaySettingsTab> tab, std::shared_ptr<SettingsEnv> env, QString k, QString v) -> QCoro::Task<void> {
      QCoro::Task<void> storing = env->bridge.mainSetOption(k, v);
      co_await std::move(storing);
      if (tab) tab->rebuild();
    };
    bridge::runLogged(run(self, shared, implKey, value), "main_set_option");
  };
  std::vector<QWidget*> rows;
  for (const auto& [value, label] : *impls) rows.push_back(settingsRadio(env(), value, current, label, choose));
  return settingsCard(env(), QStringLiteral("Privacy mode"), rows);
}

QWidget* DisplaySettingsTab::otherDefaultsCard() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  QPointer<DisplaySettingsTab> self(this);
  std::vector<QWidget*> rows;
  for (const auto& [label, name] : otherDefaultSettings(env().options)) {
    bridge::MarovaneImpl* core = &env().bridge;
    const bool keepsNo = name == key(keys::kEnableFileCopyPaste);
    auto* box = new OptionCheckBox(
        shared, label, name,
        {.update = [self](bool) {
           if (self) self->rebuild();
         },
         .optGetter = [core, name] { return getOtherDefaultSettingOption(*core, name) == QLatin1String("Y"); },
         .optSetter = [shared, keepsNo](QString option, bool on) {
           const QString value = on ? QStringLiteral("Y") : keepsNo ? QStringLiteral("N") : shared->options.defaultOptionNo();
           return setOtherDefaultSettingOption(shared->bridge, option, value);
         },
         .readOnly = isOtherDefaultSettingReadOnly(*core, env().options, name)});
    auto* indent = new QWidget;
    auto* line = new QVBoxLayout(indent);
    line->setContentsMargins(10, 0, 0, 0);
    line->addWidget(box);
    rows.push_back(indent);
  }
  return settingsCard(env(), QStringLiteral("Other Default Options"), rows);
}

}  // namespace marovane::ui
