#include "common/widgets/countdown_button.h"

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/dialog_button.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

CountDownButton::CountDownButton(const QString& label, const std::function<QString(const QString&)>& translate,
                                 std::function<void()> action, int seconds, bool submitOnTimeout, UiClock clock)
    : label_(label),
      translate_(translate),
      action_(std::move(action)),
      remaining_(seconds),
      submitOnTimeout_(submitOnTimeout),
      clock_(std::move(clock)) {
  setObjectName(label);
  setAutoDefault(true);
  setCursor(Qt::PointingHandCursor);
  setStyleSheet(dialogButtonStyle(true));
  setEnabled(static_cast<bool>(action_));
  if (action_) connect(this, &QPushButton::clicked, this, [this] { action_(); });
  refreshLabel();
  onRebuild(this, [this] { refreshLabel(); });
  schedule();
}

CountDownButton::~CountDownButton() { *alive_ = false; }

void CountDownButton::showEvent(QShowEvent* event) {
  // Shown, the button is in its window and takes the theme's colours from it.
  const QString themed = withThemeColours(dialogButtonStyle(true), window()->palette());
  if (themed != styleSheet()) setStyleSheet(themed);
  QPushButton::showEvent(event);
}

void CountDownButton::schedule() {
  clock_.later(std::chrono::seconds(1), [this, alive = alive_] {
    if (*alive) tick();
  });
}

void CountDownButton::tick() {
  if (remaining_ > 0) {
    --remaining_;
    refreshLabel();
    schedule();
    return;
  }
  if (submitOnTimeout_ && action_) action_();
}

void CountDownButton::refreshLabel() {
  setText(QStringLiteral("%1 (%2s)").arg(translate_ ? translate_(label_) : label_).arg(remaining_));
}

}  // namespace marovane::ui
