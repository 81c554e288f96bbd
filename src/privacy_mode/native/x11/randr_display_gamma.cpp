#include "privacy_mode/native/x11/randr_display_gamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "x11/x_connection.h"

namespace marovane::privacy_mode::native::x11 {
namespace {

// The system's error codes for a failed call and for an argument it cannot take.
constexpr int kFailure = 1000;
constexpr int kIllegalArgument = 1001;

struct ScreenResources {
  explicit ScreenResources(Display* display)
      : resources(XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))) {}
  ~ScreenResources() {
    if (resources != nullptr) XRRFreeScreenResources(resources);
  }
  ScreenResources(const ScreenResources&) = delete;
  ScreenResources& operator=(const ScreenResources&) = delete;

  bool has_crtc(RRCrtc crtc) const {
    return resources != nullptr && std::find(resources->crtcs, resources->crtcs + resources->ncrtc, crtc) !=
                                       resources->crtcs + resources->ncrtc;
  }

  XRRScreenResources* resources;
};

struct CrtcInfo {
  CrtcInfo(Display* display, const ScreenResources& screen, RRCrtc crtc)
      : info(screen.has_crtc(crtc) ? XRRGetCrtcInfo(display, screen.resources, crtc) : nullptr) {}
  ~CrtcInfo() {
    if (info != nullptr) XRRFreeCrtcInfo(info);
  }
  CrtcInfo(const CrtcInfo&) = delete;
  CrtcInfo& operator=(const CrtcInfo&) = delete;

  bool shows_output() const { return info != nullptr && info->mode != None && info->noutput > 0; }

  XRRCrtcInfo* info;
};

unsigned short to_ramp_value(float sample) {
  const float clamped = std::clamp(sample, 0.0F, 1.0F);
  return static_cast<unsigned short>(std::lround(clamped * 65535.0F));
}

// `samples` values spread over the ramp's size by linear interpolation.
void fill_ramp(unsigned short* ramp, int size, const float* values, std::uint32_t samples) {
  for (int i = 0; i < size; ++i) {
    const double position = size == 1 ? 0.0 : static_cast<double>(i) * (samples - 1) / (size - 1);
    const auto low = static_cast<std::uint32_t>(position);
    const std::uint32_t high = std::min(low + 1, samples - 1);
    const double t = position - low;
    ramp[i] = to_ramp_value(static_cast<float>(values[low] * (1 - t) + values[high] * t));
  }
}

std::uint32_t change_flags(RRMode before, const XRRCrtcChangeNotifyEvent& change) {
  if (before == None && change.mode != None) return kAddFlag;
  if (before != None && change.mode == None) return kRemoveFlag;
  if (before != change.mode) return kSetModeFlag;
  return kMovedFlag;
}

}  // namespace

RandrDisplayGamma::RandrDisplayGamma() = default;

RandrDisplayGamma::~RandrDisplayGamma() {
  if (watcher_.joinable()) {
    const std::uint64_t one = 1;
    (void)::write(wake_fd_, &one, sizeof one);
    watcher_.join();
  }
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

bool RandrDisplayGamma::connected() {
  if (connection_) return true;
  auto connection = vqx::x11::Connection::open();
  if (!connection) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  Display* display = connection->display();
  if (!XRRQueryExtension(display, &event_base, &error_base) || !XRRQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 2)) {
    return false;
  }
  connection_ = std::move(connection);
  return true;
}

std::vector<DisplayId> RandrDisplayGamma::online_displays() {
  std::lock_guard lock(mutex_);
  std::vector<DisplayId> displays;
  if (!connected()) return displays;
  Display* display = connection_->display();
  const ScreenResources screen(display);
  if (screen.resources == nullptr) return displays;
  for (int i = 0; i < screen.resources->ncrtc; ++i) {
    const RRCrtc crtc = screen.resources->crtcs[i];
    if (CrtcInfo(display, screen, crtc).shows_output()) displays.push_back(static_cast<DisplayId>(crtc));
  }
  return displays;
}

std::string RandrDisplayGamma::uuid_text(DisplayId id) {
  std::lock_guard lock(mutex_);
  if (!connected()) return {};
  Display* display = connection_->display();
  const ScreenResources screen(display);
  const CrtcInfo crtc(display, screen, id);
  if (!crtc.shows_output()) return {};
  XRROutputInfo* output = XRRGetOutputInfo(display, screen.resources, crtc.info->outputs[0]);
  if (output == nullptr) return {};
  std::string name(output->name, static_cast<std::size_t>(output->nameLen));
  XRRFreeOutputInfo(output);
  return name;
}

std::uint32_t RandrDisplayGamma::gamma_table_capacity(DisplayId id) {
  std::lock_guard lock(mutex_);
  if (!connected()) return 0;
  Display* display = connection_->display();
  if (!ScreenResources(display).has_crtc(id)) return 0;
  return static_cast<std::uint32_t>(std::max(0, XRRGetCrtcGammaSize(display, id)));
}

int RandrDisplayGamma::get_transfer_table(DisplayId id, std::uint32_t capacity, std::vector<float>& red,
                                          std::vector<float>& green, std::vector<float>& blue, std::uint32_t& samples) {
  std::lock_guard lock(mutex_);
  samples = 0;
  if (!connected()) return kFailure;
  Display* display = connection_->display();
  if (!ScreenResources(display).has_crtc(id) || XRRGetCrtcGammaSize(display, id) <= 0) return kIllegalArgument;
  XRRCrtcGamma* gamma = XRRGetCrtcGamma(display, id);
  if (gamma == nullptr) return kFailure;
  const std::uint32_t count = std::min(capacity, static_cast<std::uint32_t>(std::max(0, gamma->size)));
  red.assign(capacity, 0.0F);
  green.assign(capacity, 0.0F);
  blue.assign(capacity, 0.0F);
  for (std::uint32_t i = 0; i < count; ++i) {
    red[i] = gamma->red[i] / 65535.0F;
    green[i] = gamma->green[i] / 65535.0F;
    blue[i] = gamma->blue[i] / 65535.0F;
  }
  XRRFreeGamma(gamma);
  samples = count;
  return 0;
}

int RandrDisplayGamma::set_transfer_table(DisplayId id, std::uint32_t samples, const float* red, const float* green,
                                          const float* blue) {
  std::lock_guard lock(mutex_);
  if (!connected()) return kFailure;
  Display* display = connection_->display();
  if (!ScreenResources(display).has_crtc(id)) return kIllegalArgument;
  const int size = XRRGetCrtcGammaSize(display, id);
  if (size <= 0 || samples == 0) return kIllegalArgument;
  XRRCrtcGamma* gamma = XRRAllocGamma(size);
  if (gamma == nullptr) return kFailure;
  fill_ramp(gamma->red, size, red, samples);
  fill_ramp(gamma->green, size, green, samples);
  fill_ramp(gamma->blue, size, blue, samples);
  const int error = connection_->checked([&] { XRRSetCrtcGamma(display, id, gamma); });
  XRRFreeGamma(gamma);
  return error == 0 ? 0 : kFailure;
}

void RandrDisplayGamma::restore_color_sync_settings() {
  for (const DisplayId id : online_displays()) {
    const std::uint32_t size = gamma_table_capacity(id);
    if (size == 0) continue;
    std::vector<float> identity(size);
    for (std::uint32_t i = 0; i < size; ++i) identity[i] = size == 1 ? 1.0F : static_cast<float>(i) / (size - 1);
    set_transfer_table(id, size, identity.data(), identity.data(), identity.data());
  }
}

void RandrDisplayGamma::register_reconfiguration_callback(ReconfigurationCallback callback) {
  std::lock_guard lock(callback_mutex_);
  callback_ = std::move(callback);
  if (watcher_.joinable()) return;
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_fd_ < 0) return;
  watcher_ = std::thread([this] { watch_changes(); });
}

void RandrDisplayGamma::remove_reconfiguration_callback() {
  std::lock_guard lock(callback_mutex_);
  callback_ = nullptr;
}

void RandrDisplayGamma::watch_changes() {
  auto connection = vqx::x11::Connection::open();
  if (!connection) return;
  Display* display = connection->display();
  int event_base = 0, error_base = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base)) return;
  XRRSelectInput(display, DefaultRootWindow(display), RRCrtcChangeNotifyMask);
  // The mode each CRTC shows, to tell an added display from a changed or removed one.
  std::map<RRCrtc, RRMode> modes;
  {
    const ScreenResources screen(display);
    for (int i = 0; screen.resources != nullptr && i < screen.resources->ncrtc; ++i) {
      const CrtcInfo crtc(display, screen, screen.resources->crtcs[i]);
      modes[screen.resources->crtcs[i]] = crtc.info != nullptr ? crtc.info->mode : None;
    }
  }
  XFlush(display);
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != event_base + RRNotify) continue;
      const auto& notify = reinterpret_cast<const XRRNotifyEvent&>(event);
      if (notify.subtype != RRNotify_CrtcChange) continue;
      const auto& change = reinterpret_cast<const XRRCrtcChangeNotifyEvent&>(event);
      const std::uint32_t flags = change_flags(modes[change.crtc], change);
      modes[change.crtc] = change.mode;
      ReconfigurationCallback callback;
      {
        std::lock_guard lock(callback_mutex_);
        callback = callback_;
      }
      if (!callback) continue;
      callback(static_cast<DisplayId>(change.crtc), kBeginConfigurationFlag);
      callback(static_cast<DisplayId>(change.crtc), flags);
    }
    if (::poll(fds, 2, -1) < 0) continue;
    if ((fds[1].revents & POLLIN) != 0) return;
  }
}

}  // namespace marovane::privacy_mode::native::x11
