#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace marovane::ui {

class AnimatedRotationWidget;
class ConnectionPage;
class DesktopHomePageState;
class RemoteBlock;
class WindowContext;

// The main window's first tab: the left pane with this machine's ID and one-time password, tips
// and the help card, and the connection page on the right (an incoming-only build shows only a
// wider left pane ending with the status line, and fits the window to it).
class DesktopHomePage : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopHomePage(WindowContext& context, QWidget* parent = nullptr);
  ~DesktopHomePage() override;

  DesktopHomePageState& state() { return *state_; }
  QWidget* leftPane() const { return leftPane_; }
  ConnectionPage* connectionPage() const { return connectionPage_; }
  QLineEdit* idText() const { return idText_; }
  QLineEdit* passwordText() const { return passwordText_; }
  QWidget* helpCard() const { return helpCard_; }
  // The page's row, dimmed and deaf to input while a controlling peer moves the mouse over it.
  RemoteBlock* remoteBlock() const { return remoteBlock_; }
  // Whether the password board treats the shown password as a one-time one.
  bool oneTimePassword() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildLeftPane();
  QWidget* buildTip();
  QWidget* buildIDBoard();
  QWidget* buildPasswordBoard();
  void rebuildPasswordBoard();
  void rebuildHelpCards();
  void copyToClipboard(const QString& text);
  void updateWindowSize();

  WindowContext& context_;
  std::unique_ptr<DesktopHomePageState> state_;
  bool incomingOnly_ = false;
  bool outgoingOnly_ = false;
  QWidget* leftPane_ = nullptr;
  QWidget* content_ = nullptr;
  ConnectionPage* connectionPage_ = nullptr;
  QLineEdit* idText_ = nullptr;
  QLineEdit* passwordText_ = nullptr;
  AnimatedRotationWidget* refreshButton_ = nullptr;
  QWidget* editButton_ = nullptr;
  QVBoxLayout* cardSlot_ = nullptr;
  QWidget* helpCard_ = nullptr;
  // The update URL the shown card was chosen with.
  QString cardsUpdateUrl_;
  RemoteBlock* remoteBlock_ = nullptr;
};

}  // namespace marovane::ui
