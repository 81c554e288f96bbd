#include "base/accessible_role.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QWidget>
#include <mutex>

namespace marovane::ui {

namespace {

constexpr const char* kRoleProperty = "marovaneAccessibleRole";
constexpr const char* kCheckedProperty = "marovaneAccessibleChecked";
constexpr const char* kTitleProperty = "marovaneAccessibleTitle";

QString labelText(const QLabel* label) {
  if (label->textFormat() == Qt::PlainText) return label->text();
  return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

class RoleWidget : public QAccessibleWidget {
 public:
  RoleWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Name || !text.isEmpty()) return text;
    if (auto* label = qobject_cast<QLabel*>(widget())) return labelText(label);
    const QList<QLabel*> labels = widget()->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
      if (!label->property(kTitleProperty).toBool() || !label->isVisibleTo(widget())) continue;
      const QString title = labelText(label).trimmed();
      if (!title.isEmpty()) return title;
    }
    QStringList parts;
    for (const QLabel* label : labels) {
      if (label->isVisibleTo(widget())) parts << labelText(label);
    }
    parts.removeAll(QString());
    return parts.join(u' ');
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QVariant checked = widget()->property(kCheckedProperty);
    if (checked.isValid()) {
      state.checkable = true;
      state.checked = checked.toBool();
    }
    return state;
  }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new RoleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(&roleFactory); });
  widget->setProperty(kRoleProperty, static_cast<int>(role));
  // Qt may have announced the widget while building it (a label announces its text); the next
  // reader gets an interface with the role.
  if (QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(widget)) {
    if (announced->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(announced));
  }
}

void setAccessibleChecked(QWidget* widget, bool checked) {
  if (widget->property(kCheckedProperty) == QVariant(checked)) return;
  widget->setProperty(kCheckedProperty, checked);
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(widget, changed);
  QAccessible::updateAccessibility(&event);
}

void setAccessibleTitle(QLabel* label) { label->setProperty(kTitleProperty, true); }

}  // namespace marovane::ui
