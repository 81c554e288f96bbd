#pragma once

// What the remote page's end-to-end benchmarks share: the clock of the peer's stamps, waiting on
// the event loop, percentiles, and a remote page over the stand-in's peer.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/window_context/window_context.h"
#include "desktop/pages/remote_page/remote_page.h"
#include "libmarovane_test_controls.h"
#include "models/canvas_model/canvas_model.h"
#include "models/canvas_model/canvas_window.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui::bench {

// The steady clock's nanoseconds, the clock of the peer's stamps.
inline std::uint64_t steadyNs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Runs the event loop, waiting for events rather than polling, until `done` holds or `limitMs`
// passes; false on the time limit.
template <typename Done>
bool pumpUntil(Done done, int limitMs = 10'000) {
  QEventLoop loop;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || elapsed.elapsed() > limitMs) loop.quit();
  });
  check.start(5);
  if (!done()) loop.exec();
  return done();
}

// The value below which `share` of the values lie (nearest rank); NaN when there are none.
inline double percentile(std::vector<double> values, double share) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The stand-in's configuration with this peer, in a home folder of its own that HOME names while
// the rig lives, and a window whose bridge is started.
class PageRig {
 public:
  // The window is made with `resolver` (the process's exports when none).
  static std::unique_ptr<PageRig> start(const nlohmann::ordered_json& peer,
                                        bridge::MarovaneWire::Resolver resolver = bridge::MarovaneWire::processResolver()) {
    auto rig = std::unique_ptr<PageRig>(new PageRig);
    qputenv("HOME", rig->home_.path().toUtf8());
    const QString config = rig->home_.filePath(QStringLiteral("standin.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return nullptr;
    file.write(QByteArray::fromStdString(nlohmann::ordered_json{{"peer", peer}}.dump()));
    file.close();
    qputenv("MAROVANE_STANDIN_CONFIG", config.toUtf8());
    rig->context_ = std::make_unique<WindowContext>(makeSystemPlatformPlugins(), std::move(resolver));
    bool started = false;
    auto init = [](WindowContext& window, bool& done) -> QCoro::Task<void> {
      co_await window.platformFFI().init(QStringLiteral("main"));
      done = true;
    }(*rig->context_, started);
    if (!pumpUntil([&] { return started; })) return nullptr;
    // The bridge binds the core's exports of this process; naming one keeps the library linked.
    mvtest_wait_idle();
    return rig;
  }

  WindowContext& context() { return *context_; }

  // A remote page of peer 123 at that size, whose canvas is the page itself; not shown yet.
  std::unique_ptr<RemotePage> page(int width, int height) {
    auto page = std::make_unique<RemotePage>(*context_, QJsonObject{{QStringLiteral("id"), QStringLiteral("123")}},
                                             QUuid::createUuid());
    page->resize(width, height);
    CanvasModel& canvas = page->ffi()->canvasModel();
    canvas.setWindowSource([shown = page.get(), &canvas] {
      return CanvasWindow{QSizeF(shown->width() + canvas.leftToEdge() + canvas.rightToEdge(),
                                 shown->height() + canvas.topToEdge() + canvas.bottomToEdge()),
                          1.0};
    });
    return page;
  }

 private:
  PageRig() = default;
  QTemporaryDir home_;
  std::unique_ptr<WindowContext> context_;
};

}  // namespace marovane::ui::bench
