#include "models/session_model/save_file_chooser.h"

#include <QFileDialog>

namespace marovane::ui {

namespace {

class QtSaveFileChooser : public SaveFileChooser {
 public:
  void choose(QWidget* parent, const QString& title, const QString& suggestedName, const QString& extension,
              std::function<void(std::optional<QString> path)> done) override {
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title, QString(),
                                   QStringLiteral("*.") + extension);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(extension);
    dialog->selectFile(suggestedName);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
      *answered = true;
      done(path);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
      if (!*answered) done(std::nullopt);
      *answered = true;
    });
    dialog->open();
  }
};

}  // namespace

std::shared_ptr<SaveFileChooser> qtSaveFileChooser() { return std::make_shared<QtSaveFileChooser>(); }

}  // namespace marovane::ui
