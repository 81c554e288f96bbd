#include "dialog_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/widgets/custom_alert_dialog.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

void useStandinConfiguration(const QString& folder, const nlohmann::ordered_json& configuration) {
  const QString path = QDir(folder).filePath(QStringLiteral("standin.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray::fromStdString(configuration.dump()));
  file.close();
  qputenv("MAROVANE_STANDIN_CONFIG", path.toUtf8());
  mvtest_restart_core();
}

void useStandinPeer(const QString& folder, const nlohmann::ordered_json& peer) {
  useStandinConfiguration(folder, nlohmann::ordered_json{{"peer", peer}});
}

std::vector<CustomAlertDialog*> shownDialogs(const QWidget& overlay) {
  std::vector<CustomAlertDialog*> shown;
  for (auto* dialog : overlay.findChildren<CustomAlertDialog*>()) {
    if (dialog->isVisibleTo(&overlay) && dialog->parentWidget() != nullptr && dialog->parentWidget()->isVisibleTo(&overlay)) {
      shown.push_back(dialog);
    }
  }
  return shown;
}

QPushButton* dialogButtonNamed(const QWidget& overlay, const QString& label) {
  const auto dialogs = shownDialogs(overlay);
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    for (auto* button : (*it)->findChildren<QPushButton*>()) {
      if (button->text() == label && button->isVisibleTo(*it)) return button;
    }
  }
  return nullptr;
}

bool pressDialogButton(const QWidget& overlay, const QString& label) {
  QPushButton* button = dialogButtonNamed(overlay, label);
  if (button == nullptr || !button->isEnabled()) return false;
  button->click();
  return true;
}

QStringList newestDialogButtons(const QWidget& overlay) {
  const auto dialogs = shownDialogs(overlay);
  QStringList labels;
  if (dialogs.empty()) return labels;
  for (QWidget* action : dialogs.back()->actions()) {
    if (auto* button = qobject_cast<QPushButton*>(action)) labels << button->text();
  }
  return labels;
}

void askForNoteAtEnd(bridge::MarovaneImpl& bridge, const bridge::SessionId& sessionId, const QString& guid) {
  auto asking = settle(bridge.mainSetLocalOption(QStringLiteral("allow-ask-for-note"), QStringLiteral("Y")));
  auto recorded = settle(bridge.sessionSetAuditGuid(sessionId, guid));
  ASSERT_TRUE(pumpUntil([&] { return asking->done && recorded->done; }));
}

}  // namespace marovane::ui::testing
