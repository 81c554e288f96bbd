#include "common/widgets/dialog/dialog_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "base/accessible_role.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog_button.h"

namespace marovane::ui::dialog_parts {

namespace {

// A check box whose box is drawn in full, with a tick when it is on: the app's style sheet
// rounds the indicator's corners and leaves it without a border of its own.
class DialogCheckBox : public QCheckBox {
 public:
  explicit DialogCheckBox(const QString& text) : QCheckBox(text) {
    setStyleSheet(QStringLiteral("QCheckBox{spacing:8px;}"
                                 "QCheckBox::indicator{width:16px;height:16px;border:1px solid #6B7B76;"
                                 "border-radius:4px;background:white;}"
                                 "QCheckBox::indicator:checked{background:#007459;border-color:#007459;}"
                                 "QCheckBox::indicator:disabled{background:#EEEEEE;border-color:#BDBDBD;}"));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QCheckBox::paintEvent(event);
    if (!isChecked()) return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRectF box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double w = box.width();
    const double h = box.height();
    painter.drawPolyline(QPolygonF{QPointF(box.left() + w * 0.25, box.top() + h * 0.52),
                                   QPointF(box.left() + w * 0.43, box.top() + h * 0.7),
                                   QPointF(box.left() + w * 0.76, box.top() + h * 0.32)});
  }
};

}  // namespace

QColor errorColour() { return QColor(0xD3, 0x2F, 0x2F); }

QWidget* title(const QString& text, const QIcon& icon, bool centred, int pixelSize, int iconSize) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  if (centred) row->addStretch(1);
  if (!icon.isNull()) {
    auto* picture = new QLabel;
    picture->setPixmap(icon.pixmap(iconSize, iconSize));
    row->addWidget(picture);
  }
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("dialogTitle"));
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  row->addWidget(label);
  row->addStretch(1);
  return box;
}

QLabel* description(const QString& text, int lines) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(16);
  label->setFont(font);
  label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines);
  return label;
}

QLabel* errorLine(const QString& text) {
  auto* line = new QLabel;
  line->setObjectName(QStringLiteral("dialogErrorLine"));
  line->setWordWrap(true);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(errorColour().name()));
  setAccessibleRole(line, QAccessible::AlertMessage);
  setErrorLine(line, text);
  return line;
}

void setErrorLine(QLabel* line, const QString& text) {
  line->setText(text);
  line->setAccessibleName(text);
  line->setVisible(!text.isEmpty());
}

QCheckBox* checkRow(const QString& text, bool checked) {
  auto* box = new DialogCheckBox(text);
  box->setChecked(checked);
  box->setCursor(Qt::PointingHandCursor);
  return box;
}

QPushButton* cancelButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon) {
  return dialogButton(QStringLiteral("Cancel"), translate,
                      {.onPressed = std::move(onPressed),
                       .icon = withIcon ? field_icons::close(QColor(0x20, 0x46, 0x3B)) : QIcon(),
                       .isOutline = true});
}

QPushButton* okButton(const TranslateText& translate, std::function<void()> onPressed, bool withIcon) {
  return dialogButton(QStringLiteral("OK"), translate,
                      {.onPressed = std::move(onPressed), .icon = withIcon ? field_icons::done(Qt::white) : QIcon()});
}

}  // namespace marovane::ui::dialog_parts
