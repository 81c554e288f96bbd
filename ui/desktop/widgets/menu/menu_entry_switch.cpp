#include "desktop/widgets/menu/menu_entry_switch.h"

#include <QHBoxLayout>
#include <QLabel>

#include "desktop/widgets/menu/menu_check_box.h"
#include "desktop/widgets/menu/menu_entry_button_item.h"

namespace marovane::ui {

namespace {
constexpr int kEntryHeight = 20;
constexpr double kCheckboxScale = 0.8;
}  // namespace

MenuEntrySwitchBase::MenuEntrySwitchBase(QString label, std::shared_ptr<ObservableBool> current)
    : label(std::move(label)), current_(std::move(current)) {}

std::vector<QWidget*> MenuEntrySwitchBase::build(const MenuConfig& config, const MenuHost& host) {
  if (!labelStyle) labelStyle = std::make_shared<ObservableTextStyle>(enabledStyle());

  auto* content = new QWidget();
  content->setFixedHeight(kEntryHeight);
  if (config.entryWidth) content->setFixedWidth(static_cast<int>(*config.entryWidth));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(padding.value_or(QMargins()));
  row->setSpacing(12);
  auto* text = new QLabel(label);
  applyTextStyle(text, labelStyle->value());
  auto* box = new MenuCheckBox(kCheckboxScale);
  box->setObjectName(QStringLiteral("switchBox"));
  box->setAccessibleName(label);
  box->setChecked(current_->value());
  row->addWidget(text, 1, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(box, 0, Qt::AlignRight | Qt::AlignVCenter);

  // The row spans the menu so that the box sits at its right end; given a width, it keeps that.
  auto* item = new MenuEntryButtonItem(content, /*fillWidth=*/!config.entryWidth, host,
                                       [this, host](MenuEntryButtonItem* pressed) {
                                         tryPop(host, pressed);
                                         setOption(!current_->value());
                                       });
  const bool on = isEnabled();
  item->setEnabled(on);
  box->setEnabled(on);

  QObject::connect(labelStyle.get(), &ObservableTextStyle::changed, text,
                   [text, style = labelStyle] { applyTextStyle(text, style->value()); });
  QObject::connect(current_.get(), &ObservableBool::changed, box, [box](bool value) {
    const QSignalBlocker quiet(box);
    box->setChecked(value);
  });
  if (enabled) {
    QObject::connect(enabled.get(), &ObservableBool::changed, item, [item, box](bool value) {
      item->setEnabled(value);
      box->setEnabled(value);
    });
  }
  QObject::connect(box, &QCheckBox::toggled, box, [this, host, box, item](bool checked) {
    // The box shows the held value until the write says otherwise.
    {
      const QSignalBlocker quiet(box);
      box->setChecked(current_->value());
    }
    tryPop(host, item);
    setOption(checked);
  });
  return {item};
}

MenuEntrySwitch::MenuEntrySwitch(Read readValue, Write writeValue, QString label)
    : MenuEntrySwitchBase(std::move(label), std::make_shared<ObservableBool>(false)),
      read_(std::move(readValue)),
      write_(std::move(writeValue)) {
  refresh();
}

QCoro::Task<void> MenuEntrySwitch::refresh() {
  // Locals keep what the read needs alive if the entry goes first.
  auto current = current_;
  auto read = read_;
  const bool stored = co_await read();
  current->set(stored);
}

QCoro::Task<void> MenuEntrySwitch::setOption(std::optional<bool> value) {
  if (!value) co_return;
  auto current = current_;
  auto read = read_;
  auto write = write_;
  co_await write(*value);
  const bool stored = co_await read();
  current->set(stored);
}

MenuEntrySwitchSync::MenuEntrySwitchSync(Write writeValue, std::shared_ptr<ObservableBool> current, QString label)
    : MenuEntrySwitchBase(std::move(label), std::move(current)), write_(std::move(writeValue)) {}

QCoro::Task<void> MenuEntrySwitchSync::setOption(std::optional<bool> value) {
  if (!value) co_return;
  auto current = current_;
  auto write = write_;
  co_await write(*value);
  current->set(*value);
}

}  // namespace marovane::ui
