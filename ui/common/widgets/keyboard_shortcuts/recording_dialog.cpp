#include "common/widgets/keyboard_shortcuts/recording_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "base/native_keys.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/keyboard_shortcuts/display.h"
#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"
#include "common/widgets/overlay_dialog_manager.h"

namespace marovane::ui {

namespace {

const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kOrange(0xF5, 0x7C, 0x00);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kHint(0x99, 0x99, 0x99);

const std::pair<const char*, const char*> kModDisplay[] = {
    {"primary", "Cmd"}, {"ctrl", "Control"}, {"alt", "Option"}, {"shift", "Shift"}};

// Keys whose press alone is never reported as unsupported.
bool isModifierOrLockKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return true;
    default:
      return false;
  }
}

QString keyLabel(const QKeyEvent& event) {
  const QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()) return text;
  return QKeySequence(QKeyCombination(static_cast<Qt::Key>(event.key()))).toString(QKeySequence::NativeText);
}

std::set<QString> textMods(const nlohmann::ordered_json& binding) {
  std::set<QString> mods;
  const auto it = binding.find("mods");
  if (it == binding.end() || !it->is_array()) return mods;
  for (const auto& mod : *it) {
    if (mod.is_string()) mods.insert(QString::fromStdString(mod.get<std::string>()));
  }
  return mods;
}

// A tick, a cross or a warning sign in the status colour.
QPixmap statusIcon(ShortcutRecorder::Status status, const QColor& colour) {
  QPixmap pixmap(QSize(16, 16) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (status) {
    case ShortcutRecorder::Status::valid:
      painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4.5)}));
      break;
    case ShortcutRecorder::Status::conflict:
      painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14.5, 14), QPointF(1.5, 14)}));
      painter.drawLine(QPointF(8, 6.5), QPointF(8, 10));
      painter.drawPoint(QPointF(8, 12.2));
      break;
    case ShortcutRecorder::Status::unsupported:
    case ShortcutRecorder::Status::needsModifier:
      painter.drawLine(QPointF(4, 4), QPointF(12, 12));
      painter.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
    case ShortcutRecorder::Status::pressKeys:
      break;
  }
  return pixmap;
}

}  // namespace

std::optional<QString> shortcutKeyNameForEvent(const QKeyEvent& event) {
  return physicalKeyName(physicalKeyUsage(event));
}

QString shortcutModifierPrefix() { return QStringLiteral("Cmd / Control / Option / Shift"); }

ShortcutRecorder::ShortcutRecorder(QString actionId, nlohmann::ordered_json bindings)
    : actionId_(std::move(actionId)), bindings_(std::move(bindings)) {}

ShortcutRecorder::Reaction ShortcutRecorder::onKeyEvent(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return Reaction::none;
  if (event.key() == Qt::Key_Escape) return Reaction::cancel;
  if (altGraphHeld(event.nativeModifiers())) {
    key_.reset();
    unsupported_ = QKeySequence(QKeyCombination(Qt::Key_AltGr)).toString(QKeySequence::NativeText);
    return Reaction::recorded;
  }
  const Qt::KeyboardModifiers held = event.modifiers();
  std::set<QString> mods;
  // A modifier's own press may not be in the state the window system reports with it yet.
  if (held.testFlag(Qt::AltModifier) || event.key() == Qt::Key_Alt) mods.insert(QStringLiteral("alt"));
  if (held.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Shift) mods.insert(QStringLiteral("shift"));
  if (held.testFlag(commandModifier()) || isCommandKey(event.key())) mods.insert(QStringLiteral("primary"));
  if (held.testFlag(controlModifier()) || isControlKey(event.key())) mods.insert(QStringLiteral("ctrl"));
  mods_ = std::move(mods);
  key_ = shortcutKeyNameForEvent(event);
  unsupported_.reset();
  if (!key_ && !isModifierOrLockKey(event.key())) {
    const QString label = keyLabel(event);
    unsupported_ = label.isEmpty() ? QStringLiteral("this key") : label;
  }
  return Reaction::recorded;
}

std::optional<QString> ShortcutRecorder::conflictActionId() const {
  if (!canSave()) return std::nullopt;
  for (const auto& binding : bindings_) {
    if (!binding.is_object()) continue;
    const auto action = binding.find("action");
    const auto key = binding.find("key");
    if (action == binding.end() || !action->is_string() || key == binding.end() || !key->is_string()) continue;
    const QString actionId = QString::fromStdString(action->get<std::string>());
    if (actionId == actionId_ || QString::fromStdString(key->get<std::string>()) != *key_) continue;
    if (textMods(binding) == mods_) return actionId;
  }
  return std::nullopt;
}

ShortcutRecorder::Status ShortcutRecorder::status() const {
  if (unsupported_) return Status::unsupported;
  if (key_ && mods_.empty()) return Status::needsModifier;
  if (conflictActionId()) return Status::conflict;
  if (key_) return Status::valid;
  return Status::pressKeys;
}

QString ShortcutRecorder::formatCombo(const TranslateText& translate) const {
  QStringList parts;
  for (const auto& [name, shown] : kModDisplay) {
    if (mods_.contains(QLatin1String(name))) parts << QLatin1String(shown);
  }
  if (key_) parts << ShortcutDisplay::keyDisplay(*key_);
  if (parts.isEmpty()) return translate(QStringLiteral("shortcut-recording-press-keys-tip"));
  return parts.join(u'+');
}

std::optional<RecordingResult> ShortcutRecorder::result() const {
  if (!canSave()) return std::nullopt;
  nlohmann::ordered_json mods = nlohmann::ordered_json::array();
  for (const QString& mod : canonicalShortcutModsForSave(mods_)) mods.push_back(mod.toStdString());
  nlohmann::ordered_json binding;
  binding["action"] = actionId_.toStdString();
  binding["mods"] = std::move(mods);
  binding["key"] = key_->toStdString();
  return RecordingResult{std::move(binding), conflictActionId()};
}

namespace {

// The dialog's content: it takes every key while it has the focus.
class RecordingView : public QWidget {
 public:
  RecordingView(ShortcutRecorder recorder, TranslateText translate, std::function<QString(const QString&)> labelFor)
      : recorder_(std::move(recorder)), translate_(std::move(translate)), labelFor_(std::move(labelFor)) {
    setObjectName(QStringLiteral("shortcutRecorder"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* instruction = new QLabel(translate_(QStringLiteral("shortcut-recording-instruction")), this);
    instruction->setWordWrap(true);
    column->addWidget(instruction);
    combo_ = new QLabel(this);
    combo_->setObjectName(QStringLiteral("recordedCombo"));
    combo_->setAlignment(Qt::AlignCenter);
    combo_->setMinimumHeight(48);
    QFont font = combo_->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    combo_->setFont(font);
    column->addWidget(combo_);
    auto* statusRow = new QHBoxLayout;
    statusIcon_ = new QLabel(this);
    statusText_ = new QLabel(this);
    statusText_->setObjectName(QStringLiteral("recordingStatus"));
    statusText_->setWordWrap(true);
    // Room for a message of two lines, so the dialog keeps its size whatever the status says.
    statusText_->setMinimumHeight(2 * statusText_->fontMetrics().lineSpacing());
    statusText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusRow->addWidget(statusIcon_, 0, Qt::AlignTop);
    statusRow->addWidget(statusText_, 1);
    column->addLayout(statusRow);
  }

  // The height the wrapped texts take at the narrowest width the dialog gives, so that the
  // dialog is made tall enough for them.
  QSize sizeHint() const override {
    const int width = std::max(minimumWidth(), QWidget::sizeHint().width());
    return {width, layout()->totalHeightForWidth(minimumWidth())};
  }

  ShortcutRecorder& recorder() { return recorder_; }
  std::function<void()> onChange;
  std::function<void()> onCancel;

  void refresh() {
    const bool recorded = recorder_.key().has_value();
    combo_->setText(recorder_.formatCombo(translate_));
    combo_->setStyleSheet(QStringLiteral("QLabel{border:1px solid #C9D3D0;border-radius:4px;color:%1;}")
                              .arg(recorded ? palette().color(QPalette::WindowText).name() : kHint.name()));
    const ShortcutRecorder::Status status = recorder_.status();
    QColor colour = kHint;
    QString text;
    switch (status) {
      case ShortcutRecorder::Status::unsupported:
        colour = kRed;
        text = translate_(QStringLiteral("shortcut-key-not-supported")).replace(QStringLiteral("{}"), *recorder_.unsupportedLabel());
        break;
      case ShortcutRecorder::Status::needsModifier:
        colour = kRed;
        text = translate_(QStringLiteral("shortcut-must-include-modifiers")).replace(QStringLiteral("{}"), shortcutModifierPrefix());
        break;
      case ShortcutRecorder::Status::conflict:
        colour = kOrange;
        text = translate_(QStringLiteral("shortcut-already-bound-to")) + QStringLiteral(" \"") +
               labelFor_(*recorder_.conflictActionId()) + QStringLiteral("\"");
        break;
      case ShortcutRecorder::Status::valid:
        colour = kGreen;
        text = translate_(QStringLiteral("Valid"));
        break;
      case ShortcutRecorder::Status::pressKeys:
        text = translate_(QStringLiteral("shortcut-recording-press-keys-tip"));
        break;
    }
    statusIcon_->setPixmap(statusIcon(status, colour));
    statusIcon_->setVisible(status != ShortcutRecorder::Status::pressKeys);
    statusText_->setText(text);
    statusText_->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
    if (onChange) onChange();
  }

 protected:
  bool event(QEvent* event) override {
    // Before the window's shortcuts and the dialog's own keys: Enter, Tab and the rest are
    // recorded here.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    return QWidget::event(event);
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [self = QPointer<QWidget>(this)] {
      if (self) self->setFocus(Qt::OtherFocusReason);
    });
  }

 public:
  // The dialog's key filter on this view; installed after the dialog's own, so it runs first.
  bool filterKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const ShortcutRecorder::Reaction reaction = recorder_.onKeyEvent(*static_cast<QKeyEvent*>(event));
    if (reaction == ShortcutRecorder::Reaction::cancel) {
      if (onCancel) onCancel();
    } else if (reaction == ShortcutRecorder::Reaction::recorded) {
      refresh();
    }
    return true;
  }

 private:
  ShortcutRecorder recorder_;
  TranslateText translate_;
  std::function<QString(const QString&)> labelFor_;
  QLabel* combo_ = nullptr;
  QLabel* statusIcon_ = nullptr;
  QLabel* statusText_ = nullptr;
};

class KeyFilter : public QObject {
 public:
  KeyFilter(RecordingView* view) : QObject(view), view_(view) { view->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key events reach the view: the filter also sees what its base class sends while the
    // view is being destroyed (a removed child), when the view is no RecordingView any more.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && watched == view_ && view_->filterKey(event)) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  RecordingView* view_;
};

}  // namespace

QCoro::Task<std::optional<RecordingResult>> showRecordingDialog(OverlayDialogManager& dialogs, QString actionId,
                                                                QString actionLabel,
                                                                std::function<QString(const QString&)> labelFor,
                                                                nlohmann::ordered_json bindings) {
  const TranslateText translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  auto future = dialogs.show<RecordingResult>(
      [=](std::function<void()>, DialogClose<RecordingResult> close, QWidget*) -> QWidget* {
        auto* view = new RecordingView(ShortcutRecorder(actionId, bindings), translate, labelFor);
        QPointer<RecordingView> held(view);
        auto save = [held, close] {
          if (!held) return;
          if (std::optional<RecordingResult> result = held->recorder().result()) close(std::move(result));
        };
        auto* cancel = dialogButton(QStringLiteral("Cancel"), translate,
                                    {.onPressed = [close] { close(std::nullopt); }, .isOutline = true});
        auto* saveButton = dialogButton(QStringLiteral("Save"), translate, {.onPressed = save});
        saveButton->setObjectName(QStringLiteral("saveShortcut"));
        // The buttons never take the keys from the recording.
        cancel->setFocusPolicy(Qt::NoFocus);
        saveButton->setFocusPolicy(Qt::NoFocus);
        QPointer<QPushButton> heldSave(saveButton);
        view->onChange = [held, heldSave, translate] {
          if (!held || !heldSave) return;
          const bool conflict = held->recorder().status() == ShortcutRecorder::Status::conflict;
          heldSave->setText(translate(conflict ? QStringLiteral("Replace") : QStringLiteral("Save")));
          heldSave->setEnabled(held->recorder().canSave());
        };
        view->onCancel = [close] { close(std::nullopt); };
        view->refresh();
        auto* title = new QLabel(translate(QStringLiteral("Set shortcut")) + QStringLiteral(": ") + actionLabel);
        QFont font = title->font();
        font.setPixelSize(21);
        title->setFont(font);
        auto* dialog = new CustomAlertDialog({.title = title,
                                              .content = view,
                                              .actions = std::vector<QWidget*>{cancel, saveButton},
                                              .maxContentWidth = 500,
                                              .onCancel = [close] { close(std::nullopt); },
                                              .dark = dark});
        new KeyFilter(view);
        return dialog;
      });
  co_return co_await future;
}

}  // namespace marovane::ui
