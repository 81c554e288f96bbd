#include "desktop/pages/desktop_setting_page/setting_blocks.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <type_traits>
#include <QVBoxLayout>

#include "common/options/service_control.h"
#include "common/view_elements/painted_panel.h"
#include "common/widgets/dialog/unlock_pin_dialogs.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_home_page/set_password_dialog.h"
#include "desktop/pages/desktop_setting_page/settings_icons.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "orlena_theme/my_theme.h"
#include "utils/multi_window_manager/marovane_multi_window_manager.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

constexpr int kCardWidth = 540;
constexpr int kLabelPx = 15;
constexpr int kTitlePx = 20;
constexpr int kSubIndent = 48;
// Where a row's box stands inside its card.
constexpr int kBoxInset = 8;

// A box that does not change itself when clicked: the row decides what it shows, and a click
// reaches it through `clicked`, also on a radio button that is already on.
// The box is drawn in the theme's colours: the style's own box takes its outline from a shade of
// the window colour, which the dark theme's card hides.
template <typename Box>
class QuietBox : public Box {
 public:
  explicit QuietBox(std::function<void()> clicked) {
    QObject::connect(this, &QAbstractButton::clicked, this, [clicked = std::move(clicked)] {
      if (clicked) clicked();
    });
  }

 protected:
  void nextCheckState() override {}

  void paintEvent(QPaintEvent*) override {
    constexpr bool round = std::is_same_v<Box, QRadioButton>;
    QStyleOptionButton option;
    option.initFrom(this);
    const QRectF box = QRectF(this->style()->subElementRect(
                                  round ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, this))
                           .adjusted(1.5, 1.5, -1.5, -1.5);
    const QPalette& colours = this->palette();
    QColor edge = this->isChecked() ? colours.color(QPalette::Highlight) : colours.color(QPalette::PlaceholderText);
    if (!this->isEnabled()) edge.setAlphaF(0.4f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 1.5));
    painter.setBrush(this->isChecked() && !round ? edge : colours.color(QPalette::Base));
    if (round) {
      painter.drawEllipse(box);
      if (this->isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(edge);
        painter.drawEllipse(box.adjusted(3.5, 3.5, -3.5, -3.5));
      }
      return;
    }
    painter.drawRoundedRect(box, 3, 3);
    if (!this->isChecked()) return;
    painter.setPen(QPen(colours.color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double w = box.width();
    const double h = box.height();
    painter.drawPolyline(QPolygonF{QPointF(box.left() + w * 0.22, box.top() + h * 0.52),
                                   QPointF(box.left() + w * 0.42, box.top() + h * 0.72),
                                   QPointF(box.left() + w * 0.78, box.top() + h * 0.3)});
  }
};

QLabel* rowLabel(const QString& text, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(kLabelPx);
  label->setFont(font);
  label->setWordWrap(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// Runs `pressed` on a release inside the row; the row's own controls handle their presses.
class ClickableRow : public QWidget {
 public:
  explicit ClickableRow(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && pressed_) pressed_();
  }

 private:
  std::function<void()> pressed_;
};

QPixmap shieldIcon(const QColor& colour) {
  return settings_icons::drawn(20, [&colour](QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPainterPath shield;
    shield.moveTo(10, 1.5);
    shield.lineTo(17, 4.5);
    shield.cubicTo(17, 11, 14, 16, 10, 18.5);
    shield.cubicTo(6, 16, 3, 11, 3, 4.5);
    shield.closeSubpath();
    painter.drawPath(shield);
  });
}

}  // namespace

QWidget* emptySlot() {
  auto* slot = new QWidget;
  auto* column = new QVBoxLayout(slot);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Hidden, so that the layout around it gives it no spacing either.
  slot->hide();
  return slot;
}

void fillSlot(QWidget* slot, QWidget* content) {
  if (content == nullptr) return;
  slot->layout()->addWidget(content);
  slot->show();
}

RebuildingSlot::RebuildingSlot(std::function<QWidget*()> make, QWidget* parent) : QWidget(parent), make_(std::move(make)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  rebuild();
}

void RebuildingSlot::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = make_ ? make_() : nullptr;
  if (content_) layout()->addWidget(content_);
}

QLabel* settingsRowLabel(const QString& text, const QColor& colour, QWidget* parent) {
  return rowLabel(text, colour, parent);
}

QWidget* cardInset(QWidget* control) {
  auto* inset = new QWidget;
  auto* line = new QHBoxLayout(inset);
  line->setContentsMargins(kCardContentInset, 0, 0, 0);
  line->addWidget(control);
  return inset;
}

QWidget* settingsCard(SettingsEnv& env, const QString& title, const std::vector<QWidget*>& rows,
                      SettingsCardLayout layout) {
  auto* outer = new QWidget;
  auto* place = new QHBoxLayout(outer);
  place->setContentsMargins(15, 15, 0, 0);
  // Painted, not styled: a style sheet on the card would hold the window's palette back from
  // every text inside it.
  auto* card = new PaintedPanel({.fill = QPalette::Base, .outline = QPalette::Mid, .radius = 8}, outer);
  card->setObjectName(QStringLiteral("settingsCard"));
  card->setMaximumWidth(kCardWidth);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, layout.edgeToEdge ? 0 : kCardContentInset, 10);
  column->setSpacing(4);
  auto* heading = new QLabel(env.tr(title), card);
  heading->setObjectName(QStringLiteral("cardTitle"));
  QFont font = heading->font();
  font.setPixelSize(kTitlePx);
  heading->setFont(font);
  heading->setContentsMargins(kCardContentInset, 10, 0, 6);
  column->addWidget(heading);
  for (QWidget* row : rows) {
    if (row == nullptr) continue;
    // A drop-down selector is named by its card's title and stands inside the card's padding.
    if (auto* selector = qobject_cast<QComboBox*>(row)) {
      heading->setBuddy(selector);
      QWidget* inset = cardInset(selector);
      inset->layout()->setContentsMargins(kCardContentInset, 0, 0, 5);
      column->addWidget(inset);
      continue;
    }
    column->addWidget(row);
  }
  place->addWidget(card, 1);
  place->addStretch(0);
  return outer;
}

OptionCheckBox::OptionCheckBox(std::shared_ptr<SettingsEnv> env, const QString& label, const QString& key,
                               OptionCheckBoxOptions options, QWidget* parent)
    : QWidget(parent), env_(std::move(env)), key_(key), options_(std::move(options)) {
  setObjectName(QStringLiteral("optionCheckBox"));
  enabled_ = options_.enabled && !options_.fakeValue.has_value();
  fixed_ = options_.readOnly || env_->options.isOptionFixed(key_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kBoxInset, 0, 0, 0);
  box_ = new QuietBox<QCheckBox>([this] { toggle(); });
  box_->setAccessibleName(env_->tr(label));
  box_->setEnabled(reacts());
  row->addWidget(box_);
  label_ = rowLabel(env_->tr(label), env_->textColor(enabled_), this);
  label_->setWordWrap(options_.trailing == nullptr);
  if (options_.trailing != nullptr) {
    row->addWidget(label_);
    row->addWidget(options_.trailing);
    row->addStretch(1);
  } else {
    row->addWidget(label_, 1);
  }
  show(options_.fakeValue.value_or(options_.reverse ? !read() : read()));
}

bool OptionCheckBox::read() const {
  if (options_.optGetter) return options_.optGetter();
  return options_.isServer ? env_->options.mainGetBoolOptionSync(key_) : env_->options.mainGetLocalBoolOptionSync(key_);
}

void OptionCheckBox::show(bool value) {
  shown_ = value;
  box_->setChecked(value);
}

void OptionCheckBox::toggle() {
  if (!reacts()) return;
  const bool next = !shown_;
  write(this, env_, key_, options_.reverse ? !next : next);
}

void OptionCheckBox::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OptionCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle();
}

QCoro::Task<void> OptionCheckBox::write(QPointer<OptionCheckBox> self, std::shared_ptr<SettingsEnv> env, QString key,
                                        bool stored) {
  // The setter may outlive the row: copy what the write needs before the first wait.
  const OptionCheckBoxOptions options = self->options_;
  try {
    if (options.optSetter) {
      QCoro::Task<void> written = options.optSetter(key, stored);
      co_await std::move(written);
    } else if (options.isServer) {
      QCoro::Task<void> written = env->options.mainSetBoolOption(key, stored);
      co_await std::move(written);
    } else {
      QCoro::Task<void> written = env->options.mainSetLocalBoolOption(key, stored);
      co_await std::move(written);
    }
  } catch (const std::exception& error) {
    vqx::log::get("App::settings")->warn("writing {} failed: {}", key.toStdString(), error.what());
  }
  if (!self) co_return;
  const bool readBack = self->read();
  self->show(options.reverse ? !readBack : readBack);
  if (options.update) options.update(readBack);
}

QWidget* settingsRadio(SettingsEnv& env, const QString& value, const QString& groupValue, const QString& label,
                       std::function<void(const QString&)> onChanged) {
  const bool reacts = static_cast<bool>(onChanged);
  auto choose = [value, onChanged] {
    if (onChanged) onChanged(value);
  };
  auto* row = new ClickableRow(choose);
  row->setObjectName(QStringLiteral("settingsRadio"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(10, 0, 0, 0);
  auto* radio = new QuietBox<QRadioButton>(choose);
  radio->setChecked(value == groupValue);
  radio->setEnabled(reacts);
  radio->setAccessibleName(env.tr(label));
  line->addWidget(radio);
  line->addWidget(rowLabel(env.tr(label), env.textColor(reacts), row), 1);
  return row;
}

QWidget* settingsButton(SettingsEnv& env, const QString& label, std::function<void()> onPressed,
                        SettingsButtonOptions options) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(15, 0, 0, 0);
  auto* button = new QPushButton(env.tr(label), row);
  button->setObjectName(QStringLiteral("settingsButton"));
  env.takeTheme(button);
  button->setStyleSheet(QStringLiteral("QPushButton{padding:6px 15px;}") + options.styleSheet);
  button->setEnabled(options.enabled);
  if (!options.tip.isEmpty()) button->setToolTip(env.tr(options.tip));
  if (options.enabled && onPressed) QObject::connect(button, &QPushButton::clicked, row, std::move(onPressed));
  line->addWidget(button);
  line->addStretch(1);
  return row;
}

QWidget* subButton(SettingsEnv& env, bool enabled) {
  WindowContext* context = &env.context;
  QWidget* row = settingsButton(env, QStringLiteral("Set permanent password"),
                                [context] { bridge::runLogged(setPasswordDialog(*context), "setPasswordDialog"); },
                                {.enabled = enabled});
  row->layout()->setContentsMargins(kSubIndent, 0, 0, 0);
  return row;
}

QWidget* subLabeledWidget(SettingsEnv& env, const QString& label, const std::vector<QWidget*>& controls, bool enabled) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kSubIndent, 0, 0, 0);
  line->setSpacing(0);
  QLabel* text = rowLabel(env.tr(label) + QStringLiteral(": "), env.textColor(enabled), row);
  text->setWordWrap(false);
  line->addWidget(text);
  line->addSpacing(10);
  for (QWidget* control : controls) line->addWidget(control);
  line->addStretch(1);
  return row;
}

QWidget* lockRow(std::shared_ptr<SettingsEnv> env, bool locked, const QString& label, std::function<void()> unlock) {
  auto* outer = new QWidget;
  outer->setObjectName(QStringLiteral("lockRow"));
  if (!locked) {
    outer->setFixedHeight(0);
    outer->hide();
    return outer;
  }
  auto* place = new QHBoxLayout(outer);
  place->setContentsMargins(15, 10, 0, 0);
  auto* card = new QFrame(outer);
  card->setObjectName(QStringLiteral("lockCard"));
  card->setMaximumWidth(kCardWidth);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* line = new QHBoxLayout(card);
  line->setContentsMargins(0, 0, 0, 0);
  auto* button = new QPushButton(env->tr(label), card);
  button->setObjectName(QStringLiteral("unlockButton"));
  button->setFixedHeight(25);
  button->setIcon(QIcon(shieldIcon(env->context.theme().current().accent)));
  button->setIconSize(QSize(20, 20));
  line->addWidget(button);
  // Like every card of the tab, it stands at the tab's left, not in the middle of a wide window.
  place->addWidget(card, 1);
  place->addStretch(0);
  QObject::connect(button, &QPushButton::clicked, outer, [env, unlock] {
    bridge::runLogged(unlockWithPinOrAdministrator(env, unlock), "unlock settings");
  });
  return outer;
}

namespace {

QCoro::Task<void> raiseWindow(WindowContext* context) {
  try {
    QCoro::Task<void> raising = windowOnTop(*context);
    co_await std::move(raising);
  } catch (const std::exception& error) {
    vqx::log::get("App::settings")->warn("cannot bring the window forward: {}", error.what());
  }
}

}  // namespace

std::function<QCoro::Task<void>()> raiseAfterPrompt(WindowContext& context) {
  WindowContext* window = &context;
  return [window] { return raiseWindow(window); };
}

QCoro::Task<void> unlockWithPinOrAdministrator(std::shared_ptr<SettingsEnv> env, std::function<void()> unlock) {
  const QString pin = valueOrLog(env->bridge.mainGetUnlockPin(), QString());
  if (!pin.isEmpty() && !env->options.isUnlockPinDisabled()) {
    if (OverlayDialogManager* dialogs = env->dialogs()) checkUnlockPinDialog(*dialogs, env->context.clock(), pin, unlock);
    co_return;
  }
  ShowWindow showWindow = raiseAfterPrompt(env->context);
  QCoro::Task<bool> asked = callMainCheckSuperUserPermission(env->bridge, showWindow);
  const bool granted = co_await std::move(asked);
  if (granted && unlock) unlock();
}

void CountDownState::start(int seconds) {
  counting_ = true;
  seconds_ = seconds;
  timer_ = clockPeriodicTimers(clock_)(std::chrono::seconds(1), [this] { tick(); });
  Q_EMIT changed();
}

void CountDownState::tick() {
  if (seconds_ > 0) {
    --seconds_;
  } else {
    counting_ = false;
    timer_.reset();
  }
  Q_EMIT changed();
}

QWidget* countDownButton(SettingsEnv& env, const QString& label, int seconds, std::function<void()> action,
                         CountDownState& state) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* button = new QPushButton(row);
  button->setObjectName(QStringLiteral("countDownButton"));
  env.takeTheme(button);
  button->setStyleSheet(QStringLiteral("QPushButton{padding:4px 12px;}"));
  const QString text = env.tr(label);
  QPointer<QPushButton> guard(button);
  auto refresh = [guard, text, &state] {
    if (!guard) return;
    guard->setEnabled(!state.counting());
    guard->setText(state.counting() ? QStringLiteral("%1 s").arg(state.seconds()) : text);
  };
  refresh();
  QObject::connect(&state, &CountDownState::changed, button, refresh);
  QObject::connect(button, &QPushButton::clicked, row, [&state, seconds, action] {
    if (state.counting()) return;
    if (action) action();
    state.start(seconds);
  });
  line->addWidget(button);
  line->addStretch(1);
  return row;
}

}  // namespace marovane::ui
