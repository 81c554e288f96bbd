#include "common/widgets/msgbox_content.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "base/accessible_role.h"
#include "common/refresh_wrapper/rebuild_listener.h"

namespace marovane::ui {

namespace {

void drawGlyph(QPainter& p, MsgBoxIcon icon, const QColor& colour, qreal s) {
  const QRectF circle(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
  QPen pen(colour, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (icon) {
    case MsgBoxIcon::Cancel:
      p.setPen(pen);
      p.drawEllipse(circle);
      p.drawLine(QPointF(s * 0.34, s * 0.34), QPointF(s * 0.66, s * 0.66));
      p.drawLine(QPointF(s * 0.66, s * 0.34), QPointF(s * 0.34, s * 0.66));
      break;
    case MsgBoxIcon::CheckCircle:
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(circle);
      p.setPen(QPen(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(s * 0.3, s * 0.52), QPointF(s * 0.44, s * 0.66), QPointF(s * 0.7, s * 0.38)}));
      break;
    case MsgBoxIcon::Hourglass:
      p.setPen(pen);
      p.drawLine(QPointF(s * 0.25, s * 0.12), QPointF(s * 0.75, s * 0.12));
      p.drawLine(QPointF(s * 0.25, s * 0.88), QPointF(s * 0.75, s * 0.88));
      p.drawPolyline(QPolygonF({QPointF(s * 0.3, s * 0.12), QPointF(s * 0.7, s * 0.88)}));
      p.drawPolyline(QPolygonF({QPointF(s * 0.7, s * 0.12), QPointF(s * 0.3, s * 0.88)}));
      break;
    case MsgBoxIcon::Shield: {
      QPainterPath shield;
      shield.moveTo(s * 0.5, s * 0.08);
      shield.lineTo(s * 0.85, s * 0.22);
      shield.cubicTo(s * 0.85, s * 0.6, s * 0.7, s * 0.8, s * 0.5, s * 0.92);
      shield.cubicTo(s * 0.3, s * 0.8, s * 0.15, s * 0.6, s * 0.15, s * 0.22);
      shield.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawPath(shield);
      break;
    }
    case MsgBoxIcon::Info:
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      p.drawEllipse(circle);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(s * 0.5, s * 0.3), s * 0.06, s * 0.06);
      p.drawRoundedRect(QRectF(s * 0.45, s * 0.42, s * 0.1, s * 0.32), s * 0.03, s * 0.03);
      break;
    case MsgBoxIcon::None:
      break;
  }
}

}  // namespace

QPixmap msgboxIconPixmap(const QString& type, int size) {
  const MsgBoxIcon icon = msgboxIcon(type);
  if (icon == MsgBoxIcon::None) return {};
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  drawGlyph(painter, icon, msgboxColor(type), size);
  return pixmap;
}

namespace {

// Plain text, or rich text with its web links as links.
void showDialogText(QLabel* label, const QString& text) {
  const auto spans = splitWebLinks(text);
  const bool hasLink = std::any_of(spans.begin(), spans.end(), [](const TextSpan& s) { return s.isLink; });
  if (!hasLink) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return;
  }
  QString html;
  for (const auto& span : spans) {
    const QString shown = span.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    html += span.isLink ? QStringLiteral("<a href=\"%1\" style=\"color:#1E88E5;text-decoration:underline;\">%2</a>")
                              .arg(span.target.toHtmlEscaped(), shown)
                        : shown;
  }
  label->setTextFormat(Qt::RichText);
  label->setText(html);
}

}  // namespace

QLabel* createDialogContent(const QString& text, OpenUrlFn openUrl) {
  auto* label = new QLabel();
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(15);
  label->setFont(font);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  showDialogText(label, text);
  QObject::connect(label, &QLabel::linkActivated, label, [openUrl](const QString& target) {
    if (openUrl) openUrl(target);
  });
  return label;
}

QWidget* msgboxContent(const QString& type, const QString& title, const QString& text, const TranslateFn& translate,
                       OpenUrlFn openUrl) {
  auto* box = new QWidget();
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  const QPixmap icon = msgboxIconPixmap(type);
  if (!icon.isNull()) {
    auto* iconLabel = new QLabel();
    iconLabel->setObjectName(QStringLiteral("msgboxIcon"));
    iconLabel->setPixmap(icon);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
  }
  auto* column = new QVBoxLayout();
  column->setSpacing(8);
  auto* titleLabel = new QLabel();
  showTranslated(titleLabel, title, translate);
  titleLabel->setObjectName(QStringLiteral("msgboxTitle"));
  // The box's title is the dialog's title, however deep in its content it is drawn.
  setAccessibleTitle(titleLabel);
  titleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont titleFont = titleLabel->font();
  titleFont.setPixelSize(21);
  titleFont.setBold(true);
  titleLabel->setFont(titleFont);
  column->addWidget(titleLabel);
  auto* body = createDialogContent(translateMsgBoxText(text, translate), std::move(openUrl));
  body->setObjectName(QStringLiteral("msgboxText"));
  onRebuild(body, [body, text, translate] { showDialogText(body, translateMsgBoxText(text, translate)); });
  column->addWidget(body);
  column->addStretch(1);
  row->addLayout(column, 1);
  return box;
}

}  // namespace marovane::ui
