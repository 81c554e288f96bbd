#include "font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

#if MAROVANE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace marovane::app {

FontWarmUp::FontWarmUp() {
  try {
    helper_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to spare: the main thread loads the fonts at its first text, as without a helper.
    step_ = Step::skip;
  }
}

FontWarmUp::~FontWarmUp() { finish(); }

void FontWarmUp::run() {
#if MAROVANE_FONTCONFIG
  // The library keeps the configuration for the process; the database fill finds it loaded.
  FcInit();
#endif
  std::unique_lock lock(mutex_);
  if (step_ == Step::loading) step_ = Step::loaded;
  changed_.notify_all();
  changed_.wait(lock, [this] { return step_ == Step::fill || step_ == Step::skip; });
  if (step_ == Step::skip) return;
  lock.unlock();
  // The font database's own lock keeps the main thread's first font lookup waiting for the fill
  // rather than doing it a second time.
  (void)QFontDatabase::families();
}

void FontWarmUp::applicationReady() {
  std::unique_lock lock(mutex_);
  // A helper that could not start left `skip`.
  changed_.wait(lock, [this] { return step_ != Step::loading; });
  if (step_ == Step::loaded) step_ = Step::fill;
  changed_.notify_all();
}

void FontWarmUp::finish() {
  {
    std::lock_guard lock(mutex_);
    if (step_ == Step::loading || step_ == Step::loaded) step_ = Step::skip;
    changed_.notify_all();
  }
  if (helper_.joinable()) helper_.join();
}

}  // namespace marovane::app
