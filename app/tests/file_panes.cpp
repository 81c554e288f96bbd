#include "file_panes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QScreen>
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

void printPane(const char* side, FileManagerView& view) {
  qInfo("pane %s: %s", side, qPrintable(view.controller().directory().path));
  const FilePaneListModel& model = view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex at = model.index(row);
    qInfo("row %s: %s | %s | %s", side, qPrintable(model.entryAt(row)->name),
          qPrintable(at.data(FilePaneListModel::ModifiedRole).toString().trimmed()),
          qPrintable(at.data(FilePaneListModel::SizeRole).toString()));
  }
}

void renderAndPrint(FileManagerPage* page, const QString& dir) {
  saveScreenAndWindows(dir);
  printPane("local", page->localView());
  printPane("remote", page->remoteView());
  const auto translate = page->ffi()->dialogManager().services().translate;
  for (const JobProgress& job : page->jobController().jobTable()) {
    qInfo("job: %s | %s", qPrintable(job.jobName), qPrintable(job.getStatus(translate)));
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

void saveScreenAndWindows(const QString& dir) {
  QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/launch_screen.png"));
  int n = 0;
  for (QWidget* shown : QApplication::topLevelWidgets()) {
    if (!shown->isVisible()) continue;
    shown->grab().save(dir + QStringLiteral("/launch_window_%1.png").arg(++n));
    qInfo("shown: %s", qPrintable(shown->windowTitle()));
  }
}

void showFilePanes(QObject* app, FilePanesRequest request, std::function<void(int)> done) {
  auto ticks = std::make_shared<int>(0);
  auto sent = std::make_shared<bool>(false);
  auto* timer = new QTimer(app);
  QObject::connect(timer, &QTimer::timeout, app, [app, request, done, ticks, sent, timer] {
    ++*ticks;
    FileManagerPage* page = firstPage(app);
    if (!*sent) {
      if (!panesShown(page)) {
        if (*ticks < kPaneTicks) return;
        timer->stop();
        qWarning("the panes did not show their listings");
        if (page != nullptr) renderAndPrint(page, request.dir);
        done(1);
        return;
      }
      if (request.send.isEmpty()) {
        timer->stop();
        renderAndPrint(page, request.dir);
        done(0);
        return;
      }
      if (!pressRow(page->localView(), request.send)) {
        timer->stop();
        qWarning("no entry %s in this computer's pane", qPrintable(request.send));
        renderAndPrint(page, request.dir);
        done(1);
        return;
      }
      page->localView().headTools().transferButton()->click();
      *sent = true;
      *ticks = 0;
      return;
    }
    const bool ended = jobsEnded(page);
    if (!ended && *ticks < kSendTicks) return;
    timer->stop();
    renderAndPrint(page, request.dir);
    done(ended ? 0 : 1);
  });
  timer->start(kTickMs);
}
