// file_transfer_probe: sends files between two folders of this machine through a file-transfer
// session with the stand-in's peer "probe", as a user would in the window, and prints every job
// row. Offscreen; overwrite questions are answered as told.
//
//   file_transfer_probe [--on-conflict overwrite|skip|cancel] [--for-all] [--vanish NAME]
//                       [--stop-after-bytes N] [--timeout SECONDS] send|receive FROM_DIR TO_DIR NAME...
//   file_transfer_probe [--timeout SECONDS] --resume
//
// "send" shows FROM_DIR in this computer's pane and TO_DIR in the peer's, "receive" the other
// way round. --vanish deletes FROM_DIR/NAME after the listing; --stop-after-bytes closes the
// session once a job reported N bytes (exit 3), leaving the job to a later --resume, which
// resumes the restored row and prints `resumed_from BYTES`. The peer is read from the stand-in
// configuration that MAROVANE_STANDIN_CONFIG names, if any ("transfer_rate" for a slow link);
// it is a "Linux" peer unless that says otherwise. Exit 0 when every row ended, 1 on a time-out,
// 2 on bad arguments.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "libmarovane_entry.h"
#include "models/file_model/file_dialogs.h"
#include "models/file_model/file_model.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace {

using namespace marovane::ui;
using Json = nlohmann::ordered_json;

const QString kPeer = QStringLiteral("probe");

struct Options {
  QString onConflict = QStringLiteral("skip");
  bool forAll = false;
  QString vanish;
  std::optional<std::int64_t> stopAfterBytes;
  int timeoutSeconds = 300;
  bool resume = false;
  bool send = true;
  QString from, to;
  QStringList names;
};

int usage() {
  std::fputs(
      "usage: file_transfer_probe [--on-conflict overwrite|skip|cancel] [--for-all] [--vanish NAME]\n"
      "                           [--stop-after-bytes N] [--timeout SECONDS] send|receive FROM_DIR TO_DIR NAME...\n"
      "       file_transfer_probe [--timeout SECONDS] --resume\n",
      stderr);
  return 2;
}

std::optional<Options> parse(QStringList args) {
  Options o;
  while (!args.isEmpty() && args.front().startsWith(QStringLiteral("--"))) {
    const QString flag = args.takeFirst();
    auto value = [&]() -> std::optional<QString> {
      if (args.isEmpty()) return std::nullopt;
      return args.takeFirst();
    };
    if (flag == QStringLiteral("--for-all")) {
      o.forAll = true;
    } else if (flag == QStringLiteral("--resume")) {
      o.resume = true;
    } else if (flag == QStringLiteral("--on-conflict")) {
      auto v = value();
      if (!v || !QStringList{QStringLiteral("overwrite"), QStringLiteral("skip"), QStringLiteral("cancel")}.contains(*v)) {
        return std::nullopt;
      }
      o.onConflict = *v;
    } else if (flag == QStringLiteral("--vanish")) {
      auto v = value();
      if (!v) return std::nullopt;
      o.vanish = *v;
    } else if (flag == QStringLiteral("--stop-after-bytes") || flag == QStringLiteral("--timeout")) {
      auto v = value();
      bool ok = false;
      const qlonglong n = v ? v->toLongLong(&ok) : 0;
      if (!ok || n <= 0) return std::nullopt;
      if (flag == QStringLiteral("--timeout")) {
        o.timeoutSeconds = static_cast<int>(n);
      } else {
        o.stopAfterBytes = n;
      }
    } else {
      return std::nullopt;
    }
  }
  if (o.resume) return args.isEmpty() ? std::optional<Options>(o) : std::nullopt;
  if (args.size() < 4) return std::nullopt;
  const QString mode = args.takeFirst();
  if (mode != QStringLiteral("send") && mode != QStringLiteral("receive")) return std::nullopt;
  o.send = mode == QStringLiteral("send");
  o.from = QDir(args.takeFirst()).absolutePath();
  o.to = QDir(args.takeFirst()).absolutePath();
  o.names = args;
  return o;
}

// The stand-in's configuration with the peer this probe meets.
bool writeConfiguration(const QString& path) {
  Json configuration = Json::object();
  if (const QByteArray given = qgetenv("MAROVANE_STANDIN_CONFIG"); !given.isEmpty()) {
    std::ifstream file(given.constData());
    configuration = Json::parse(file, nullptr, false);
    if (!configuration.is_object()) {
      std::fprintf(stderr, "cannot read the stand-in configuration %s\n", given.constData());
      return false;
    }
  }
  Json& peer = configuration["peer"];
  if (!peer.is_object()) peer = Json::object();
  if (!peer.contains("platform")) peer["platform"] = "Linux";
  peer["fps"] = 0;
  std::ofstream out(path.toStdString());
  out << configuration.dump();
  qputenv("MAROVANE_STANDIN_CONFIG", path.toUtf8());
  return true;
}

const char* typeName(JobType type) {
  switch (type) {
    case JobType::transfer: return "transfer";
    case JobType::deleteFile: return "deleteFile";
    case JobType::deleteDir: return "deleteDir";
  }
  return "";
}

void pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QThread::msleep(1);
}

template <typename T>
std::optional<T> runTask(QCoro::Task<T> task, const std::function<bool()>& timedOut) {
  std::optional<T> result;
  bool done = false;
  [](QCoro::Task<T> task, std::optional<T>* out, bool* finished) -> QCoro::Task<void> {
    try {
      *out = co_await std::move(task);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "error: %s\n", error.what());
    }
    *finished = true;
  }(std::move(task), &result, &done);
  while (!done && !timedOut()) pump();
  return result;
}

class Probe {
 public:
  Probe(Options options) : o_(std::move(options)) {}

  int run() {
    deadline_.start();
    context_ = std::make_unique<WindowContext>();
    context_->setCurrentWindowId(1);
    context_->setCurrentWindowType(WindowType::FileTransfer);
    context_->setCurrentDesktopType(DesktopType::fileTransfer);
    if (!runTask(initWindow(), timedOut())) return fail("the window's bridge did not start");
    page_.resize(900, 600);
    ffi_ = FFI::create(*context_);
    ffi_->dialogManager().setOverlayState(&page_);
    context_->registry().put(ffi_, QStringLiteral("ft_") + kPeer);
    if (!o_.resume) storeStartDirs();
    FfiStartArgs args;
    args.id = kPeer;
    args.isFileTransfer = true;
    runTask(startSession(args), timedOut());
    return o_.resume ? resume() : transfer();
  }

 private:
  std::function<bool()> timedOut() {
    return [this] { return deadline_.elapsed() > qint64(o_.timeoutSeconds) * 1000; };
  }
  QCoro::Task<bool> initWindow() {
    co_await context_->platformFFI().init(QStringLiteral("main"));
    co_return true;
  }
  QCoro::Task<bool> startSession(FfiStartArgs args) {
    co_await ffi_->start(std::move(args));
    co_return true;
  }
  QCoro::Task<bool> setPeerOption(QString key, QString value) {
    co_await context_->platformFFI().ffiBind().mainSetPeerOption(kPeer, key, value);
    co_return true;
  }
  void storeStartDirs() {
    const QString localDir = o_.send ? o_.from : o_.to;
    const QString remoteDir = o_.send ? o_.to : o_.from;
    runTask(setPeerOption(QStringLiteral("local_dir"), localDir), timedOut());
    runTask(setPeerOption(QStringLiteral("remote_dir"), remoteDir), timedOut());
  }
  int fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 1;
  }
  FileModel& model() { return ffi_->fileModel(); }
  JobController& jobs() { return model().jobController(); }
  TranslateFn translate() { return ffi_->dialogManager().services().translate; }

  bool waitFor(const std::function<bool()>& condition) {
    while (!condition()) {
      if (timedOut()()) return false;
      answerQuestions();
      pump();
    }
    return true;
  }
  void answerQuestions() {
    OverlayDialogManager& dialogs = ffi_->dialogManager();
    for (const QString& tag : dialogs.tags()) {
      QWidget* view = dialogs.viewOf(tag);
      if (view == nullptr || answered_.contains(view)) continue;
      bool question = false;
      for (auto* label : view->findChildren<QLabel*>()) question = question || label->text().contains(QStringLiteral("This file exists"));
      if (!question) continue;
      answered_.insert(view);
      ++asked_;
      if (o_.forAll) {
        if (auto* box = view->findChild<QCheckBox*>(QString::fromLatin1(kForAllCheckboxName))) box->setChecked(true);
      }
      const QString label = o_.onConflict == QStringLiteral("overwrite") ? QStringLiteral("OK")
                            : o_.onConflict == QStringLiteral("cancel") ? QStringLiteral("Cancel")
                                                                         : QStringLiteral("Skip");
      for (auto* button : view->findChildren<QAbstractButton*>()) {
        if (button->text() == translate()(label)) {
          button->click();
          break;
        }
      }
      return;  // the view list changed
    }
  }
  bool rowsEnded() {
    for (const JobProgress& job : jobs().jobTable()) {
      if (job.state == JobState::none || job.state == JobState::inProgress) return false;
    }
    // The question queue polls again once the last answer (a cancel of its batch too) went out.
    return model().evtLoop().pendingCount() == 0 && model().evtLoop().isPolling();
  }
  void watchReports() {
    QObject::connect(&jobs(), &QAbstractItemModel::dataChanged, &jobs(), [this] {
      lastReportMs_ = sendTimer_.isValid() ? sendTimer_.elapsed() : 0;
      for (const JobProgress& job : jobs().jobTable()) {
        if (job.reported && job.finishedSize > 0 && !resumedFrom_) resumedFrom_ = job.finishedSize;
        if (job.finishedSize > maxReported_) maxReported_ = job.finishedSize;
      }
    });
  }
  void print() {
    for (const JobProgress& job : jobs().jobTable()) {
      std::printf("job %d %s | %s | %s | %s\n", job.id, typeName(job.type), qPrintable(job.display(translate())),
                  qPrintable(job.getStatus(translate())), qPrintable(job.err));
    }
    std::printf("asked %d\n", asked_);
    std::printf("elapsed_ms %lld\n", static_cast<long long>(lastReportMs_));
    std::fflush(stdout);
  }

  int transfer() {
    FileController& source = o_.send ? model().localController() : model().remoteController();
    FileController& target = o_.send ? model().remoteController() : model().localController();
    const bool shown = waitFor([&] {
      return source.directory().path == o_.from && target.directory().path == o_.to;
    });
    if (!shown) return fail("the panes did not show the folders");
    if (!o_.vanish.isEmpty()) {
      QFileInfo gone(QDir(o_.from).filePath(o_.vanish));
      if (gone.isDir() && !gone.isSymLink()) {
        QDir(gone.filePath()).removeRecursively();
      } else {
        QFile::remove(gone.filePath());
      }
    }
    std::vector<EntryPtr> items;
    for (const QString& name : o_.names) {
      auto found = std::find_if(source.directory().entries.begin(), source.directory().entries.end(),
                                [&](const EntryPtr& e) { return e->name == name; });
      if (found == source.directory().entries.end()) {
        std::fprintf(stderr, "%s is not in %s\n", qPrintable(name), qPrintable(o_.from));
        return 2;
      }
      items.push_back(*found);
    }
    watchReports();
    sendTimer_.start();
    marovane::bridge::runLogged(source.sendFiles(items, source.isLocal(), target.directoryData()), "sendFiles");
    if (o_.stopAfterBytes) {
      const bool reached = waitFor([&] { return maxReported_ >= *o_.stopAfterBytes || rowsEnded(); });
      if (reached && !rowsEnded()) {
        runTask(closeSession(), timedOut());
        print();
        return 3;
      }
    }
    const bool ended = waitFor([&] { return !jobs().jobTable().empty() && rowsEnded(); });
    print();
    return ended ? 0 : 1;
  }

  int resume() {
    if (!waitFor([&] {
          return std::any_of(jobs().jobTable().begin(), jobs().jobTable().end(),
                             [](const JobProgress& j) { return j.state == JobState::paused; });
        })) {
      return fail("no unfinished transfer to resume");
    }
    watchReports();
    sendTimer_.start();
    for (const JobProgress& job : jobs().jobTable()) {
      if (job.state == JobState::paused) jobs().resumeJob(job.id);
    }
    const bool ended = waitFor([&] { return rowsEnded(); });
    std::printf("resumed_from %lld\n", static_cast<long long>(resumedFrom_.value_or(0)));
    print();
    return ended ? 0 : 1;
  }

  QCoro::Task<bool> closeSession() {
    co_await ffi_->close();
    co_return true;
  }

  Options o_;
  QElapsedTimer deadline_;
  QElapsedTimer sendTimer_;
  std::unique_ptr<WindowContext> context_;
  QWidget page_;
  std::shared_ptr<FFI> ffi_;
  QSet<QWidget*> answered_;
  int asked_ = 0;
  qint64 lastReportMs_ = 0;
  std::int64_t maxReported_ = 0;
  std::optional<std::int64_t> resumedFrom_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto options = parse(QCoreApplication::arguments().mid(1));
  if (!options) return usage();
  QTemporaryDir scratch;
  if (!writeConfiguration(scratch.filePath(QStringLiteral("standin.json")))) return 2;
  // As the app does before any window exists.
  marovane_core_main();
  return Probe(std::move(*options)).run();
}
