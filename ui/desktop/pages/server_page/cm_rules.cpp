#include "desktop/pages/server_page/cm_rules.h"

#include <QStringList>

namespace marovane::ui {

namespace {

constexpr int kCardWidth = 300;
constexpr int kWideWindow = 700;
constexpr int kMaxShrink = 50;

}  // namespace

CmPageWidths cmPageWidths(int available) {
  // Within 50 px of the narrow or the wide window the cards give up what is missing.
  int shrink = available > kCardWidth ? kWideWindow - available : kCardWidth - available;
  if (shrink < 0 || shrink > kMaxShrink) shrink = 0;
  CmPageWidths widths;
  widths.cards = kCardWidth - shrink;
  widths.sidePage = available > kCardWidth ? available - widths.cards : 0;
  return widths;
}

std::vector<CmButton> cmControlButtons(const Client& client, const CmPanelFacts& facts) {
  std::vector<CmButton> buttons;
  const bool remote = client.type() == ClientType::remote;
  const bool elevation = facts.canElevate && facts.showElevation && remote;
  if (!client.authorized) {
    const bool byPassword = facts.approveMode == QLatin1String("password");
    if (elevation && !facts.hideElevateButton && !byPassword) buttons.push_back(CmButton::acceptAndElevate);
    if (!byPassword) buttons.push_back(CmButton::accept);
    buttons.push_back(CmButton::cancel);
    return buttons;
  }
  if (client.disconnected) return {CmButton::close};
  if (client.inVoiceCall && !facts.audioDisabled) {
    buttons.push_back(CmButton::audioInput);
    buttons.push_back(CmButton::stopVoiceCall);
  }
  if (client.incomingVoiceCall && !facts.audioDisabled) {
    buttons.push_back(CmButton::acceptVoiceCall);
    buttons.push_back(CmButton::dismissVoiceCall);
  }
  if (client.fromSwitch) buttons.push_back(CmButton::switchSides);
  if (elevation) buttons.push_back(CmButton::elevate);
  buttons.push_back(CmButton::disconnect);
  return buttons;
}

bool showsPrivilegeBoard(const Client& client) {
  const ClientType type = client.type();
  if (type == ClientType::file || type == ClientType::portForward || type == ClientType::terminal) return false;
  return !client.disconnected;
}

std::vector<PrivilegeTile> privilegeTiles(ClientType type, bool audioDisabled, bool privacyModeSupported) {
  const PrivilegeTile keyboard{QStringLiteral("keyboard"), QStringLiteral("Enable keyboard/mouse"),
                               QStringLiteral("assets/cm_keyboard.svg")};
  const PrivilegeTile clipboard{QStringLiteral("clipboard"), QStringLiteral("Enable clipboard"),
                                QStringLiteral("assets/cm_clipboard.svg")};
  const PrivilegeTile audio{QStringLiteral("audio"), QStringLiteral("Enable audio"), QStringLiteral("assets/cm_audio.svg")};
  const PrivilegeTile file{QStringLiteral("file"), QStringLiteral("Enable file copy and paste"),
                           QStringLiteral("assets/cm_file.svg")};
  const PrivilegeTile restart{QStringLiteral("restart"), QStringLiteral("Enable remote restart"),
                              QStringLiteral("assets/cm_restart.svg")};
  const PrivilegeTile recording{QStringLiteral("recording"), QStringLiteral("Enable recording session"),
                                QStringLiteral("assets/cm_recording.svg")};
  const PrivilegeTile privacy{QStringLiteral("privacy_mode"), QStringLiteral("Enable privacy mode"),
                              QStringLiteral("assets/cm_privacy.svg")};
  std::vector<PrivilegeTile> tiles;
  if (type == ClientType::camera) {
    if (!audioDisabled) tiles.push_back(audio);
    tiles.push_back(recording);
    return tiles;
  }
  tiles = {keyboard, clipboard};
  if (!audioDisabled) tiles.push_back(audio);
  tiles.insert(tiles.end(), {file, restart, recording});
  if (privacyModeSupported) tiles.push_back(privacy);
  return tiles;
}

QString cmKindLine(const Client& client, const Translate& translate) {
  QStringList lines;
  switch (client.type()) {
    case ClientType::terminal:
      lines << translate(QStringLiteral("Terminal"));
      break;
    case ClientType::file:
      lines << translate(QStringLiteral("Transfer file"));
      break;
    case ClientType::camera:
      lines << translate(QStringLiteral("View camera"));
      break;
    case ClientType::portForward:
    case ClientType::remote:
      break;
  }
  if (!client.portForward.isEmpty()) {
    lines << translate(QStringLiteral("Port Forward")) + QStringLiteral(": ") + client.portForward;
  }
  return lines.join(u'\n');
}

QString cmStatusLine(const Client& client, const Translate& translate) {
  if (!client.authorized) return translate(QStringLiteral("Request access to your device")) + QStringLiteral("...");
  return translate(client.disconnected ? QStringLiteral("Disconnected") : QStringLiteral("Connected"));
}

}  // namespace marovane::ui
