#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <cstdint>

namespace marovane::ui {

class OverlayDialogManager;
class SessionDialogHost;

// The session's trackpad speed, checked and stored when the user submits it.
void trackpadSpeedDialog(std::shared_ptr<SessionDialogHost> session);
// The session's custom image quality and frame rate, each stored 1 s after it stops moving and
// both again when the dialog is closed with its button.
QCoro::Task<void> customImageQualityDialog(std::shared_ptr<SessionDialogHost> session, QString peerId);

struct RenameDialogOptions {
  // An error text for a name that cannot be taken, none when it can.
  std::function<std::optional<QString>(const QString& name)> validator{};
  std::function<void()> onCancel{};
};
// Asks for a new name, starting from the old one; `rename` gets the trimmed new name and is
// awaited while a bar shows the work, then the dialog closes.
void renameDialog(OverlayDialogManager& dialogs, const QString& oldName, std::function<QCoro::Task<void>(QString)> rename,
                  RenameDialogOptions options = {});

// A trackpad speed the dialog takes: a whole number from 10 to 1000.
std::optional<int> parseTrackpadSpeed(const QString& text);

// What the session's peer and its connection allow of the custom quality: the frame rate (from
// 1.2.0) and the quality range up to 2000 (from 1.2.2), neither over the public server unless
// the connection is direct.
struct CustomQualityOffer {
  bool showFps = true;
  bool moreQuality = true;
};
CustomQualityOffer customQualityOffer(bool publicServer, bool direct, bool olderThan120, bool olderThan122);
// The first stored quality, or 50 for none and for one outside 10 to the offered maximum.
double initialCustomQuality(const std::optional<QList<std::int32_t>>& stored, bool moreQuality);
// The stored frame rate, or 30 for none, a text that is no number and one outside 5 to 120.
double initialCustomFps(const std::optional<QString>& stored);

}  // namespace marovane::ui
