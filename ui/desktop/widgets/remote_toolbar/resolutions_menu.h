#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "desktop/widgets/menu/menu_entry_base.h"
#include "models/peer_info/peer_display.h"

namespace marovane::ui {

class FFI;
class ScreenAdjustor;

// One entry of the "Resolution" submenu as the session's state makes it.
struct ResolutionEntry {
  enum class Kind { original, fitLocal, custom, divider, resolution };
  Kind kind = Kind::resolution;
  QString label{};
  QString value{};  // the radio value ("custom" or "<w>x<h>"); empty for the plain entries
  bool selected = false;
};

// The "Resolution" submenu of the display menu: the peer's resolutions for the shown display, its
// original resolution, this machine's main display (fit local) and, for a virtual display, a
// typed width and height. A change asks the peer, and 3 s later fits the window to the new size
// when the peer has taken it.
class ResolutionsMenu : public QObject {
  Q_OBJECT
 public:
  static constexpr int kInputWidth = 42;
  static constexpr int kInputMaxLength = 4;

  ResolutionsMenu(QString peerId, std::weak_ptr<FFI> session, std::weak_ptr<ScreenAdjustor> adjustor,
                  QObject* parent = nullptr);

  // Whether the submenu is offered at all.
  bool isShown() const;
  // The entries of the submenu (recomputing the group value); none when it is not offered.
  std::vector<ResolutionEntry> entries();
  // The submenu as a menu entry, or nothing.
  MenuEntries build();

  const QString& groupValue() const { return groupValue_; }
  std::optional<QRect> scaledRect() const;
  const std::optional<Resolution>& localResolution() const { return localResolution_; }
  std::optional<Resolution> getBestFitResolution() const;
  bool isRemoteResolutionFitLocal() const;

  // The texts of the custom width and height inputs.
  QString customWidth;
  QString customHeight;

  QCoro::Task<void> onChanged(std::optional<QString> value);
  QCoro::Task<void> changeResolution(int width, int height);
  // Reads this machine's main display size (the window's screen on Wayland).
  QCoro::Task<void> loadLocalResolution();

 Q_SIGNALS:
  // The local resolution arrived where the menu must be drawn again to show it.
  void rebuildRequested();

 private:
  void setGroupValue();
  int currentDisplay() const;

  QString peerId_;
  std::weak_ptr<FFI> session_;
  std::weak_ptr<ScreenAdjustor> adjustor_;
  QString groupValue_;
  std::optional<Resolution> localResolution_;
  bool inputsMade_ = false;
};

}  // namespace marovane::ui
