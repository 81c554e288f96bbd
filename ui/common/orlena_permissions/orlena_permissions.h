#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "base/ui_clock.h"

class QLabel;
class QPushButton;

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class PeriodicTimer;
class WindowContext;

// One macOS privacy permission that remote assistance needs.
struct OrlenaPermission {
  QString title;
  QString description;
  // Whether it is granted now (the core's query without the system's prompt).
  std::function<bool()> isGranted;
  // Asks the system for it (the query with the prompt) and opens its pane of System Settings.
  std::function<void()> request;
};

// The address of a pane of System Settings' privacy section.
inline const QString kPrivacyPaneUrl = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?");

// Screen recording, accessibility and input monitoring, always in this order; a pane is opened
// through `launchUrl`.
std::vector<OrlenaPermission> orlenaPermissions(bridge::MarovaneImpl& bridge, std::function<void(const QString&)> launchUrl);

// The assistant's body: the title, the rows with their state and the note, and the two buttons
// that the dialog shows below it, out of its scrolled area. Each missing permission is asked for
// once by itself, in row order, the next one only once the earlier ones are granted; every
// second the rows are asked again. "Permitir" asks again at any time.
class OrlenaPermissionsDialog : public QWidget {
  Q_OBJECT
 public:
  // `close` closes the dialog; both buttons run it.
  OrlenaPermissionsDialog(std::vector<OrlenaPermission> permissions, UiClock clock, std::function<void()> close,
                          QWidget* parent = nullptr);
  ~OrlenaPermissionsDialog() override;

  const std::vector<bool>& granted() const { return granted_; }
  const std::set<int>& requested() const { return requested_; }
  QPushButton* laterButton() const { return later_; }
  QPushButton* continueButton() const { return continue_; }

 private:
  struct Row {
    QLabel* state = nullptr;
    QLabel* check = nullptr;
    QPushButton* allow = nullptr;
  };
  std::vector<bool> askGranted() const;
  void recheck();
  void requestNext();
  void request(int index);
  void refresh();

  std::vector<OrlenaPermission> permissions_;
  std::vector<bool> granted_;
  std::set<int> requested_;
  std::vector<Row> rows_;
  QPushButton* later_ = nullptr;
  QPushButton* continue_ = nullptr;
  std::unique_ptr<PeriodicTimer> recheckTimer_;
};

// Shows the assistant in an incoming-only build while a permission is missing: brings the window
// to the front and completes once the dialog closed (at once when nothing is shown).
QCoro::Task<void> showOrlenaPermissions(WindowContext& context);

// The assistant for an accepted connection: unless it is open in this window already, and while
// `stillWanted` answers true in an incoming-only build, shows it and completes once it closed.
QCoro::Task<void> showOrlenaConnectionPermissions(WindowContext& context, std::function<bool()> stillWanted);

}  // namespace marovane::ui
