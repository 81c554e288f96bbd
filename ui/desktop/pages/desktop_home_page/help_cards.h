#pragma once

#include <QString>
#include <functional>

namespace marovane::ui {

class FFI;

// Which card is due under the password board; the first row whose condition holds wins.
enum class HelpCardKind { none, update, coreError, screenRecording, accessibility, inputMonitoring, installDaemon, quit };

// What the card table reads, asked of the core each time the cards are built.
struct HelpCardFacts {
  bool customClient = false;
  bool outgoingOnly = false;
  bool incomingOnly = false;
  QString updateUrl;
  bool updateCardClosed = false;
  QString uriPrefix;
  QString coreErrorText;
  bool canScreenRecording = true;
  bool processTrusted = true;
  bool canInputMonitoring = true;
  bool serviceStopped = false;
  bool installed = false;
  bool installedDaemon = false;
};

HelpCardKind dueHelpCard(const HelpCardFacts& facts);

// A drawn card: title, content, button, and the extras.
struct HelpCard {
  QString title{};
  QString content{};
  QString button{};
  bool closeButton = false;
  QString help{};
  QString link{};
};

// Whether a card is drawn: "hide-help-cards" "Y" hides every card but the service-install one.
bool helpCardShown(const HelpCard& card, const QString& hideHelpCards);

}  // namespace marovane::ui
