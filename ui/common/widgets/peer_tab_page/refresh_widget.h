#pragma once

#include <QAbstractButton>
#include <functional>
#include <memory>

#include "base/ui_clock.h"
#include "common/view_elements/line_icons.h"

namespace marovane::ui {

class ObservableFlag;

// The refresh button of the peer tabs' bar: its icon in a small box that is rounded and shaded
// while hovered, turning a whole turn in 200 ms on each tap (before the action runs) and each
// time `spinning` becomes true; while `spinning` stays true a finished turn starts the next, so
// a long load keeps it turning and it stops upright once the load is over. The turns run on the
// window's clock. The icon takes its colour from the window's palette each time it is drawn.
class RefreshWidget : public QAbstractButton {
  Q_OBJECT
 public:
  static constexpr int kTurnMs = 200;

  RefreshWidget(std::function<void()> action, PaletteLineIcon icon, std::shared_ptr<ObservableFlag> spinning, UiClock clock,
                QWidget* parent = nullptr);
  ~RefreshWidget() override;

  // The turns asked for so far, and the turn drawn now.
  double turns() const { return turns_; }
  double shownTurns() const { return shown_; }
  bool turning() const { return turning_; }
  bool hovered() const { return hovered_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Alive {
    bool alive = true;
  };
  void addTurn();
  static QCoro::Task<void> turn(RefreshWidget* widget, std::shared_ptr<Alive> alive, UiClock clock);
  // One step of the turn at this time; false once it ended without another.
  bool step(std::int64_t nowMs);

  std::function<void()> action_;
  PaletteLineIcon icon_;
  std::shared_ptr<ObservableFlag> spinning_;
  UiClock clock_;
  double turns_ = 0;
  double shown_ = 0;
  double from_ = 0;
  std::int64_t startedMs_ = 0;
  bool turning_ = false;
  bool hovered_ = false;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace marovane::ui
