#include "common/widgets/dialog_button.h"

#include "common/refresh_wrapper/rebuild_listener.h"

namespace marovane::ui {

QString dialogButtonStyle(bool outline) {
  if (outline) {
    return QStringLiteral(
        "QPushButton{background:transparent;color:palette(highlight);border:1px solid palette(highlight);"
        "border-radius:8px;padding:6px 16px;font-weight:600;}"
        "QPushButton:hover{background:rgba(32,70,59,0.08);}"
        "QPushButton:focus{border:2px solid #007459;}"
        "QPushButton:disabled{color:#9E9E9E;border-color:#BDBDBD;}");
  }
  return QStringLiteral(
      "QPushButton{background:#007459;color:white;border:none;border-radius:8px;padding:7px 17px;"
      "font-weight:600;}"
      "QPushButton:hover{background:#00664E;}"
      "QPushButton:focus{border:2px solid #20463B;}"
      "QPushButton:disabled{background:#BDBDBD;color:#F5F5F5;}");
}

QPushButton* dialogButton(const QString& label, const std::function<QString(const QString&)>& translate,
                          DialogButtonOptions options) {
  auto* button = new QPushButton;
  showTranslated(button, label, translate);
  button->setObjectName(label);
  button->setProperty("outline", options.isOutline);
  button->setAutoDefault(true);
  button->setCursor(Qt::PointingHandCursor);
  if (!options.icon.isNull()) button->setIcon(options.icon);
  button->setStyleSheet(dialogButtonStyle(options.isOutline) + options.styleSheet);
  button->setEnabled(static_cast<bool>(options.onPressed));
  if (options.onPressed) QObject::connect(button, &QPushButton::clicked, button, options.onPressed);
  return button;
}

}  // namespace marovane::ui
