#pragma once

#include <QPushButton>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

#include "generated_bridge/session_id.h"

class QWidget;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {
class CustomAlertDialog;
}

namespace marovane::ui::testing {

// The stand-in core's configuration (its form: libmarovane/src/behaviours/test_configuration.h),
// written into `folder`; the core restarts to read it.
void useStandinConfiguration(const QString& folder, const nlohmann::ordered_json& configuration);
// Its synthetic peer for the sessions started from now on (the "peer" member alone).
void useStandinPeer(const QString& folder, const nlohmann::ordered_json& peer);

// The dialogs shown over a widget, oldest first.
std::vector<CustomAlertDialog*> shownDialogs(const QWidget& overlay);
// The enabled, visible button with that label in the newest dialog that has one; null when none.
QPushButton* dialogButtonNamed(const QWidget& overlay, const QString& label);
// Presses it; false when there is none.
bool pressDialogButton(const QWidget& overlay, const QString& label);
// The labels of the newest dialog's buttons, in their order.
QStringList newestDialogButtons(const QWidget& overlay);

// Makes the session ask for a note when its connection ends: asking is on and the session has an
// audit GUID. The peer must name an audit server ("audit_server" of useStandinPeer).
void askForNoteAtEnd(bridge::MarovaneImpl& bridge, const bridge::SessionId& sessionId,
                     const QString& guid = QStringLiteral("guid-1"));

}  // namespace marovane::ui::testing
