#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <vector>

#include "base/clock_timer.h"

namespace marovane::ui {

struct SettingsEnv;

// A help mark with a tooltip that opens after the pointer rests 250 ms on it, or on a press, and
// stays at most 6 s: it hides once the pointer has left both the mark and the tip (a moment is
// given to cross from the one to the other), and it keeps above its mark when the mark moves (a
// scroll of its tab) or hides with it when the mark goes out of sight.
class InfoTooltipIcon : public QLabel {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kRest{250};
  static constexpr std::chrono::milliseconds kLongest{6000};
  // The time the pointer has to cross between the mark and its tip.
  static constexpr std::chrono::milliseconds kCrossing{200};

  InfoTooltipIcon(SettingsEnv& env, const QString& tipKey, QWidget* parent = nullptr);

  ~InfoTooltipIcon() override;

  const QString& tip() const { return tip_; }
  bool tipShown() const { return shown_; }
  // The tip's own window while it is shown, above the mark.
  QWidget* tipWindow() const { return tipWindow_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showTip();
  void hideTip();
  // Above the mark, centred on it; hidden when the mark is out of sight.
  void placeTip();
  // Hides the tip once the pointer is over neither the mark nor the tip.
  void leaveSoon();
  // Follows the mark's moves: the mark and every widget it sits in.
  void watchMarksPlace();

  QString tip_;
  ClockTimer hover_;
  ClockTimer hide_;
  ClockTimer leave_;
  bool shown_ = false;
  bool overMark_ = false;
  bool overTip_ = false;
  QPointer<QLabel> tipWindow_;
  std::vector<QPointer<QWidget>> watched_;
};

// Shows the help mark of InfoTooltipIcon, 16 px, on `label` in the hint colour of the window it
// shows in, for rows that show their own tip.
void showHelpMark(QLabel* label);

}  // namespace marovane::ui
