#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace marovane::ui {

// One tab of a desktop window; not changed after it was added.
struct TabInfo {
  // Unique within one controller: a peer ID, "Home", "Settings", a client id as text.
  QString key;
  // Shown on the tab; in the main window a translation key.
  QString label;
  std::optional<QIcon> selectedIcon;
  std::optional<QIcon> unselectedIcon;
  // Offers a close button while the pointer is over the tab.
  bool closable = true;
  // Runs when the close button is pressed; without one the controller removes the tab.
  std::function<void()> onCloseButton;
  // Runs after the tab was selected by a tap.
  std::function<void()> onTap;
  // Shown while the tab is selected; owned by the window's page view.
  QPointer<QWidget> page;

  // A tab shows an icon only when it has both.
  bool showsIcon() const { return selectedIcon.has_value() && unselectedIcon.has_value(); }
};

// A page that shows one display of a remote session: a remote-desktop page, or a camera page.
class SessionDisplayPage {
 public:
  virtual ~SessionDisplayPage() = default;
  virtual bool isCameraPage() const = 0;
  // The display the page's session shows now (-1 for all displays).
  virtual int currentDisplay() const = 0;
};

}  // namespace marovane::ui
