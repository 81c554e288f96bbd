// remote_view_e2e [--size WIDTHxHEIGHT [--msgboxes N]] [--fps F] [--seconds S]: the frame path end
// to end. The stand-in's peer sends frames of one display at F a second (30) to a remote page shown offscreen at
// the frame's size, on the real clock: each Rgba item is handled, shown in place while a thread of
// the pool copies it into the session's image, painted, and given back once copied. The UI
// thread's CPU time per painted frame is set beside the floor measured in the same run: one memcpy
// of the frame and one raw drawImage of it, painted through a bare window of the same size. Goal:
// within 1.3 times. The page's share is split among the core's items (each frame handled and
// shown), the page's repaints, other events and the event loop itself, beside the floor's median;
// the copy on the pool is not the UI thread's and is not counted. It also prints the rate at which
// the session took the peer's frames ("peer WIDTHxHEIGHT: R frames a second"; goal: F +- 0.5).
//
// Each frame is stamped by the peer as it hands it over; the time from that stamp to the end of
// the page's first update request that shows it, which paints and flushes the window's backing
// store, is its frame-to-screen time ("frame-to-screen WIDTHxHEIGHT@F: p50 A ms, p99 B ms, max C
// ms"; goal: p99 within one 60 fps interval, 16.7 ms). A frame the session took that no flush
// showed counts as endlessly late.
// Without --size it runs itself once per size
// (1920x1080 and 3840x2160, each in a fresh process) and prints "ratio WIDTHxHEIGHT R" per size.
//
// With --msgboxes N the peer also sends N "msgbox" events at the start, each with a text of its
// own; the run prints the frames painted and the process's peak RSS. Without --size it then runs
// 20 and 2000 of them at 1920x1080 for at least 10 s and prints "msgboxes rss R frames A B": the
// peak RSS of the 2000 over that of the 20 (goal: within 2 times) and the frames each painted.
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "libmarovane_test_controls.h"
#include "models/canvas_model/canvas_model.h"
#include "models/canvas_model/canvas_window.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/session_model/image_model.h"
#include "page_rig.h"

namespace {

using namespace marovane::ui;
using namespace marovane::ui::bench;

constexpr int kDefaultFps = 30;

double threadCpuNs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The peer's stamp on a frame: its first 8 bytes, little-endian.
std::uint64_t stampOf(const QImage& image) {
  const uchar* bytes = image.constBits();
  std::uint64_t stamp = 0;
  for (int i = 7; i >= 0; --i) stamp = stamp << 8 | bytes[i];
  return stamp;
}

// The frames the session took and the moment each was first flushed to the window, by stamp.
struct FrameTimes {
  std::uint64_t since = 0;  // frames stamped earlier are not counted
  std::vector<std::uint64_t> taken;
  std::vector<std::uint64_t> takenAt;  // when the page's image became each of `taken`
  std::vector<double> toScreenNs;
  std::vector<double> toImageNs;  // of each flushed frame: from its stamp to the page's image
  std::uint64_t lastFlushed = 0;
};

// Splits the UI thread's CPU among the events it delivers while `counting`: the items the core
// sends (a queued call each), the page's repaints, and the rest; what is left of a segment's CPU
// is the event loop's own (waking, polling, timers). When a page's update request is over, its
// frame is on the window: the first such moment of each frame is its time to the screen.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool counting = false;
  double itemsNs = 0, paintsNs = 0, othersNs = 0;
  const QWidget* page = nullptr;
  const std::optional<QImage>* shown = nullptr;  // the page's image
  FrameTimes frames;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!counting || depth_ > 0) return QApplication::notify(receiver, event);
    const QEvent::Type type = event->type();
    const bool paint = receiver == page && type == QEvent::UpdateRequest;
    ++depth_;
    const double cpu = threadCpuNs();
    const bool handled = QApplication::notify(receiver, event);
    const double used = threadCpuNs() - cpu;
    --depth_;
    (type == QEvent::MetaCall ? itemsNs : paint ? paintsNs : othersNs) += used;
    if (paint) flushed();
    return handled;
  }

 private:
  void flushed() {
    const std::uint64_t now = steadyNs();
    if (shown == nullptr || !*shown || (*shown)->sizeInBytes() < 8) return;
    const std::uint64_t stamp = stampOf(**shown);
    if (stamp < frames.since || stamp == frames.lastFlushed) return;
    frames.lastFlushed = stamp;
    frames.toScreenNs.push_back(static_cast<double>(now - stamp));
    const auto at = std::find(frames.taken.rbegin(), frames.taken.rend(), stamp);
    if (at != frames.taken.rend()) {
      frames.toImageNs.push_back(static_cast<double>(frames.takenAt[frames.taken.rend() - at - 1] - stamp));
    }
  }

  int depth_ = 0;
};

// Counts the paints of the page that had a frame to draw.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(RemotePage& page) : page_(page) { page.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &page_ && event->type() == QEvent::Paint && page_.ffi()->imageModel().image()) ++paints;
    return false;
  }

 private:
  RemotePage& page_;
};

// A bare window that draws one image at its corner and nothing else.
class FloorView : public QWidget {
 public:
  explicit FloorView(const QImage& image) : image_(image) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image_);
  }

 private:
  const QImage& image_;
};

// The least a frame can cost the UI thread: one memcpy of it into an image and one raw
// drawImage, painted through a bare window of the same size on the same platform. As for the
// page, each frame is drawn just before by another thread, as the peer draws its frames.
class FloorRig {
 public:
  FloorRig(int width, int height)
      : bytes_(std::size_t(width) * height * 4), frame_(bytes_), image_(width, height, QImage::Format_RGB32), view_(image_) {
    view_.resize(width, height);
    view_.show();
    // Row by row, as the stand-in's peer draws its frames.
    peer_ = std::thread([this, stride = std::size_t(width) * 4] {
      std::vector<std::uint8_t> row(stride);
      for (std::uint8_t shade = 0;; ++shade) {
        taken_.acquire();
        if (stop_) return;
        std::fill(row.begin(), row.end(), shade);
        for (std::size_t at = 0; at < bytes_; at += stride) std::memcpy(frame_.data() + at, row.data(), stride);
        drawn_.release();
      }
    });
  }
  ~FloorRig() {
    stop_ = true;
    taken_.release();
    peer_.join();
  }

  // The UI thread's CPU per frame over `rounds` frames, in nanoseconds.
  double perFrameNs(int rounds) {
    double used = 0;
    for (int i = 0; i < rounds; ++i) {
      taken_.release();
      drawn_.acquire();
      const double cpu = threadCpuNs();
      std::memcpy(image_.bits(), frame_.data(), bytes_);
      view_.repaint();
      used += threadCpuNs() - cpu;
    }
    return used / rounds;
  }

 private:
  std::size_t bytes_;
  std::vector<std::uint8_t> frame_;
  QImage image_;
  FloorView view_;
  std::binary_semaphore drawn_{0}, taken_{0};
  std::atomic<bool> stop_ = false;
  std::thread peer_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void printFrameToScreen(const FrameTimes& frames, int width, int height, int fps) {
  std::vector<double> ms;
  for (double ns : frames.toScreenNs) ms.push_back(ns / 1e6);
  // A frame taken and never flushed is later than any that was.
  const std::size_t unshown = frames.taken.size() > ms.size() ? frames.taken.size() - ms.size() : 0;
  ms.insert(ms.end(), unshown, INFINITY);
  std::printf("frame-to-screen %dx%d@%d: p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu frames, %zu never flushed; "
              "goal: p99 <= 16.7 ms)\n",
              width, height, fps, percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1),
              ms.size(), unshown);
  std::vector<double> toImage;
  for (double ns : frames.toImageNs) toImage.push_back(ns / 1e6);
  std::printf("  of which from the stamp to the page's image: p50 %.2f ms, p99 %.2f ms\n", percentile(toImage, 0.5),
              percentile(toImage, 0.99));
}

// Peak resident memory of the process, in KiB.
long peakRssKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The page's and the floor's UI-thread CPU per frame, in alternating segments over `seconds`:
// both meet the same load of the machine. With `msgboxes`, the page's frames and the peak RSS
// while the peer's message boxes come. Nonzero on failure.
int measure(TimedApplication& app, int width, int height, int fps, double seconds, int msgboxes) {
  nlohmann::ordered_json peer = {
      {"fps", fps}, {"stamp", true}, {"displays", nlohmann::ordered_json::array({{{"x", 0}, {"y", 0}, {"width", width}, {"height", height}}})}};
  if (msgboxes > 0) {
    // After the first frames, all at once.
    auto& events = peer["events"] = nlohmann::ordered_json::array();
    for (int i = 0; i < msgboxes; ++i) {
      events.push_back({{"after_ms", 500},
                        {"event",
                         {{"name", "msgbox"},
                          {"type", "custom-nocancel"},
                          {"title", "Notice"},
                          {"text", "Notice " + std::to_string(i)},
                          {"link", ""}}}});
    }
  }
  const std::unique_ptr<PageRig> rig = PageRig::start(peer);
  if (!rig) return 1;
  const std::unique_ptr<RemotePage> shownPage = rig->page(width, height);
  RemotePage& page = *shownPage;
  page.show();
  PaintCounter counter(page);
  // The first frames set the session up (view style, scroll views); the steady state is after.
  if (!pumpUntil([&] { return counter.paints >= 10; })) return 1;
  const std::optional<QImage>& image = page.ffi()->imageModel().image();
  if (!image || image->width() != width || image->height() != height) {
    std::fprintf(stderr, "the page shows no frame of %dx%d\n", width, height);
    return 1;
  }

  if (msgboxes > 0) {
    const int before = counter.paints;
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop run;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &run, &QEventLoop::quit);
    run.exec();
    // Each box replaces the one before: the last one stays. A loaded machine may still be
    // showing the boxes when the time is up; the run then waits for the last one.
    const QString last = QStringLiteral("Notice %1").arg(msgboxes - 1);
    auto lastShown = [&] {
      const QStringList shown = page.ffi()->dialogManager().tags();
      return shown.size() == 1 && shown.front().contains(last);
    };
    pumpUntil(lastShown, 60'000);
    const QStringList shown = page.ffi()->dialogManager().tags();
    if (!lastShown()) {
      std::fprintf(stderr, "the boxes shown at the end: %s\n", qPrintable(shown.join(QStringLiteral(", "))));
      return 1;
    }
    std::printf("msgboxes %d: %d frames painted in %.1f s, peak RSS %ld KiB\n", msgboxes, counter.paints - before,
                static_cast<double>(elapsed.elapsed()) / 1000, peakRssKib());
    return 0;
  }

  // When the session took each frame from the peer, on the real clock: the peer's rate while the
  // page keeps up (paints also come without a new frame).
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> takenNs;
  const std::optional<QImage>& shown = page.ffi()->imageModel().image();
  QObject::connect(&page.ffi()->imageModel(), &ImageModel::changed, &page, [&takenNs, &clock, &app, &shown] {
    takenNs.push_back(clock.nsecsElapsed());
    if (!app.counting || !shown || shown->sizeInBytes() < 8) return;
    const std::uint64_t stamp = stampOf(*shown);
    if (stamp >= app.frames.since && (app.frames.taken.empty() || app.frames.taken.back() != stamp)) {
      app.frames.taken.push_back(stamp);
      app.frames.takenAt.push_back(steadyNs());
    }
  });
  FloorRig floor(width, height);
  constexpr int kSegments = 5;
  std::vector<double> pageNs, floorNs;
  int painted = 0;
  // Periods between frames taken inside one segment, from its second frame on: the first is the
  // one the peer held while the floor ran, taken late as the segment starts, so the period after
  // it is short and the segments' edges do not count.
  int periods = 0;
  qint64 periodsNs = 0;
  app.page = &page;
  app.shown = &shown;
  double segmentsNs = 0;
  for (int segment = 0; segment < kSegments; ++segment) {
    const int before = counter.paints;
    const std::size_t takenBefore = takenNs.size();
    // The frame the peer made while the floor held the UI thread is not the page's delay.
    app.frames.since = steadyNs();
    const double cpu = threadCpuNs();
    // One timer ends the segment: nothing else of the benchmark's wakes the UI thread meanwhile.
    QEventLoop run;
    QTimer::singleShot(static_cast<int>(seconds * 1000 / kSegments), &run, &QEventLoop::quit);
    app.counting = true;
    run.exec();
    app.counting = false;
    segmentsNs += threadCpuNs() - cpu;
    if (takenNs.size() > takenBefore + 2) {
      periods += static_cast<int>(takenNs.size() - takenBefore - 2);
      periodsNs += takenNs.back() - takenNs[takenBefore + 1];
    }
    // A frame taken as the segment ended is flushed after it: not counted as never flushed.
    while (!app.frames.taken.empty() && app.frames.taken.back() > app.frames.lastFlushed) {
      app.frames.taken.pop_back();
      app.frames.takenAt.pop_back();
    }
    const int frames = counter.paints - before;
    if (frames <= 0) return 1;
    painted += frames;
    pageNs.push_back((threadCpuNs() - cpu) / frames);
    floorNs.push_back(floor.perFrameNs(30));
  }
  const double pageMedian = median(pageNs);
  // The floor is the least the machine managed; the page's cost its usual one.
  const double floorBest = *std::min_element(floorNs.begin(), floorNs.end());
  const double loopNs = segmentsNs - app.itemsNs - app.paintsNs - app.othersNs;
  std::printf("page %dx%d: %d frames painted in %.1f s (%.1f a second)\n", width, height, painted, seconds,
              painted / seconds);
  std::printf("peer %dx%d: %.2f frames a second (asked %d), over %d periods\n", width, height,
              periods * 1e9 / static_cast<double>(std::max<qint64>(periodsNs, 1)), fps, periods);
  printFrameToScreen(app.frames, width, height, fps);
  std::printf("UI thread per painted frame %.2f ms (median of %d segments), floor (memcpy + drawImage) %.2f ms (best)\n",
              pageMedian / 1e6, kSegments, floorBest / 1e6);
  std::printf("  of which: core items %.2f, paints %.2f, other events %.2f, event loop %.2f ms; floor median %.2f ms\n",
              app.itemsNs / painted / 1e6, app.paintsNs / painted / 1e6, app.othersNs / painted / 1e6,
              loopNs / painted / 1e6, median(floorNs) / 1e6);
  std::printf("ratio %dx%d %.2f (goal <= 1.30)\n", width, height, pageMedian / floorBest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  double seconds = 3;
  int fps = kDefaultFps;
  if (const int at = args.indexOf(QStringLiteral("--fps")); at >= 0 && at + 1 < args.size()) fps = args.at(at + 1).toInt();
  if (fps <= 0) {
    std::fprintf(stderr, "remote_view_e2e: --fps needs a positive frame rate\n");
    return 2;
  }
  if (const int at = args.indexOf(QStringLiteral("--seconds")); at >= 0 && at + 1 < args.size()) {
    seconds = args.at(at + 1).toDouble();
  }
  if (const int at = args.indexOf(QStringLiteral("--size")); at >= 0 && at + 1 < args.size()) {
    const QStringList size = args.at(at + 1).split(QLatin1Char('x'));
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0) {
      std::fprintf(stderr, "usage: remote_view_e2e [--size WIDTHxHEIGHT [--msgboxes N]] [--fps F] [--seconds S]\n");
      return 2;
    }
    int msgboxes = 0;
    if (const int box = args.indexOf(QStringLiteral("--msgboxes")); box >= 0 && box + 1 < args.size()) {
      msgboxes = args.at(box + 1).toInt();
    }
    return measure(app, size[0].toInt(), size[1].toInt(), fps, seconds, msgboxes);
  }
  int status = 0;
  // Runs itself in a fresh process and returns what it printed.
  auto runOnce = [&](QStringList extra, double runSeconds) {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), extra << QStringLiteral("--fps") << QString::number(fps)
                                                             << QStringLiteral("--seconds") << QString::number(runSeconds));
    if (!run.waitForFinished(120'000) || run.exitCode() != 0) status = 1;
    const QByteArray out = run.readAllStandardOutput();
    std::fputs(out.constData(), stdout);
    return QString::fromUtf8(out);
  };
  for (const char* size : {"1920x1080", "3840x2160"}) {
    runOnce({QStringLiteral("--size"), QString::fromLatin1(size)}, seconds);
  }
  const QRegularExpression burst(QStringLiteral(R"(: (\d+) frames painted .* peak RSS (\d+) KiB)"));
  // Long enough for the last of 2000 boxes to be shown on a busy machine.
  auto runBurst = [&](int msgboxes) {
    return burst.match(runOnce({QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("--msgboxes"),
                                QString::number(msgboxes)},
                               std::max(seconds, 10.0)));
  };
  const auto few = runBurst(20);
  const auto many = runBurst(2000);
  if (!few.hasMatch() || !many.hasMatch()) return 1;
  std::printf("msgboxes rss %.2f frames %s %s (goal <= 2.00)\n", many.captured(2).toDouble() / few.captured(2).toDouble(),
              qPrintable(few.captured(1)), qPrintable(many.captured(1)));
  return status;
}
