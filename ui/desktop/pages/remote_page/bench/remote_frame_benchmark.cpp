// A 1920x1080 frame on its way to the screen beside one memcpy of it: the Rgba item handled
// (its size asked, the core's bytes viewed in place, the one copy into the session's image on a
// thread of the pool, the frame given back) and the image drawn at scale 1 onto a surface in the
// window's backing-store format. Goal: each within 1.2 times BM_Memcpy; the item and the memcpy
// are timed on the wall clock, and both copy a slot another thread just filled, as the core's
// peer fills it. The whole remote view (BM_ImagePaint) paints
// the frame at 100 % and 50 % of its size; goal: within 1.2 times one raw drawImage of the same
// frame (BM_RawDrawImage). The whole camera view (BM_CameraImagePaint) does the same through a
// camera page's session; goal: within 1.2 times BM_RawDrawImage.
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/image_paint.h"
#include "desktop/pages/remote_page/image_painter.h"
#include "desktop/pages/view_camera_page/view_camera_page.h"
#include "libmarovane_test_controls.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace {

using namespace marovane::ui;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 4;

std::vector<std::uint8_t> frameBytes() {
  std::vector<std::uint8_t> bytes(kBytes);
  for (std::size_t i = 0; i < kBytes; i += 4) {
    bytes[i] = std::uint8_t(i);
    bytes[i + 1] = 0x80;
    bytes[i + 2] = std::uint8_t(i >> 8);
    bytes[i + 3] = 0xff;
  }
  return bytes;
}

// Runs `work` on a thread of its own and waits for it, as the core's peer fills a frame slot.
template <typename Work>
void onAnotherThread(Work work) {
  std::thread(std::move(work)).join();
}

template <typename Task>
void runToEnd(Task task) {
  bool done = false;
  auto wrap = [](Task task, bool& done) -> QCoro::Task<void> {
    co_await std::move(task);
    done = true;
  }(std::move(task), done);
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The stand-in's peer for the sessions below: one 1920x1080 display and one 1920x1080 camera,
// frames only when posted. Set before the core first reads its configuration.
void configurePeer(const QTemporaryDir& home) {
  const QString path = home.filePath(QStringLiteral("standin.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  file.write(QStringLiteral(R"({"peer": {"fps": 0, "displays": [{"x": 0, "y": 0, "width": %1, "height": %2}],)"
                            R"( "cameras": [{"width": %1, "height": %2}]}})")
                 .arg(kWidth)
                 .arg(kHeight)
                 .toUtf8());
  file.close();
  qputenv("MAROVANE_STANDIN_CONFIG", path.toUtf8());
}

// Waits for the peer's opening events, which tell its 1920x1080 display.
void awaitFullHd(FFI& ffi) {
  while (!ffi.ffiModel().pi().isSet()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const auto rect = ffi.ffiModel().pi().getDisplayRect(0);
  if (!rect || rect->width() != kWidth || rect->height() != kHeight) std::abort();
}

// One window on the stand-in core with a started session whose peer reported its 1920x1080
// display.
struct Session {
  Session() {
    qputenv("HOME", home.path().toUtf8());
    configurePeer(home);
    mvtest_use_manual_clock(1);
    runToEnd(context.platformFFI().init(QStringLiteral("main")));
    ffi = FFI::create(context);
    FfiStartArgs args;
    args.id = QStringLiteral("123");
    runToEnd(ffi->start(args));
    sessionId = ffi->sessionId().toString(QUuid::WithoutBraces).toStdString();
    // The peer's opening events tell the display; frames come only when posted.
    mvtest_wait_idle();
    awaitFullHd(*ffi);
  }
  QTemporaryDir home;
  WindowContext context;
  std::shared_ptr<FFI> ffi;
  std::string sessionId;
};

// The copy alone, from a slot another thread just filled from another buffer, as the core's slot is
// before each Rgba item below: the memory is in the same state for both.
void BM_Memcpy(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = frameBytes();
  std::vector<std::uint8_t> slot(kBytes);
  std::vector<std::uint8_t> target(kBytes);
  for (auto _ : state) {
    state.PauseTiming();
    onAnotherThread([&] { std::memcpy(slot.data(), bytes.data(), kBytes); });
    benchmark::ClobberMemory();
    state.ResumeTiming();
    std::memcpy(target.data(), slot.data(), kBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// A session's frame, shown once through its image model, at the canvas scale `percent`.
struct ShownFrame {
  ShownFrame(WindowContext& context, FFI& ffi, int percent) {
    const std::vector<std::uint8_t> bytes = frameBytes();
    PlatformFFI& platform = context.platformFFI();
    const auto sessionId = ffi.sessionId();
    if (!ffi.imageModel().image()) {
      const std::string text = sessionId.toString(QUuid::WithoutBraces).toStdString();
      mvtest_post_frame(text.c_str(), 0, bytes.data(), static_cast<std::int64_t>(kBytes));
      auto frame = platform.getRgba(sessionId, 0, platform.getRgbaSize(sessionId, 0));
      if (frame) runToEnd(ffi.imageModel().onRgba(0, *frame));
    }
    const double scale = percent / 100.0;
    size = QSize(qRound(kWidth * scale), qRound(kHeight * scale));
    ffi.canvasModel().update(0, 0, scale);
  }
  ShownFrame(Session& session, int percent) : ShownFrame(session.context, *session.ffi, percent) {}
  QSize size;
};

// A camera page in the same window, its session's camera 1920x1080.
struct CameraSession {
  explicit CameraSession(Session& window)
      : page(window.context, QJsonObject{{QStringLiteral("id"), QStringLiteral("456")}}, QUuid::createUuid()) {
    mvtest_wait_idle();
    awaitFullHd(*page.ffi());
  }
  ViewCameraPage page;
};


Session& benchSession() {
  static Session session;
  return session;
}

void BM_RgbaItemToImage(benchmark::State& state) {
  Session& session = benchSession();
  const std::vector<std::uint8_t> bytes = frameBytes();
  PlatformFFI& platform = session.context.platformFFI();
  const auto sessionId = session.ffi->sessionId();
  // The first frame's steps wait on the core; they are done before the timing starts.
  ShownFrame primed(session, 100);
  std::vector<std::uint8_t> posted = bytes;
  std::uint8_t stamp = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each frame differs in its first pixel, which must then be the image's: a frame the model
    // refused (a size it does not expect) would cost nothing and time nothing.
    posted[0] = ++stamp;
    std::int32_t filled = 0;
    onAnotherThread([&] {
      filled = mvtest_post_frame(session.sessionId.c_str(), 0, posted.data(), static_cast<std::int64_t>(kBytes));
    });
    if (filled != 1) {
      state.SkipWithError("the core holds no free frame slot");
      break;
    }
    state.ResumeTiming();
    const std::size_t size = platform.getRgbaSize(sessionId, 0);
    auto frame = platform.getRgba(sessionId, 0, size);
    if (!frame) {
      state.SkipWithError("no frame in the core");
      break;
    }
    // Completes at once for every frame after the first: nothing waits once an image is shown.
    // The frame is then shown in place and copied on the pool; it is in the session's own image
    // once it is settled.
    auto handled = session.ffi->imageModel().onRgba(0, *frame);
    benchmark::DoNotOptimize(handled);
    session.ffi->imageModel().settleFrame();
    state.PauseTiming();
    const std::optional<QImage>& image = session.ffi->imageModel().image();
    const bool taken = image && image->width() == kWidth && image->constBits()[0] == stamp;
    state.ResumeTiming();
    if (!taken) {
      state.SkipWithError("the frame was not taken into the image");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void BM_PaintScaleOne(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = frameBytes();
  QImage image(bytes.data(), kWidth, kHeight, QImage::Format_RGB32);
  const QImage frame = image.copy();
  // An opaque window's backing store on this platform.
  QImage surface(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&surface);
    ImagePainter{&frame, 0, 0, 1}.paint(painter);
    painter.end();
    benchmark::DoNotOptimize(surface.constBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// The whole remote view: the layout chosen, the scroll views checked and the frame drawn.
void BM_ImagePaint(benchmark::State& state) {
  Session& session = benchSession();
  ShownFrame shown(session, static_cast<int>(state.range(0)));
  if (!session.ffi->imageModel().image()) {
    state.SkipWithError("no frame shown");
    return;
  }
  QWidget view;
  view.resize(shown.size);
  ImagePaint paint(session.context, session.ffi, view, {}, [] { return false; });
  paint.sync();
  QImage surface(shown.size, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&surface);
    paint.paint(painter);
    painter.end();
    benchmark::DoNotOptimize(surface.constBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// The whole camera view: the same frame through a camera page's image view.
void BM_CameraImagePaint(benchmark::State& state) {
  Session& session = benchSession();
  static CameraSession camera(session);
  ViewCameraPage& page = camera.page;
  ShownFrame shown(session.context, *page.ffi(), static_cast<int>(state.range(0)));
  if (!page.ffi()->imageModel().image()) {
    state.SkipWithError("no frame shown");
    return;
  }
  page.resize(shown.size);
  page.imagePaint().sync();
  QImage surface(shown.size, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&surface);
    page.imagePaint().paint(painter);
    painter.end();
    benchmark::DoNotOptimize(surface.constBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// The same frame drawn by one scaled drawImage and nothing else.
void BM_RawDrawImage(benchmark::State& state) {
  Session& session = benchSession();
  ShownFrame shown(session, static_cast<int>(state.range(0)));
  if (!session.ffi->imageModel().image()) {
    state.SkipWithError("no frame shown");
    return;
  }
  const QImage& frame = *session.ffi->imageModel().image();
  const double scale = state.range(0) / 100.0;
  QImage surface(shown.size, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&surface);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    painter.drawImage(QPoint(0, 0), frame);
    painter.end();
    benchmark::DoNotOptimize(surface.constBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// On the wall clock: the item's copy runs on a thread of the pool while the UI thread waits.
BENCHMARK(BM_Memcpy)->UseRealTime();
BENCHMARK(BM_RgbaItemToImage)->UseRealTime();
BENCHMARK(BM_PaintScaleOne);
BENCHMARK(BM_ImagePaint)->Arg(100)->Arg(50);
BENCHMARK(BM_CameraImagePaint)->Arg(100)->Arg(50);
BENCHMARK(BM_RawDrawImage)->Arg(100)->Arg(50);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
