#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace marovane::ui {

// Asks the user for a file to save to, with a suggested name and the one extension allowed; the
// answer (none when cancelled) comes later on the UI thread, never from a nested event loop.
class SaveFileChooser {
 public:
  virtual ~SaveFileChooser() = default;
  virtual void choose(QWidget* parent, const QString& title, const QString& suggestedName, const QString& extension,
                      std::function<void(std::optional<QString> path)> done) = 0;
};

// Qt's own file dialog, opened window-modal.
std::shared_ptr<SaveFileChooser> qtSaveFileChooser();

}  // namespace marovane::ui
