#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "common/translate/translate.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class ChatModel;
class CmFileModel;
class FFI;
class ServerModel;
class WindowContext;

// What every part of the connection-manager window works with: the window, its server model
// (the clients and their tabs) and its global session container (the chat and the file log).
class CmEnv : public std::enable_shared_from_this<CmEnv> {
 public:
  // The permission assistant an accepted desktop connection offers (see
  // showOrlenaConnectionPermissions).
  using PermissionsPrompt = std::function<QCoro::Task<void>(WindowContext&, std::function<bool()> stillWanted)>;

  CmEnv(WindowContext& context, ServerModel& server, std::shared_ptr<FFI> global);

  WindowContext& context() const { return context_; }
  ServerModel& server() const { return server_; }
  bridge::MarovaneImpl& bridge() const;
  UiClock clock() const;
  QString tr(const QString& text) const { return translator_.translate(text); }
  const Translator& translator() const { return translator_; }
  // None once the window's global container is gone.
  std::shared_ptr<FFI> global() const { return global_.lock(); }
  ChatModel* chat() const;
  CmFileModel* cmFiles() const;

  // Runs the action through the click check for the client, unless the environment went
  // meanwhile. The action runs up to 120 ms later, when the widget that asked may have been made
  // again: it captures values, not the widget.
  void guarded(int clientId, std::function<void()> action) const;

  PermissionsPrompt permissionsPrompt;
  // While the remote side may not operate the window, the cards never take the keyboard focus.
  bool cardsTakeFocus = true;

 private:
  WindowContext& context_;
  ServerModel& server_;
  std::weak_ptr<FFI> global_;
  Translator translator_;
};

}  // namespace marovane::ui
