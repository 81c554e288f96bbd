#include "common/widgets/folder_chooser.h"

#include <QFileDialog>
#include <coroutine>

namespace marovane::ui {

namespace {

class SystemFolderChooser : public FolderChooser {
 public:
  void choose(QWidget* parent, const QString& initialFolder, std::function<void(std::optional<QString>)> done) override {
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, QString(), initialFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& folder) {
      *answered = true;
      done(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
      if (!*answered) done(std::nullopt);
      *answered = true;
    });
    dialog->open();
  }
};

// One answer, and the coroutine that waits for it; a frame destroyed while waiting is never
// resumed.
struct Answer {
  bool given = false;
  std::optional<QString> folder;
  std::coroutine_handle<> waiter;
};

struct AnswerAwaiter {
  std::shared_ptr<Answer> answer;
  bool await_ready() const noexcept { return answer->given; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { answer->waiter = handle; }
  void await_resume() const noexcept {}
  ~AnswerAwaiter() {
    if (answer) answer->waiter = nullptr;
  }
};

}  // namespace

std::shared_ptr<FolderChooser> systemFolderChooser() { return std::make_shared<SystemFolderChooser>(); }

QCoro::Task<std::optional<QString>> chooseFolder(std::shared_ptr<FolderChooser> chooser, QWidget* parent,
                                                 QString initialFolder) {
  auto answer = std::make_shared<Answer>();
  chooser->choose(parent, initialFolder, [weak = std::weak_ptr<Answer>(answer)](std::optional<QString> folder) {
    auto state = weak.lock();
    if (!state || state->given) return;
    state->given = true;
    state->folder = std::move(folder);
    if (auto waiter = std::exchange(state->waiter, nullptr)) waiter.resume();
  });
  // A named awaiter: a temporary with a destructor inside a co_await trips the compiler.
  AnswerAwaiter given{answer};
  co_await given;
  co_return std::move(answer->folder);
}

}  // namespace marovane::ui
