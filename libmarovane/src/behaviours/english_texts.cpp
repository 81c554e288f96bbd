#include "behaviours/english_texts.h"

namespace marovane::standin {

const std::map<std::string, std::string>& englishTexts() {
  static const std::map<std::string, std::string> texts{
      {"#{} monitor", "Monitor {}"},
      {"ScrollAuto", "Scroll automatically"},
      {"ScrollEdge", "Scroll at the edges"},
      {"Scrollbar", "Scroll bars"},
      {"display_is_plugged_out_msg", "The display you were viewing was unplugged. The primary display is shown instead."},
      {"dont-show-again-tip", "Don't show this again"},
      {"invalid_http", "The address must start with http:// or https://"},
      {"network_error_tip", "Check your network connection, then try again."},
      {"print-incoming-job-confirm-tip", "The remote device sent a print job. Do you want to print it here?"},
      {"rel-mouse-exit-{}-tip", "Press {} to leave relative mouse mode"},
      {"rel-mouse-lock-failed-tip", "The pointer could not be locked, so relative mouse mode stays off"},
      {"rel-mouse-not-ready-tip", "Relative mouse mode is not ready yet. Try again in a moment."},
      {"rel-mouse-not-supported-peer-tip", "The remote device does not support relative mouse mode"},
      {"rel-mouse-permission-lost-tip", "Relative mouse mode ended because keyboard control was taken away"},
      {"relay_hint_tip", "If a direct connection is not possible, try connecting through a relay server."},
      {"remember-wayland-keyboard-choice-tip", "Remember my choice for this device"},
      {"resolution_custom_tip", "Custom resolution"},
      {"resolution_fit_local_tip", "Fit the local screen"},
      {"resolution_original_tip", "Original resolution"},
      {"save-settings-tip", "Save these settings"},
      {"screenshot-action-tip", "The screenshot is ready. Save it to a file or copy it to the clipboard?"},
      {"screenshot-merged-screen-not-supported-tip",
       "A screenshot of all displays at once is not supported. Show a single display first."},
      {"swap-left-right-mouse", "Swap left and right mouse buttons"},
      {"use-the-default-printer-tip", "Use the default printer"},
      {"use-the-selected-printer-tip", "Use the selected printer"},
      {"wayland-keyboard-input-consent-tip",
       "The remote device runs a Wayland desktop, which may refuse simulated keys until they are allowed there. Send "
       "keyboard input anyway?"},
      {"wayland-keyboard-input-disabled-tip", "Keyboard input is off for this Wayland desktop"},
      {"wayland-keyboard-input-reset-choice-tip", "Ask again about Wayland keyboard input"},
  };
  return texts;
}

}  // namespace marovane::standin
