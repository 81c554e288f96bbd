#include "common/widgets/dialog/dialog_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "base/accessible_role.h"
#include "common/widgets/dialog/field_icons.h"
#include "common/widgets/dialog_button.h"

namespace marovane::ui::dialog_parts {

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
  auto* box = new QCheckBox(text);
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
