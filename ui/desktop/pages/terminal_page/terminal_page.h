#pragma once

#include <QMarginsF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/widgets/dialog/session_dialog_host.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

class DesktopTabController;
class FFI;
class TerminalModel;
class TerminalMouseInteraction;
class WindowContext;

// What the terminal window gives a tab's page.
struct TerminalPageArgs {
  QString id;
  std::optional<QString> password;
  QString loginMethod;
  std::optional<bool> forceRelay;
  std::optional<bool> isSharedPassword;
  std::optional<QString> connToken;
  // Set when the window can ask the user about clipboard writes.
  std::function<void(const QString& payload)> onClipboardWriteRequest;
  std::function<void(const QString& payload)> onClipboardWriteSucceeded;
  int terminalId = 0;
  QString tabKey;
};

// The padding that centres whole rows of `cellHeight` in `height`: 5 left and right, the rest of
// the height split above and below; 5 and 2 until rows are known to fit.
QMarginsF calculateTerminalPadding(double height, std::optional<double> cellHeight);

// The page of one terminal tab: its terminal on the peer's shared terminal session, shown through
// the terminal view with its pointer handling, focused when its tab is selected and laid out,
// padded so whole rows fit, with right-click copy (a selection) or paste (none).
class TerminalPage : public QWidget, public SessionDialogHostPage {
  Q_OBJECT
 public:
  TerminalPage(WindowContext& context, DesktopTabController& tabs, TerminalPageArgs args, QWidget* parent = nullptr);
  ~TerminalPage() override;

  const TerminalPageArgs& args() const { return args_; }
  // The peer's terminal session.
  const std::shared_ptr<FFI>& ffi() const { return ffi_; }
  std::shared_ptr<SessionDialogHost> sessionDialogHost() const override;
  const std::shared_ptr<TerminalModel>& terminalModel() const { return model_; }
  TerminalMouseInteraction* interaction() const { return interaction_; }
  std::optional<double> cellHeight() const { return cellHeight_; }
  // The right-click action: copy the selection, or paste the clipboard when nothing is selected.
  void onSecondaryTapDown();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void afterFirstFrame();
  void onViewResized(int cols, int rows, int cellWidth, int cellHeight);
  void requestFocus();
  bool isSelectedTab() const;
  void applyPadding();

  WindowContext& context_;
  QPointer<DesktopTabController> tabs_;
  TerminalPageArgs args_;
  std::shared_ptr<FFI> ffi_;
  std::shared_ptr<TerminalModel> model_;
  TerminalMouseInteraction* interaction_ = nullptr;
  std::optional<double> cellHeight_;
  PageTeardown teardown_;
};

}  // namespace marovane::ui
