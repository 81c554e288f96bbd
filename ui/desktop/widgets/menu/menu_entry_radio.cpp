#include "desktop/widgets/menu/menu_entry_radio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "common/view_elements/line_icons.h"
#include "desktop/widgets/menu/menu_entry_button_item.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 18;

// Runs the choice in a frame of its own, which keeps what it needs alive if the menu goes first.
QCoro::Task<void> chooseThenRefresh(MenuEntryRadio::Choose choose, std::shared_ptr<ObservableInt> choices) {
  try {
    if (choose) co_await choose();
  } catch (const std::exception& error) {
    vqx::log::get("App::menu")->warn("a menu choice failed: {}", error.what());
  }
  choices->set(choices->value() + 1);
}

}  // namespace

MenuEntryRadio::MenuEntryRadio(QString label, Read checked, Choose choose, std::shared_ptr<ObservableInt> choices)
    : label(std::move(label)), checked_(std::move(checked)), choose_(std::move(choose)), choices_(std::move(choices)) {}

std::vector<QWidget*> MenuEntryRadio::build(const MenuConfig& config, const MenuHost& host) {
  auto* content = new QWidget();
  content->setFixedHeight(height);
  if (config.entryWidth) content->setFixedWidth(static_cast<int>(*config.entryWidth));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(padding);
  row->setSpacing(8);
  // The box only shows the value: the press belongs to the row.
  auto* box = new QRadioButton;
  box->setObjectName(QStringLiteral("radioBox"));
  box->setAccessibleName(label);
  box->setFocusPolicy(Qt::NoFocus);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setChecked(checked_ && checked_());
  const bool on = isEnabled();
  box->setEnabled(on);
  row->addWidget(box, 0, Qt::AlignVCenter);
  auto* title = new QLabel;
  if (icon) {
    // In the text colour of the menu it shows in; grey while the entry is off.
    followLineIcon(title, *icon, kIconPx, QPalette::WindowText, on ? std::nullopt : std::optional<QColor>(Qt::gray));
    title->setToolTip(label);
  } else {
    title->setText(label);
    MenuTextStyle style = on ? enabledStyle() : disabledStyle();
    style.pixelSize = textSize;
    applyTextStyle(title, style);
  }
  row->addWidget(title, 1, Qt::AlignLeft | Qt::AlignVCenter);

  auto* item = new MenuEntryButtonItem(content, /*fillWidth=*/true, host, [this, host](MenuEntryButtonItem* pressed) {
    tryPop(host, pressed);
    chooseThenRefresh(choose_, choices_);
  });
  item->setFixedHeight(height);
  item->setAccessibleName(label);
  item->setEnabled(on);
  QObject::connect(choices_.get(), &ObservableInt::changed, box, [box, checked = checked_] {
    box->setChecked(checked && checked());
  });
  return {item};
}

MenuEntryTitle::MenuEntryTitle(QString label) : label(std::move(label)) {}

std::vector<QWidget*> MenuEntryTitle::build(const MenuConfig& config, const MenuHost& host) {
  auto* content = new QWidget();
  content->setFixedHeight(height);
  if (config.entryWidth) content->setFixedWidth(static_cast<int>(*config.entryWidth));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(padding);
  auto* text = new QLabel(label);
  MenuTextStyle style = disabledStyle();
  style.pixelSize = textSize;
  applyTextStyle(text, style);
  row->addWidget(text, 1, Qt::AlignLeft | Qt::AlignVCenter);
  auto* item = new MenuEntryButtonItem(content, /*fillWidth=*/true, host, {});
  item->setFixedHeight(height);
  item->setAccessibleName(label);
  item->setEnabled(false);
  return {item};
}

}  // namespace marovane::ui
