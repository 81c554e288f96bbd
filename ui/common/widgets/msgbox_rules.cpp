#include "common/widgets/msgbox_rules.h"

#include <QRegularExpression>
#include <QStringList>

namespace marovane::ui {

MsgBoxButtonPlan planMsgBoxButtons(const QString& type, const QString& title, const QString& link, bool canReconnect,
                                   bool hasReconnectTimeout, std::optional<bool> hasCancelOverride) {
  MsgBoxButtonPlan plan;
  plan.hasOk = !(type == QLatin1String("connecting") || type == QLatin1String("success") ||
                 type.contains(QLatin1String("nook")));
  plan.hasCancel = hasCancelOverride.value_or(!(type.contains(QLatin1String("error")) ||
                                                type.contains(QLatin1String("nocancel")) ||
                                                type == QLatin1String("restarting")));
  const bool hasClose = type.contains(QLatin1String("hasclose"));
  const bool hasReconnect = canReconnect && title == QLatin1String("Connection Error") && hasReconnectTimeout;
  if (!link.isEmpty()) plan.buttons.push_back(MsgBoxButton::JumpLink);
  if (hasReconnect) plan.buttons.push_back(MsgBoxButton::Reconnect);
  if (hasClose) plan.buttons.push_back(MsgBoxButton::Close);
  if (plan.hasCancel) plan.buttons.push_back(MsgBoxButton::Cancel);
  if (plan.hasOk) plan.buttons.push_back(MsgBoxButton::Ok);
  return plan;
}

bool isInsecureConnectionType(const QString& type) { return type.contains(QLatin1String("insecure-connection")); }
bool isCustomType(const QString& type) { return type.contains(QLatin1String("custom")); }

MsgBoxIcon msgboxIcon(const QString& type) {
  // Later rules win over earlier ones.
  MsgBoxIcon icon = MsgBoxIcon::None;
  if (type.contains(QLatin1String("error")) || type == QLatin1String("re-input-password")) icon = MsgBoxIcon::Cancel;
  if (type == QLatin1String("wait-uac") || type == QLatin1String("wait-remote-accept-nook")) {
    icon = MsgBoxIcon::Hourglass;
  } else if (type.contains(QLatin1String("success"))) {
    icon = MsgBoxIcon::CheckCircle;
  }
  if (type == QLatin1String("on-uac") || type == QLatin1String("on-foreground-elevated")) icon = MsgBoxIcon::Shield;
  if (type.contains(QLatin1String("info"))) icon = MsgBoxIcon::Info;
  return icon;
}

QColor msgboxColor(const QString& type) {
  if (type == QLatin1String("input-password") || type == QLatin1String("custom-os-password")) return QColor(0xAD448E);
  if (type.contains(QLatin1String("success"))) return QColor(0x32BEA6);
  if (type.contains(QLatin1String("error")) || type == QLatin1String("re-input-password")) return QColor(0xE04F5F);
  return QColor(0x007459);
}

QString translateMsgBoxText(const QString& text, const std::function<QString(const QString&)>& translate) {
  const QString separator = QStringLiteral(": ");
  if (text.startsWith(QLatin1String("Failed")) && text.indexOf(separator, 1) > 0) {
    QStringList pieces = text.split(separator);
    for (QString& piece : pieces) piece = translate(piece);
    return pieces.join(separator);
  }
  const QStringList words = text.split(QLatin1Char(' '));
  if (words.size() >= 2 && words.front().endsWith(QLatin1String("_tip"))) {
    return translate(words.front()) + QLatin1Char(' ') + translate(text.mid(words.front().size() + 1));
  }
  return translate(text);
}

std::vector<TextSpan> splitWebLinks(const QString& text) {
  static const QRegularExpression link(QStringLiteral("(https?://[^\\s]+)"));
  static const QRegularExpression trailing(QStringLiteral("[.,;!?]+$"));
  std::vector<TextSpan> spans;
  qsizetype at = 0;
  for (auto it = link.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    if (match.capturedStart() > at) spans.push_back({text.mid(at, match.capturedStart() - at)});
    QString target = match.captured(1);
    target.remove(trailing);
    spans.push_back({match.captured(1), true, target});
    at = match.capturedEnd();
  }
  if (at < text.size() || spans.empty()) spans.push_back({text.mid(at)});
  return spans;
}

}  // namespace marovane::ui
