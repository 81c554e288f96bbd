#include "desktop/pages/desktop_home_page/help_cards.h"

namespace marovane::ui {

HelpCardKind dueHelpCard(const HelpCardFacts& f) {
  if (!f.customClient && !f.updateUrl.isEmpty() && !f.updateCardClosed && f.uriPrefix.contains(QLatin1String("marovane"))) {
    return HelpCardKind::update;
  }
  if (!f.coreErrorText.isEmpty()) return HelpCardKind::coreError;
  if (!f.outgoingOnly && !f.canScreenRecording) return HelpCardKind::screenRecording;
  if (!f.outgoingOnly && !f.processTrusted) return HelpCardKind::accessibility;
  if (!f.canInputMonitoring) return HelpCardKind::inputMonitoring;
  if (!f.outgoingOnly && !f.serviceStopped && f.installed && !f.installedDaemon) return HelpCardKind::installDaemon;
  if (f.incomingOnly) return HelpCardKind::quit;
  return HelpCardKind::none;
}

bool helpCardShown(const HelpCard& card, const QString& hideHelpCards) {
  return hideHelpCards != QLatin1String("Y") || card.content == QLatin1String("install_daemon_tip");
}

}  // namespace marovane::ui
