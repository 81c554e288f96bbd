#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "models/server_model/client.h"

namespace marovane::ui {

// Colours of the connection-manager window.
inline const QColor kCmAccent{0x00, 0x74, 0x59};
inline const QColor kCmGreen{0x4C, 0xAF, 0x50};
inline const QColor kCmRed{0xE5, 0x39, 0x35};
inline const QColor kCmPurple{0x8E, 0x24, 0xAA};
inline const QColor kCmGrey{0x9E, 0x9E, 0x9E};
inline const QColor kCmDarkGrey{0x61, 0x61, 0x61};

// The width of the card column, and of the side page to its left, for the width a tab page has.
struct CmPageWidths {
  int cards = 300;
  // 0: no side page.
  int sidePage = 0;
};
CmPageWidths cmPageWidths(int available);

// The buttons under a client's card.
enum class CmButton {
  acceptAndElevate,
  accept,
  cancel,
  audioInput,
  stopVoiceCall,
  acceptVoiceCall,
  dismissVoiceCall,
  switchSides,
  elevate,
  disconnect,
  close,
};

// What the buttons depend on besides the client.
struct CmPanelFacts {
  bool canElevate = false;
  bool showElevation = false;
  // The built-in option "hide-elevate-button-in-accept-window" is "Y".
  bool hideElevateButton = false;
  QString approveMode;
  bool audioDisabled = false;
};

// The set the client's state chooses, in order: a login request's, a disconnected client's, or
// a connected client's.
std::vector<CmButton> cmControlButtons(const Client& client, const CmPanelFacts& facts);

// One tile of the permission board.
struct PrivilegeTile {
  // The permission's name with the core, which is also the client's field.
  QString permission;
  QString label;
  // The tile's picture among the window's assets.
  QString icon;
};

// Whether a client's card shows the permission board.
bool showsPrivilegeBoard(const Client& client);
// The tiles of the board: a camera client's audio and recording, every other client's keyboard,
// clipboard, audio, file, restart, recording and privacy mode (when supported); audio only
// while the build allows it.
std::vector<PrivilegeTile> privilegeTiles(ClientType type, bool audioDisabled, bool privacyModeSupported);

using Translate = std::function<QString(const QString&)>;
// "Terminal", "Transfer file", "View camera" or "Port Forward: TARGET"; "" for a desktop.
QString cmKindLine(const Client& client, const Translate& translate);
// "Request access to your device...", "Connected" or "Disconnected".
QString cmStatusLine(const Client& client, const Translate& translate);

}  // namespace marovane::ui
