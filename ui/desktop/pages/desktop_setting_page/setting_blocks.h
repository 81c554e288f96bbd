#pragma once

#include <qcoro/qcorotask.h>

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock_timer.h"
#include "generated_bridge/bridge_result.h"
#include "desktop/pages/desktop_setting_page/info_tooltip_icon.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

// The rows and frames every settings tab is made of. Labels and titles are translation keys.

// A place in a tab that stays empty until `task` has answered, then holds what `build` makes of
// the answer (nothing for null). A failure leaves it empty and goes to the log under `what`.
template <typename T>
QWidget* futureBuilder(QCoro::Task<T> task, std::function<QWidget*(T)> build, std::string what);

// A place that builds its content again on request, without the rest of its tab.
class RebuildingSlot : public QWidget {
  Q_OBJECT
 public:
  explicit RebuildingSlot(std::function<QWidget*()> make = {}, QWidget* parent = nullptr);
  // For a maker that needs the slot itself; build with rebuild() afterwards.
  void setMaker(std::function<QWidget*()> make) { make_ = std::move(make); }
  void rebuild();

 private:
  std::function<QWidget*()> make_;
  QPointer<QWidget> content_;
};

// Where a card's title, texts and controls begin: this far inside its left border, and end as far
// inside its right one.
inline constexpr int kCardContentInset = 15;

struct SettingsCardLayout {
  // The rows reach both borders and keep their own insets: a list whose dividers run from border
  // to border.
  bool edgeToEdge = false;
};

// A titled card, at most 540 px wide, 15 px from the tab's left and top edges.
QWidget* settingsCard(SettingsEnv& env, const QString& title, const std::vector<QWidget*>& rows,
                      SettingsCardLayout layout = {});

// `control` at the card's content inset on the left, as its title and drop-down selectors are.
QWidget* cardInset(QWidget* control);

// The text of a row: 15 px in `colour`, wrapped.
QLabel* settingsRowLabel(const QString& text, const QColor& colour, QWidget* parent = nullptr);

struct OptionCheckBoxOptions {
  bool enabled = true;
  // Shows the opposite of the stored meaning.
  bool reverse = false;
  // Given the value read back after a write (the stored meaning, never reversed).
  std::function<void(bool stored)> update{};
  // Core option when true, local option when false; ignored with a getter or setter.
  bool isServer = true;
  std::function<bool()> optGetter{};
  std::function<QCoro::Task<void>(QString key, bool value)> optSetter{};
  // A fixed value to show instead; the row then does not react.
  std::optional<bool> fakeValue{};
  // A control after the label.
  QWidget* trailing = nullptr;
  // Shown with its value and not reacting, like a fixed option, without dimming the label.
  bool readOnly = false;
};

// A check-box row bound to one option: it reads the value when built, and after a toggle it
// writes, reads the store again and shows what the store holds, not what was clicked. A fixed
// option or a disabled row does not react.
class OptionCheckBox : public QWidget {
  Q_OBJECT
 public:
  OptionCheckBox(std::shared_ptr<SettingsEnv> env, const QString& label, const QString& key,
                 OptionCheckBoxOptions options = {}, QWidget* parent = nullptr);

  bool shownValue() const { return shown_; }
  bool reacts() const { return enabled_ && !fixed_; }
  QCheckBox* box() const { return box_; }
  QLabel* label() const { return label_; }
  // What a click on the box or the row does.
  void toggle();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool read() const;
  void show(bool value);
  static QCoro::Task<void> write(QPointer<OptionCheckBox> self, std::shared_ptr<SettingsEnv> env, QString key,
                                 bool stored);

  std::shared_ptr<SettingsEnv> env_;
  QString key_;
  OptionCheckBoxOptions options_;
  bool enabled_ = true;
  bool fixed_ = false;
  bool shown_ = false;
  QCheckBox* box_ = nullptr;
  QLabel* label_ = nullptr;
};

// A radio row, 10 px indented: on when `value` equals `groupValue`. Choosing it, or a click
// anywhere on the row, calls `onChanged` with the value, also when it is already the chosen one;
// without `onChanged` the row is dimmed and does not react.
QWidget* settingsRadio(SettingsEnv& env, const QString& value, const QString& groupValue, const QString& label,
                       std::function<void(const QString&)> onChanged);

struct SettingsButtonOptions {
  QString tip{};  // a tooltip key
  bool enabled = true;
  QString styleSheet{};
};
// A raised button 15 px from the left; disabled, it drops its action.
QWidget* settingsButton(SettingsEnv& env, const QString& label, std::function<void()> onPressed,
                        SettingsButtonOptions options = {});

// The indented "Set permanent password" button, which opens the permanent-password dialog.
QWidget* subButton(SettingsEnv& env, bool enabled);

// An indented row: the label and ": " (dimmed when disabled), then the controls.
QWidget* subLabeledWidget(SettingsEnv& env, const QString& label, const std::vector<QWidget*>& controls, bool enabled);

// The unlock row of a locked tab; nothing while unlocked. Its button asks for the unlock PIN
// when one is set (and the build allows PINs), else for administrator rights, and runs `unlock`
// once given.
QWidget* lockRow(std::shared_ptr<SettingsEnv> env, bool locked, const QString& label, std::function<void()> unlock);
QCoro::Task<void> unlockWithPinOrAdministrator(std::shared_ptr<SettingsEnv> env, std::function<void()> unlock);
// Brings the settings' window forward after the system's administrator prompt. A window that
// cannot be raised is logged: what the user granted still counts.
std::function<QCoro::Task<void>()> raiseAfterPrompt(WindowContext& context);

// The countdown of a button that disables itself for a while after a press; the tab keeps it,
// so the countdown survives the tab being built again.
class CountDownState : public QObject {
  Q_OBJECT
 public:
  explicit CountDownState(UiClock clock, QObject* parent = nullptr) : QObject(parent), clock_(std::move(clock)) {}

  bool counting() const { return counting_; }
  int seconds() const { return seconds_; }
  // Starts counting down from `seconds`, one a second; the sixth tick of a 5 s countdown ends it.
  void start(int seconds);

 Q_SIGNALS:
  void changed();

 private:
  void tick();

  UiClock clock_;
  bool counting_ = false;
  int seconds_ = 0;
  std::unique_ptr<PeriodicTimer> timer_;
};

// A raised button that runs its action and then shows "N s", disabled, while the state counts.
QWidget* countDownButton(SettingsEnv& env, const QString& label, int seconds, std::function<void()> action,
                         CountDownState& state);

// An empty holder of a future's content; takes no space until it holds something.
QWidget* emptySlot();
void fillSlot(QWidget* slot, QWidget* content);

template <typename T>
QWidget* futureBuilder(QCoro::Task<T> task, std::function<QWidget*(T)> build, std::string what) {
  QWidget* slot = emptySlot();
  auto run = [](QCoro::Task<T> answer, QPointer<QWidget> held, std::function<QWidget*(T)> make) -> QCoro::Task<void> {
    T value = co_await std::move(answer);
    if (held) fillSlot(held, make(std::move(value)));
  };
  bridge::runLogged(run(std::move(task), QPointer<QWidget>(slot), std::move(build)), std::move(what));
  return slot;
}

}  // namespace marovane::ui
