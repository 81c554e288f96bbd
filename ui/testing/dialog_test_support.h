#pragma once

#include <QByteArray>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/session_id.h"
#include "shell_test_support.h"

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

// Whether any file under HOME holds the text as it is.
bool storedInTheClear(const QByteArray& text);

// Dialogs shown over a widget of the test's own on the stand-in core, which may restart on a
// build configuration of the test's own; the next case meets the core's own configuration again.
class OverlayDialogsTest : public StandinTest {
 protected:
  explicit OverlayDialogsTest(QSize hostSize = {800, 700}) : hostSize_(hostSize) {}
  void SetUp() override;
  void TearDown() override;

  // Restarts the core on `json`, the text of its MAROVANE_STANDIN_CONFIG file.
  void configure(const std::string& json);
  // The view of the newest dialog; null when none is shown.
  QWidget* view() const;

  QWidget host;
  OverlayDialogManager dialogs{&host};
  QTemporaryDir config;

 private:
  QSize hostSize_;
  bool configured_ = false;
};

// Makes the session ask for a note when its connection ends: asking is on and the session has an
// audit GUID. The peer must name an audit server ("audit_server" of useStandinPeer).
void askForNoteAtEnd(bridge::MarovaneImpl& bridge, const bridge::SessionId& sessionId,
                     const QString& guid = QStringLiteral("guid-1"));

}  // namespace marovane::ui::testing
