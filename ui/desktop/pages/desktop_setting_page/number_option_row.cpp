#include "desktop/pages/desktop_setting_page/number_option_row.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

// One alternative per run of numbers of a length: 0-9, 10-99, 100-999, 1000-9999, 10000-59999,
// 60000-64999, 65000-65499, 65500-65529 and 65530-65535.
const QRegularExpression& portPattern() {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
      "[0-9]|[1-9][0-9]|[1-9][0-9]{2}|[1-9][0-9]{3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|"
      "6553[0-5]")));
  return pattern;
}

}  // namespace

bool PortNumberValidator::fits(const QString& text) { return portPattern().match(text).hasMatch(); }

QValidator::State PortNumberValidator::validate(QString& input, int&) const {
  return input.isEmpty() || fits(input) ? Acceptable : Invalid;
}

QWidget* numberOptionRow(std::shared_ptr<SettingsEnv> env, const NumberOptionRow& row) {
  const bool switchOn = env->options.mainGetBoolOptionSync(row.switchKey);
  const bool fixed = env->options.isOptionFixed(row.textKey);
  const bool enabled = row.unlocked && switchOn && !fixed;
  auto* field = new QLineEdit(bridge::valueOrLog(env->bridge.mainGetOptionSync(row.textKey), QString()));
  field->setObjectName(row.textKey);
  field->setAccessibleName(env->tr(row.label));
  field->setPlaceholderText(row.hint);
  field->setFixedWidth(90);
  field->setValidator(new PortNumberValidator(field));
  field->setEnabled(enabled);
  auto* apply = new QPushButton(env->tr(QStringLiteral("Apply")));
  apply->setObjectName(row.textKey + QStringLiteral("Apply"));
  // Until the field is edited there is nothing to apply.
  apply->setEnabled(false);
  QPointer<QLineEdit> heldField(field);
  QPointer<QPushButton> heldApply(apply);
  QObject::connect(field, &QLineEdit::textEdited, apply, [heldApply, enabled] {
    if (heldApply) heldApply->setEnabled(enabled);
  });
  QObject::connect(apply, &QPushButton::clicked, apply, [env, key = row.textKey, heldField, heldApply] {
    if (!heldField || !heldApply) return;
    heldApply->setEnabled(false);
    bridge::runLogged(env->bridge.mainSetOption(key, heldField->text()), "main_set_option");
  });
  return subLabeledWidget(*env, row.label, {field, apply}, enabled);
}

}  // namespace marovane::ui
