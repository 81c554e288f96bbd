#pragma once

#include "desktop/screen/session_tab_page.h"

namespace marovane::ui {

class FileManagerPage;

// The file-transfer window: one tab per peer (key and label the peer ID), each a file-transfer
// page with its own session. A repeated request for a peer selects its tab; a tab's close button
// asks for the end-of-connection note first; the window closes when its last tab went by itself.
class FileManagerTabPage final : public SessionTabPage {
  Q_OBJECT
 public:
  FileManagerTabPage(WindowContext& context, QJsonObject windowArguments, SessionTabPageHooks hooks = {},
                     QWidget* parent = nullptr);

  FileManagerPage* page(const QString& peerId) const;
  // With one tab its note is asked first; with two or more the user confirms closing them all
  // (unless "enable-confirm-closing-tabs" is "N"). True lets the window close.
  QCoro::Task<bool> onWindowCloseButton() override;
  // A tab's close button.
  QCoro::Task<void> onTabCloseButton(QString peerId);

 private:
  void addSession(const QJsonObject& arguments);
  void onSelected(const QString& peerId);
  void onRemoveId();
  QCoro::Task<bool> closeNoteCancelled(QString peerId);
  QCoro::Task<void> onNewFileTransfer(SessionRequest request);
};

}  // namespace marovane::ui
