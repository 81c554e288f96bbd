#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace marovane::ui {

class MarovaneTerminal;

// Whether the user may move a scroll position by hand (dragging, the wheel). A physics wraps
// the one it was applied to and answers as that one does unless it refuses itself.
class ScrollPhysics {
 public:
  explicit ScrollPhysics(std::shared_ptr<const ScrollPhysics> parent = nullptr) : parent_(std::move(parent)) {}
  virtual ~ScrollPhysics() = default;
  virtual bool shouldAcceptUserOffset() const { return parent_ ? parent_->shouldAcceptUserOffset() : true; }
  // This physics over another one as its parent.
  virtual std::shared_ptr<const ScrollPhysics> applyTo(std::shared_ptr<const ScrollPhysics> ancestor) const {
    return std::make_shared<ScrollPhysics>(std::move(ancestor));
  }
  const std::shared_ptr<const ScrollPhysics>& parent() const { return parent_; }

 private:
  std::shared_ptr<const ScrollPhysics> parent_;
};

// Refuses scrolling by hand while the terminal shows its alternate screen, which has no history.
class TerminalScrollPhysics : public ScrollPhysics {
 public:
  TerminalScrollPhysics(std::function<const MarovaneTerminal*()> terminal, std::shared_ptr<const ScrollPhysics> parent)
      : ScrollPhysics(std::move(parent)), terminal_(std::move(terminal)) {}
  bool shouldAcceptUserOffset() const override;
  std::shared_ptr<const ScrollPhysics> applyTo(std::shared_ptr<const ScrollPhysics> ancestor) const override;

 private:
  std::function<const MarovaneTerminal*()> terminal_;
};

// The scroll position of a terminal view in pixels from the top of its first line, within the
// range the view gives it; its positions use the terminal's scroll physics over the view's own.
class TerminalScrollController : public QObject {
  Q_OBJECT
 public:
  explicit TerminalScrollController(std::function<const MarovaneTerminal*()> terminal, QObject* parent = nullptr);

  // The view has laid out its content (set a range).
  bool hasPosition() const { return hasPosition_; }
  double offset() const { return offset_; }
  double maxOffset() const { return maxOffset_; }
  void setRange(double maxOffset);
  // Moves there, clamped to the range (also for moves the program makes).
  void jumpTo(double offset);
  // A move the user makes by hand: refused by the physics on the alternate screen.
  bool userScrollTo(double offset);
  const std::shared_ptr<const ScrollPhysics>& physics() const { return physics_; }
  void setParentPhysics(std::shared_ptr<const ScrollPhysics> parent);

 Q_SIGNALS:
  void offsetChanged(double offset);

 private:
  std::function<const MarovaneTerminal*()> terminal_;
  std::shared_ptr<const ScrollPhysics> physics_;
  bool hasPosition_ = false;
  double offset_ = 0;
  double maxOffset_ = 0;
};

}  // namespace marovane::ui
