#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace marovane::ui {

// Asks the user for a folder, starting in `initialFolder`; the answer (none when cancelled) comes
// later on the UI thread, never from a nested event loop.
class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  virtual void choose(QWidget* parent, const QString& initialFolder, std::function<void(std::optional<QString> folder)> done) = 0;
};

// The system's folder picker (Qt's file dialog for folders), opened window-modal over the parent's
// window and answered through its signals.
std::shared_ptr<FolderChooser> systemFolderChooser();

// The chooser's answer as an awaitable: the folder, or none when the user cancelled.
QCoro::Task<std::optional<QString>> chooseFolder(std::shared_ptr<FolderChooser> chooser, QWidget* parent,
                                                 QString initialFolder);

}  // namespace marovane::ui
