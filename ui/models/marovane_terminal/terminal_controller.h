#pragma once

#include <QObject>
#include <optional>

#include "models/marovane_terminal/marovane_terminal.h"

namespace marovane::ui {

// A selected range of a terminal buffer, first cell first; both cells are included.
struct TerminalSelectionRange {
  CellOffset begin;
  CellOffset end;
  bool contains(CellOffset cell) const { return !(cell < begin) && !(end < cell); }
};

// What the terminal view shares with the page around it: the text selection (anchored, so it
// stays on its lines while the history grows), and whether the view's own pointer handling is
// held off while someone else reports the pointer to the remote program.
class TerminalController : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // None when nothing is selected or the selection's lines left the buffer.
  std::optional<TerminalSelectionRange> selection() const;
  void setSelection(TerminalCellAnchor base, TerminalCellAnchor extent);
  void clearSelection();

  void suspendPointerInput();
  void resumePointerInput();
  bool suspendedPointerInputs() const { return suspended_; }
  void setTapsAllowed(bool allowed) { tapsAllowed_ = allowed; }
  // Whether the view may report taps: its pointer input is not held off and taps are allowed.
  bool shouldSendTapInput() const { return !suspended_ && tapsAllowed_; }

 Q_SIGNALS:
  void changed();

 private:
  std::optional<TerminalCellAnchor> base_;
  std::optional<TerminalCellAnchor> extent_;
  bool suspended_ = false;
  bool tapsAllowed_ = true;
};

}  // namespace marovane::ui
