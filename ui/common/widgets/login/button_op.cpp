#include "common/widgets/login/button_op.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>

#include "base/svg_image.h"

#include "common/view_elements/fit_text_label.h"
#include "common/widgets/login/config_op.h"
#include "common/widgets/login/oidc_auth_controller.h"

namespace marovane::ui {

IconOP::IconOP(const QString& iconKey, const std::optional<QString>& iconText, QWidget* parent) : QWidget(parent) {
  setFixedSize(20, 20);
  const QSize pixels = size() * devicePixelRatioF();
  if (iconText) {
    svg_ = iconText->toUtf8();
    drawn_ = svgImage(svg_, pixels);
    givenIcon_ = !drawn_.isNull();
  }
  if (!givenIcon_) {
    QFile asset(iconAssetPath(iconKey));
    svg_ = asset.open(QIODevice::ReadOnly) ? asset.readAll() : QByteArray();
    drawn_ = svgImage(svg_, pixels);
  }
}

void IconOP::paintEvent(QPaintEvent*) {
  const QSize pixels = size() * devicePixelRatioF();
  if (drawn_.size() != pixels) drawn_ = svgImage(svg_, pixels);
  if (drawn_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), drawn_);
}

ButtonOP::ButtonOP(const QString& op, ObservableText& currentOperation, const std::optional<QString>& iconText,
                   const QColor& background, int height, std::function<void()> onPressed,
                   std::function<bool()> canStart, const TranslateText& translate, QWidget* parent)
    : QPushButton(parent), currentOperation_(currentOperation), canStart_(std::move(canStart)) {
  const OidcProviderBranding branding = oidcProviderBranding(op);
  const QString label = translate(continueWithKey(op));
  setObjectName(QStringLiteral("buttonOP"));
  setAccessibleName(label);
  setFixedHeight(height);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(QStringLiteral("#buttonOP{background:%1;border:none;border-radius:6px;}"
                               "#buttonOP:hover{background:%2;}#buttonOP:disabled{background:%3;}")
                    .arg(background.name(QColor::HexArgb), background.darker(115).name(QColor::HexArgb),
                         QColor(background.red(), background.green(), background.blue(), 50).name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(10);
  row->addWidget(new IconOP(branding.iconKey, iconText));
  auto* text = new FitTextLabel(label);
  text->setAlignment(Qt::AlignCenter);
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  text->setStyleSheet(QStringLiteral("font-weight:600;color:#1F2A27;"));
  row->addWidget(text, 1);
  row->addSpacing(20);  // the label sits in the middle of the whole button
  connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
  });
  connect(&currentOperation_, &ObservableText::changed, this, [this] { refreshEnabled(); });
  refreshEnabled();
}

void ButtonOP::refreshEnabled() {
  setEnabled(currentOperation_.value() != OidcAuthController::kPasswordOp && canStart_ && canStart_());
}

}  // namespace marovane::ui
