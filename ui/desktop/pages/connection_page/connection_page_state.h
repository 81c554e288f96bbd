#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "base/observable_values.h"
#include "common/formatter/text_editing_controller.h"
#include "common/widgets/autocomplete/all_peers_loader.h"
#include "models/peer_model/peer.h"
#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

class Peers;
class WindowContext;

// The connection page's life: the remote-ID field's controllers (registered where `connect`
// writes the ID being connected to), its focus, the peers loader of the suggestions, and the
// main window's events. Made with the page, ended by `dispose`.
class ConnectionPageState : public QObject {
  Q_OBJECT
 public:
  // `rebuild` redraws the page after a change.
  ConnectionPageState(WindowContext& context, Peers& recent, Peers& discovered, std::function<void()> rebuild,
                      QObject* parent = nullptr);
  ~ConnectionPageState() override;

  void initState();
  void dispose();
  // The ID field gained or lost the keyboard focus.
  void onFocusChanged(bool focused);
  // The window events: "minimize", "maximize", "restore" (any other name does nothing).
  void onWindowEvent(const QString& name);
  // One event of the main window, as its listener hears it: handed to the callbacks above.
  void onWindowEvent(WindowEvent event);
  void onWindowEnterFullScreen();
  void onWindowLeaveFullScreen();
  void onWindowClose();

  bool windowMinimized = false;
  IDTextEditingController& idController() { return *idController_; }
  ObservableFlag& idFieldFocused() { return *idFieldFocused_; }
  TextEditingController& autocompleteFieldController() { return *autocompleteFieldController_; }
  AllPeersLoader& peersLoader() { return *peersLoader_; }
  QList<Peer> suggestions;
  ObservableFlag& connectMenuOpen() { return *connectMenuOpen_; }

 private:
  QCoro::Task<void> showLastRemoteId();
  void listenToWindow();

  WindowContext& context_;
  std::function<void()> rebuild_;
  std::unique_ptr<IDTextEditingController> idController_ = std::make_unique<IDTextEditingController>();
  std::unique_ptr<ObservableFlag> idFieldFocused_ = std::make_unique<ObservableFlag>(false);
  std::unique_ptr<TextEditingController> autocompleteFieldController_ = std::make_unique<TextEditingController>();
  std::unique_ptr<AllPeersLoader> peersLoader_;
  std::unique_ptr<ObservableFlag> connectMenuOpen_ = std::make_unique<ObservableFlag>(false);
  std::optional<int> windowListener_;
  bool started_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
