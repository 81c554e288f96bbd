#include "common/widgets/keyboard_shortcuts/page_body.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/follow_palette.h"
#include "common/options/option_helpers.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/keyboard_shortcuts/display.h"
#include "common/widgets/keyboard_shortcuts/recording_dialog.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

const QString kOptionKey = QStringLiteral("keyboard-shortcuts");
constexpr int kIndentStep = 16;
constexpr int kPadding = 16;

using Json = nlohmann::ordered_json;

Json emptyOption() { return Json{{"enabled", false}, {"bindings", Json::array()}}; }

QIcon drawnIcon(bool pencil, const QColor& colour) {
  QPixmap pixmap(QSize(18, 18) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (pencil) {
    QPainterPath path;
    path.moveTo(4, 14);
    path.lineTo(4.5, 11);
    path.lineTo(12, 3.5);
    path.lineTo(14.5, 6);
    path.lineTo(7, 13.5);
    path.closeSubpath();
    painter.drawPath(path);
    painter.drawLine(QPointF(10.5, 5), QPointF(13, 7.5));
  } else {
    painter.drawLine(QPointF(5, 5), QPointF(13, 13));
    painter.drawLine(QPointF(13, 5), QPointF(5, 13));
  }
  return QIcon(pixmap);
}

// The body is built before it is pushed into its window, and stays there through a change of
// theme: what it draws takes its colours from the window's palette as they come.
QToolButton* iconButton(bool pencil, const QString& tip) {
  auto* button = new QToolButton;
  button->setObjectName(pencil ? QStringLiteral("editShortcut") : QStringLiteral("clearShortcut"));
  button->setAutoRaise(true);
  followPalette(button, QPalette::WindowText, [button, pencil](const QColor& ink) { button->setIcon(drawnIcon(pencil, ink)); });
  button->setIconSize(QSize(18, 18));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  return button;
}

// A line under a heading, painted in the heading's colour of the palette at `opacity`.
class Rule : public QWidget {
 public:
  Rule(int thickness, QPalette::ColorRole role, float opacity) : role_(role), opacity_(opacity) { setFixedHeight(thickness); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QColor colour = palette().color(role_);
    colour.setAlphaF(opacity_);
    QPainter(this).fillRect(rect(), colour);
  }

 private:
  QPalette::ColorRole role_;
  float opacity_;
};

}  // namespace

KeyboardShortcutsPageBody::KeyboardShortcutsPageBody(WindowContext& context, OverlayDialogManager& dialogs,
                                                     ShortcutSwitches switches, KeyboardShortcutsPageBodySettings settings,
                                                     QWidget* parent)
    : QScrollArea(parent),
      context_(context),
      dialogs_(&dialogs),
      switches_(std::move(switches)),
      settings_(settings),
      translate_(dialogs.services().translate),
      header_(settings.header) {
  setObjectName(QStringLiteral("KeyboardShortcutsPageBody"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  onRebuild(this, [this] { rebuild(); });
  rebuild();
}

Json KeyboardShortcutsPageBody::readJson() const {
  const QString text = valueOrLog(context_.platformFFI().ffiBind().mainGetLocalOption(kOptionKey), QString());
  if (text.isEmpty()) return emptyOption();
  Json object = Json::parse(text.toStdString(), nullptr, false);
  if (!object.is_object()) return emptyOption();
  if (!object.contains("bindings") || object["bindings"].is_null()) object["bindings"] = Json::array();
  if (!object.contains("enabled") || object["enabled"].is_null()) object["enabled"] = false;
  return object;
}

QCoro::Task<void> KeyboardShortcutsPageBody::writeJson(Json object) {
  QPointer<KeyboardShortcutsPageBody> self(this);
  bridge::MarovaneImpl& core = context_.platformFFI().ffiBind();
  QCoro::Task<void> storing = core.mainSetLocalOption(kOptionKey, QString::fromStdString(object.dump()));
  co_await std::move(storing);
  bridge::logIfFailed(core.mainReloadKeyboardShortcuts());
  if (self) self->rebuild();
}

QCoro::Task<void> KeyboardShortcutsPageBody::setBinding(QString actionId, std::optional<Json> binding,
                                                        std::optional<QString> clearActionId) {
  Json object = readJson();
  Json list = shortcutBindingMapsFrom(object["bindings"]);
  const std::string action = actionId.toStdString();
  const std::optional<std::string> cleared =
      clearActionId ? std::optional<std::string>(clearActionId->toStdString()) : std::nullopt;
  Json kept = Json::array();
  for (Json& entry : list) {
    const std::string& bound = entry["action"].get_ref<const std::string&>();
    if (bound == action || (cleared && bound == *cleared)) continue;
    kept.push_back(std::move(entry));
  }
  if (binding) kept.push_back(std::move(*binding));
  object["bindings"] = std::move(kept);
  QCoro::Task<void> writing = writeJson(std::move(object));
  co_await std::move(writing);
}

QCoro::Task<void> KeyboardShortcutsPageBody::onEdit(KeyboardShortcutActionEntry entry) {
  if (!dialogs_) co_return;
  QPointer<KeyboardShortcutsPageBody> self(this);
  const Json bindings = shortcutBindingMapsFrom(readJson()["bindings"]);
  auto labels = [self](const QString& id) { return self ? self->labelFor(id) : id; };
  QCoro::Task<std::optional<RecordingResult>> recording =
      showRecordingDialog(*dialogs_, entry.actionId, tr(entry.labelKey), labels, bindings);
  std::optional<RecordingResult> result = co_await std::move(recording);
  if (!result || !self) co_return;
  QCoro::Task<void> writing = self->setBinding(entry.actionId, std::move(result->binding), result->conflictActionId);
  co_await std::move(writing);
}

QCoro::Task<void> KeyboardShortcutsPageBody::onClear(KeyboardShortcutActionEntry entry) {
  QCoro::Task<void> writing = setBinding(entry.actionId, std::nullopt);
  co_await std::move(writing);
}

QCoro::Task<void> KeyboardShortcutsPageBody::resetToDefaultsWithConfirm() {
  if (!dialogs_) co_return;
  QPointer<KeyboardShortcutsPageBody> self(this);
  const TranslateText translate = translate_;
  const bool dark = dialogs_->services().isDark();
  auto asked = dialogs_->show<bool>([translate, dark](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* title = new QLabel(translate(QStringLiteral("Reset to defaults")));
    QFont font = title->font();
    font.setPixelSize(21);
    title->setFont(font);
    auto* text = new QLabel(translate(QStringLiteral("shortcut-reset-confirm-tip")));
    text->setWordWrap(true);
    auto* cancel =
        dialogButton(QStringLiteral("Cancel"), translate, {.onPressed = [close] { close(false); }, .isOutline = true});
    auto* ok = dialogButton(QStringLiteral("OK"), translate, {.onPressed = [close] { close(true); }});
    return new CustomAlertDialog({.title = title,
                                  .content = text,
                                  .actions = std::vector<QWidget*>{cancel, ok},
                                  .maxContentWidth = 500,
                                  .onSubmit = [close] { close(true); },
                                  .onCancel = [close] { close(false); },
                                  .dark = dark});
  });
  const std::optional<bool> answer = co_await asked;
  if (answer != true || !self) co_return;
  QCoro::Task<void> resetting = self->resetToDefaults();
  co_await std::move(resetting);
}

QCoro::Task<void> KeyboardShortcutsPageBody::resetToDefaults() {
  Json object = readJson();
  const QString defaults =
      valueOrLog(context_.platformFFI().ffiBind().mainGetDefaultKeyboardShortcuts(), QStringLiteral("[]"));
  const Json list = Json::parse(defaults.toStdString(), nullptr, false);
  object["bindings"] = filterDefaultBindingsForPlatform(list, switches_.capabilities);
  QCoro::Task<void> writing = writeJson(std::move(object));
  co_await std::move(writing);
}

QString KeyboardShortcutsPageBody::labelFor(const QString& actionId) const {
  const bool audioDisabled = OptionHelpers(context_.platformFFI().ffiBind()).orlenaAudioDisabled();
  for (const auto& entry : allActionEntries(kKeyboardShortcutActionGroups(context_.registry(), audioDisabled))) {
    if (entry.actionId == actionId) return tr(entry.labelKey);
  }
  return actionId;
}

KeyboardShortcutActionGroups KeyboardShortcutsPageBody::groupsForCurrentPlatform() const {
  const bool audioDisabled = OptionHelpers(context_.platformFFI().ffiBind()).orlenaAudioDisabled();
  return filterKeyboardShortcutActionGroupsForPlatform(kKeyboardShortcutActionGroups(context_.registry(), audioDisabled),
                                                       switches_.capabilities);
}

void KeyboardShortcutsPageBody::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  if (header_) header_->setParent(nullptr);
  if (QWidget* old = takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("shortcutsBodyContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(6);
  if (header_) {
    column->addWidget(header_);
    column->addSpacing(12);
  }
  const bool enabled = switches_.isEnabled && switches_.isEnabled();
  if (settings_.showSwitches) {
    column->addWidget(toggleRow(QStringLiteral("Enable keyboard shortcuts in remote session"), enabled,
                                [this](bool on) { setEnabled(on); }));
    if (enabled) {
      column->addWidget(toggleRow(QStringLiteral("Pass-through to remote"),
                                  switches_.isPassThrough && switches_.isPassThrough(),
                                  [this](bool on) { setPassThrough(on); }));
    }
  }
  auto* description = new QLabel(tr(QStringLiteral("shortcut-page-description")));
  description->setObjectName(QStringLiteral("shortcutPageDescription"));
  description->setWordWrap(true);
  description->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(description);
  if (enabled) {
    for (const KeyboardShortcutActionGroup& group : groupsForCurrentPlatform()) buildGroup(column, group);
  }
  column->addStretch(1);
  setWidget(content);
}

void KeyboardShortcutsPageBody::buildHeading(QVBoxLayout* column, const QString& title, bool subgroup) {
  auto* heading = new QWidget;
  auto* stack = new QVBoxLayout(heading);
  stack->setContentsMargins(subgroup ? kIndentStep : 0, subgroup ? 6 : 14, 0, 2);
  stack->setSpacing(3);
  auto* text = new QLabel(tr(title));
  text->setObjectName(subgroup ? QStringLiteral("shortcutSubgroupHeading") : QStringLiteral("shortcutGroupHeading"));
  QFont font = text->font();
  font.setWeight(subgroup ? QFont::Medium : QFont::DemiBold);
  if (!subgroup) font.setPixelSize(15);
  text->setFont(font);
  const QPalette::ColorRole role = subgroup ? QPalette::PlaceholderText : QPalette::Highlight;
  text->setForegroundRole(role);
  stack->addWidget(text);
  stack->addWidget(new Rule(subgroup ? 1 : 2, role, subgroup ? 0.3f : 0.5f));
  column->addWidget(heading);
}

void KeyboardShortcutsPageBody::buildGroup(QVBoxLayout* column, const KeyboardShortcutActionGroup& group) {
  buildHeading(column, group.titleKey, false);
  for (const auto& child : group.children) {
    if (const auto* entry = std::get_if<KeyboardShortcutActionEntry>(&child)) {
      column->addWidget(buildRow(*entry, 1));
      continue;
    }
    const auto& subgroup = std::get<KeyboardShortcutActionSubgroup>(child);
    buildHeading(column, subgroup.titleKey, true);
    for (const auto& entry : subgroup.entries) column->addWidget(buildRow(entry, 2));
  }
}

QWidget* KeyboardShortcutsPageBody::buildRow(const KeyboardShortcutActionEntry& entry, int indent) {
  const std::optional<QString> bound = ShortcutDisplay::formatFor(context_, entry.actionId, false);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("shortcutRow_") + entry.actionId);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(indent * kIndentStep, 0, 0, 0);
  auto* label = new QLabel(tr(entry.labelKey));
  auto* binding = new QLabel(bound.value_or(QStringLiteral("—")));
  binding->setObjectName(QStringLiteral("shortcutBinding"));
  if (bound) {
    binding->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  } else {
    binding->setForegroundRole(QPalette::PlaceholderText);
  }
  QToolButton* edit = iconButton(true, settings_.editTooltip.value_or(tr(QStringLiteral("Edit"))));
  QPointer<KeyboardShortcutsPageBody> self(this);
  connect(edit, &QToolButton::clicked, row, [self, entry] {
    if (self) bridge::runLogged(self->onEdit(entry), "record shortcut");
  });
  QToolButton* clear = nullptr;
  if (bound) {
    clear = iconButton(false, tr(QStringLiteral("Clear")));
    connect(clear, &QToolButton::clicked, row, [self, entry] {
      if (self) bridge::runLogged(self->onClear(entry), "clear shortcut");
    });
  }
  if (settings_.compact) {
    line->addWidget(label, 1);
    line->addWidget(binding);
  } else {
    auto* tile = new QVBoxLayout;
    tile->addWidget(label);
    tile->addWidget(binding);
    line->addLayout(tile, 1);
  }
  line->addWidget(edit);
  if (clear != nullptr) {
    line->addWidget(clear);
  } else if (!settings_.compact) {
    line->addSpacing(edit->sizeHint().width());
  }
  return row;
}

QWidget* KeyboardShortcutsPageBody::toggleRow(const QString& label, bool value, std::function<void(bool)> changed) {
  auto* box = new QCheckBox(tr(label));
  box->setChecked(value);
  connect(box, &QCheckBox::clicked, box, [changed](bool on) { changed(on); });
  return box;
}

void KeyboardShortcutsPageBody::rebuildAfter(QCoro::Task<void> writing, const char* what) {
  auto run = [](QPointer<KeyboardShortcutsPageBody> self, QCoro::Task<void> write) -> QCoro::Task<void> {
    co_await std::move(write);
    if (self) self->rebuild();
  };
  bridge::runLogged(run(this, std::move(writing)), what);
}

void KeyboardShortcutsPageBody::setEnabled(bool value) {
  if (switches_.setEnabled) rebuildAfter(switches_.setEnabled(value), "enable keyboard shortcuts");
}

void KeyboardShortcutsPageBody::setPassThrough(bool value) {
  if (switches_.setPassThrough) rebuildAfter(switches_.setPassThrough(value), "keyboard shortcuts pass-through");
}

}  // namespace marovane::ui
