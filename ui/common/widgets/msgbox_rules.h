#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace marovane::ui {

// The buttons of a message box, as its type words choose them.
enum class MsgBoxButton { JumpLink, Reconnect, Close, Cancel, Ok };

struct MsgBoxButtonPlan {
  std::vector<MsgBoxButton> buttons;  // left to right
  bool hasOk = false;
  bool hasCancel = false;
};

// hasCancelOverride: callers normally leave it unset, which applies the type's Cancel rule.
MsgBoxButtonPlan planMsgBoxButtons(const QString& type, const QString& title, const QString& link, bool canReconnect,
                                   bool hasReconnectTimeout, std::optional<bool> hasCancelOverride = std::nullopt);

bool isInsecureConnectionType(const QString& type);
// OK of a "custom" type only closes the box, never the connection.
bool isCustomType(const QString& type);

enum class MsgBoxIcon { None, Cancel, Hourglass, CheckCircle, Shield, Info };
MsgBoxIcon msgboxIcon(const QString& type);
QColor msgboxColor(const QString& type);

// Translates a message text: an error chain piece by piece, a "<key>_tip detail" as the key's
// translation followed by the translated detail, anything else whole.
QString translateMsgBoxText(const QString& text, const std::function<QString(const QString&)>& translate);

// A message text cut into plain and web-link spans; `target` is the link with trailing
// punctuation removed, which is what a click opens.
struct TextSpan {
  QString text{};
  bool isLink = false;
  QString target{};
};
std::vector<TextSpan> splitWebLinks(const QString& text);

}  // namespace marovane::ui
