#include "models/session_model/transfer_models.h"

#include "log/log.h"

namespace marovane::ui {

int TerminalModel::getTerminalIdFromEvt(const SessionEvent& event) {
  if (auto id = eventInt(event, "terminal_id")) return static_cast<int>(*id);
  vqx::log::get("App::terminal")->debug("terminal_response without a usable terminal_id");
  return 0;
}

}  // namespace marovane::ui
