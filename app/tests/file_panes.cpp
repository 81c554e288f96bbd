#include "file_panes.h"

#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/pages/file_manager_page/file_list_model.h"
#include "desktop/pages/file_manager_page/file_manager_page.h"
#include "desktop/pages/file_manager_page/file_manager_view.h"
#include "desktop/pages/file_manager_page/head_tools.h"
#include "main/ui_window.h"
#include "models/file_model/file_controller.h"
#include "models/file_model/file_model.h"
#include "models/session_model/ffi.h"

using namespace marovane::ui;

namespace {

constexpr int kTickMs = 100;
constexpr int kPaneTicks = 100;  // 10 s for both listings
constexpr int kSendTicks = 600;  // 60 s for the transfers

FileManagerPage* firstPage(QObject* app) {
  for (UiWindow* window : app->findChildren<UiWindow*>()) {
    if (window->widget() == nullptr) continue;
    for (FileManagerPage* page : window->widget()->findChildren<FileManagerPage*>()) return page;
  }
  return nullptr;
}

bool panesShown(FileManagerPage* page) {
  return page != nullptr && !page->localView().controller().directory().path.isEmpty() &&
         !page->remoteView().controller().directory().path.isEmpty();
}

bool jobsEnded(FileManagerPage* page) {
  for (const JobProgress& job : page->jobController().jobTable()) {
    if (job.state == JobState::none || job.state == JobState::inProgress) return false;
  }
  return !page->jobController().jobTable().empty();
}

using Print = std::function<void(const QString&)>;

void printPane(const Print& print, const char* side, FileManagerView& view) {
  print(QStringLiteral("pane %1: %2").arg(QLatin1String(side), view.controller().directory().path));
  const FilePaneListModel& model = view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex at = model.index(row);
    print(QStringLiteral("row %1: %2 | %3 | %4")
              .arg(QLatin1String(side), model.entryAt(row)->name,
                   at.data(FilePaneListModel::ModifiedRole).toString().trimmed(),
                   at.data(FilePaneListModel::SizeRole).toString()));
  }
}

void printPanes(const Print& print, FileManagerPage* page) {
  printPane(print, "local", page->localView());
  printPane(print, "remote", page->remoteView());
  const auto translate = page->ffi()->dialogManager().services().translate;
  for (const JobProgress& job : page->jobController().jobTable()) {
    print(QStringLiteral("job: %1 | %2").arg(job.jobName, job.getStatus(translate)));
  }
}

// Presses the entry's row the way a pointer does.
bool pressRow(FileManagerView& view, const QString& name) {
  const FilePaneListModel& model = view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.entryAt(row)->name != name) continue;
    view.list()->scrollTo(model.index(row));
    view.onTap(model.entryAt(row), Qt::NoModifier);
    return true;
  }
  return false;
}

}  // namespace

void runFilePanesStep(QObject* app, QString send, Print print, std::function<void(int)> done) {
  auto ticks = std::make_shared<int>(0);
  auto sent = std::make_shared<bool>(false);
  auto* timer = new QTimer(app);
  auto finish = [timer, print, done](FileManagerPage* page, int exitCode) {
    timer->stop();
    timer->deleteLater();
    if (page != nullptr) printPanes(print, page);
    done(exitCode);
  };
  QObject::connect(timer, &QTimer::timeout, app, [app, send, print, finish, ticks, sent] {
    ++*ticks;
    FileManagerPage* page = firstPage(app);
    if (!*sent) {
      if (!panesShown(page)) {
        if (*ticks < kPaneTicks) return;
        print(QStringLiteral("error: the panes did not show their listings"));
        finish(page, 1);
        return;
      }
      if (send.isEmpty()) {
        finish(page, 0);
        return;
      }
      if (!pressRow(page->localView(), send)) {
        print(QStringLiteral("error: no entry %1 in this computer's pane").arg(send));
        finish(page, 1);
        return;
      }
      page->localView().headTools().transferButton()->click();
      *sent = true;
      *ticks = 0;
      return;
    }
    const bool ended = jobsEnded(page);
    if (!ended && *ticks < kSendTicks) return;
    if (!ended) print(QStringLiteral("error: the transfers did not end"));
    finish(page, ended ? 0 : 1);
  });
  timer->start(kTickMs);
}
