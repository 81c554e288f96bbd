#include "desktop/pages/desktop_setting_page/relay_fallback_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "consts/option_keys.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

namespace {

const QRegularExpression& delayPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]|[1-9][0-9])(\.[0-9]?)?$)"));
  return pattern;
}

}  // namespace

QValidator::State RelayFallbackValidator::validate(QString& input, int&) const {
  if (input.isEmpty() || delayPattern().match(input).hasMatch()) return Acceptable;
  return Invalid;
}

RelayFallbackApply relayFallbackApply(const QString& typed, const QString& stored, bool fixed) {
  const QString text = typed.trimmed();
  RelayFallbackApply apply;
  apply.visible = text != stored.trimmed();
  bool number = false;
  const double value = text.toDouble(&number);
  const bool zero = number && value == 0.0;
  apply.enabled = !fixed && !text.endsWith(u'.') && !zero;
  return apply;
}

QWidget* relayFallbackRow(std::shared_ptr<SettingsEnv> env) {
  const QString key = QString(optionKey(keys::kRelayFallbackDelay));
  const bool fixed = env->options.isOptionFixed(key);
  auto stored = std::make_shared<QString>(bridge::valueOrLog(env->bridge.mainGetLocalOption(key), QString()));
  auto* field = new QLineEdit(*stored);
  field->setObjectName(QStringLiteral("relayFallbackDelay"));
  field->setAccessibleName(env->tr(QStringLiteral("Relay fallback delay in seconds")));
  field->setFixedWidth(80);
  field->setPlaceholderText(QStringLiteral("2.5"));
  field->setValidator(new RelayFallbackValidator(field));
  field->setEnabled(!fixed);
  auto* apply = new QPushButton(env->tr(QStringLiteral("Apply")));
  apply->setObjectName(QStringLiteral("relayFallbackApply"));
  QPointer<QLineEdit> heldField(field);
  QPointer<QPushButton> heldApply(apply);
  auto refresh = [heldField, heldApply, stored, fixed] {
    if (!heldField || !heldApply) return;
    const RelayFallbackApply state = relayFallbackApply(heldField->text(), *stored, fixed);
    heldApply->setVisible(state.visible);
    heldApply->setEnabled(state.enabled);
  };
  QObject::connect(field, &QLineEdit::textChanged, field, refresh);
  QObject::connect(apply, &QPushButton::clicked, apply, [env, key, heldField, stored, refresh] {
    if (!heldField) return;
    const QString text = heldField->text().trimmed();
    bridge::runLogged(env->bridge.mainSetLocalOption(key, text), "main_set_local_option");
    if (heldField->text() != text) heldField->setText(text);
    *stored = text;
    refresh();
  });
  refresh();
  QWidget* row = subLabeledWidget(*env, QStringLiteral("Relay fallback delay in seconds"), {field, apply}, !fixed);
  row->setToolTip(env->tr(QStringLiteral("relay-fallback-delay-tip")));
  return row;
}

}  // namespace marovane::ui
