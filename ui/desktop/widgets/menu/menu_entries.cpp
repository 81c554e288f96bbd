#include "desktop/widgets/menu/menu_entries.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace marovane::ui {

namespace {
constexpr int kEntryHeight = 20;
const QString kEnabledStyle = QStringLiteral("font-size:14px;font-weight:400;color:#20463B;");
const QString kDisabledStyle = QStringLiteral("font-size:14px;font-weight:400;color:grey;");

void applyWidth(QWidget* widget, const MenuConfig& config) {
  if (config.entryWidth) widget->setFixedWidth(static_cast<int>(*config.entryWidth));
}
}  // namespace

void MenuEntryBase::tryPop(const MenuHost& host) const {
  if (!dismissOnClicked || !host.canPop()) return;
  host.pop();
  if (afterDismissed) afterDismissed();
}

std::vector<QWidget*> MenuEntryDivider::build(const MenuConfig& config, const MenuHost&) {
  auto* line = new QFrame();
  line->setFrameShape(QFrame::HLine);
  line->setFixedHeight(static_cast<int>(config.dividerHeight));
  return {line};
}

std::vector<QWidget*> MenuEntryButton::build(const MenuConfig& config, const MenuHost& host) {
  if (!enabled) enabled = std::make_shared<ObservableBool>(true);
  auto* button = new QPushButton(label_);
  button->setFlat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedHeight(kEntryHeight);
  applyWidth(button, config);
  auto redraw = [button](bool on) {
    button->setEnabled(on);
    button->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:none;") + (on ? kEnabledStyle : kDisabledStyle) +
                          QLatin1Char('}'));
  };
  redraw(enabled->value());
  QObject::connect(enabled.get(), &ObservableBool::changed, button, redraw);
  QObject::connect(button, &QPushButton::clicked, button, [this, host] {
    tryPop(host);
    if (onChosen_) onChosen_();
  });
  return {button};
}

MenuEntrySwitch::MenuEntrySwitch(Read readValue, Write writeValue, QString label)
    : read_(std::move(readValue)), write_(std::move(writeValue)), label_(std::move(label)) {
  refresh();
}

QCoro::Task<void> MenuEntrySwitch::refresh() {
  auto current = current_;
  const bool stored = co_await read_();
  current->set(stored);
}

QCoro::Task<void> MenuEntrySwitch::setOption(std::optional<bool> value) {
  if (!value) co_return;
  auto current = current_;
  auto read = read_;
  co_await write_(*value);
  const bool stored = co_await read();
  current->set(stored);
}

std::vector<QWidget*> MenuEntrySwitch::build(const MenuConfig& config, const MenuHost& host) {
  auto* row = new QPushButton();
  row->setFlat(true);
  row->setFocusPolicy(Qt::NoFocus);
  row->setFixedHeight(kEntryHeight);
  applyWidth(row, config);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(label_);
  label->setStyleSheet(kEnabledStyle);
  auto* box = new QCheckBox();
  box->setObjectName(QStringLiteral("switchBox"));
  box->setChecked(current_->value());
  layout->addWidget(label, 1);
  layout->addWidget(box);
  const bool on = isEnabled();
  row->setEnabled(on);
  box->setEnabled(on);
  QObject::connect(current_.get(), &ObservableBool::changed, box, [box](bool value) {
    const QSignalBlocker quiet(box);
    box->setChecked(value);
  });
  QObject::connect(row, &QPushButton::clicked, row, [this, host] {
    tryPop(host);
    setOption(!current_->value());
  });
  QObject::connect(box, &QCheckBox::toggled, box, [this, host, box](bool checked) {
    // The box shows the stored value until the setting says otherwise.
    {
      const QSignalBlocker quiet(box);
      box->setChecked(current_->value());
    }
    tryPop(host);
    setOption(checked);
  });
  return {row};
}

}  // namespace marovane::ui
