#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

#include "common/translate/translate.h"
#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"

class QLabel;
class QPushButton;

namespace marovane::ui {

class DesktopTabController;
class WindowContext;

// The banner at the top of a terminal window that stays until it is closed: the clipboard tip
// with a negative and a positive button ("Decline" and "Enable" while the user's first decision
// is awaited, else "Dismiss" and "Copy to clipboard"), enabled while the notice can act.
class TerminalClipboardNoticeBanner : public QFrame {
  Q_OBJECT
 public:
  TerminalClipboardNoticeBanner(TerminalClipboardNoticeCoordinator& coordinator, const Translator& translate,
                                bool needsConsent, QWidget* parent);

  QPushButton* negativeButton() const { return negative_; }
  QPushButton* positiveButton() const { return positive_; }

 Q_SIGNALS:
  void negativeClicked();
  void positiveClicked();

 private:
  void refresh();

  QPointer<TerminalClipboardNoticeCoordinator> coordinator_;
  QPushButton* negative_ = nullptr;
  QPushButton* positive_ = nullptr;
};

// A terminal window's answers to clipboard writes its tabs could not make by themselves: whether
// a tab may ask the user at all, the one notice of the window and its buttons, and the checks
// that a held write may still go to the clipboard.
class TerminalClipboardNotices : public QObject {
  Q_OBJECT
 public:
  TerminalClipboardNotices(WindowContext& context, DesktopTabController& tabs, QWidget& host);
  ~TerminalClipboardNotices() override;

  TerminalClipboardNoticeCoordinator& coordinator() { return coordinator_; }
  TerminalClipboardNoticeBanner* banner() const { return banner_; }

  // The option can be changed here (settings not disabled, the option not fixed), or allows writes.
  bool canHandleWriteRequest();
  // The tab's session still runs with the clipboard allowed and the tab and its terminal are there.
  bool canWrite(const TerminalClipboardSource& source);
  void onWriteBlocked(const TerminalClipboardSource& source, const QString& payload);
  void onWriteSucceeded(const TerminalClipboardSource& source);
  void onTabRemoved(const QString& tabKey);
  // Every tab closes or the window goes: the notice goes without a word.
  void clearAll();

  void onPositiveAction();
  void onNegativeAction();

 private:
  QString optionValue();
  void show(const TerminalClipboardNoticeRequest& request);
  void close();
  void onBannerClosed();
  QCoro::Task<void> completeWrite(TerminalClipboardNoticeRequest request);
  QCoro::Task<void> declineWrite();
  void placeBanner();
  bool eventFilter(QObject* watched, QEvent* event) override;

  WindowContext& context_;
  QPointer<DesktopTabController> tabs_;
  QPointer<QWidget> host_;
  TerminalClipboardNoticeCoordinator coordinator_;
  // The visible banner; closing it is what the window keeps to close the notice.
  QPointer<TerminalClipboardNoticeBanner> banner_;
};

}  // namespace marovane::ui
