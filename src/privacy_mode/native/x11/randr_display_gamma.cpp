#include "privacy_mode/native/x11/randr_display_gamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>

#include "x11/x_connection.h"
#include "x11/x_event_watcher.h"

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

// The watcher goes first (it is the last member): no change is reported once it is gone.
RandrDisplayGamma::~RandrDisplayGamma() = default;

bool RandrDisplayGamma::connected() {
  if (connection_ && !connection_->lost()) return true;
  // A server that went away took its displays and their ramps with it: none is online until a
  // server answers again.
  if (connection_) {
    connection_.reset();
    kept_ramps_.clear();
  }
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
  return output_name(id);
}

std::string RandrDisplayGamma::output_name(DisplayId id) {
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
  if (const std::string output = output_name(id); !output.empty()) keep_ramp(id, output);
  XRRCrtcGamma* gamma = XRRAllocGamma(size);
  if (gamma == nullptr) return kFailure;
  fill_ramp(gamma->red, size, red, samples);
  fill_ramp(gamma->green, size, green, samples);
  fill_ramp(gamma->blue, size, blue, samples);
  const int error = connection_->checked([&] { XRRSetCrtcGamma(display, id, gamma); });
  XRRFreeGamma(gamma);
  return error == 0 ? 0 : kFailure;
}

void RandrDisplayGamma::keep_ramp(DisplayId id, const std::string& output) {
  if (kept_ramps_.contains(output)) return;
  XRRCrtcGamma* gamma = XRRGetCrtcGamma(connection_->display(), id);
  if (gamma == nullptr) return;
  const auto size = static_cast<std::size_t>(std::max(0, gamma->size));
  Ramp& kept = kept_ramps_[output];
  kept.red.assign(gamma->red, gamma->red + size);
  kept.green.assign(gamma->green, gamma->green + size);
  kept.blue.assign(gamma->blue, gamma->blue + size);
  XRRFreeGamma(gamma);
}

void RandrDisplayGamma::restore_color_sync_settings() {
  std::lock_guard lock(mutex_);
  if (!connected()) return;
  Display* display = connection_->display();
  const ScreenResources screen(display);
  for (int i = 0; screen.resources != nullptr && i < screen.resources->ncrtc; ++i) {
    const RRCrtc crtc = screen.resources->crtcs[i];
    if (!CrtcInfo(display, screen, crtc).shows_output()) continue;
    const auto kept = kept_ramps_.find(output_name(static_cast<DisplayId>(crtc)));
    const int size = XRRGetCrtcGammaSize(display, crtc);
    if (kept == kept_ramps_.end() || kept->second.red.empty() || size <= 0) continue;
    XRRCrtcGamma* gamma = XRRAllocGamma(size);
    if (gamma == nullptr) continue;
    // The output may have moved to a CRTC whose ramps have another size.
    const auto fill = [size](unsigned short* ramp, const std::vector<unsigned short>& from) {
      std::vector<float> samples(from.size());
      for (std::size_t k = 0; k < from.size(); ++k) samples[k] = from[k] / 65535.0F;
      fill_ramp(ramp, size, samples.data(), static_cast<std::uint32_t>(samples.size()));
    };
    fill(gamma->red, kept->second.red);
    fill(gamma->green, kept->second.green);
    fill(gamma->blue, kept->second.blue);
    connection_->checked([&] { XRRSetCrtcGamma(display, crtc, gamma); });
    XRRFreeGamma(gamma);
  }
  kept_ramps_.clear();
}

void RandrDisplayGamma::register_reconfiguration_callback(ReconfigurationCallback callback) {
  {
    // Privacy mode turns on: the ramps as they are now are the ones to give back.
    std::lock_guard lock(mutex_);
    kept_ramps_.clear();
  }
  std::lock_guard lock(callback_mutex_);
  callback_ = std::move(callback);
  if (watcher_) return;
  // The mode each CRTC shows, to tell an added display from a changed or removed one; read
  // before the first event, and only on the watcher's thread after that.
  struct Watch {
    int event_base = 0;
    std::map<RRCrtc, RRMode> modes;
  };
  auto watch = std::make_shared<Watch>();
  const auto select = [watch](Display* display) {
    int error_base = 0;
    if (!XRRQueryExtension(display, &watch->event_base, &error_base)) return false;
    XRRSelectInput(display, DefaultRootWindow(display), RRCrtcChangeNotifyMask);
    const ScreenResources screen(display);
    for (int i = 0; screen.resources != nullptr && i < screen.resources->ncrtc; ++i) {
      const CrtcInfo crtc(display, screen, screen.resources->crtcs[i]);
      watch->modes[screen.resources->crtcs[i]] = crtc.info != nullptr ? crtc.info->mode : None;
    }
    return true;
  };
  const auto handle = [this, watch](Display*, XEvent& event) {
    if (event.type != watch->event_base + RRNotify) return;
    const auto& notify = reinterpret_cast<const XRRNotifyEvent&>(event);
    if (notify.subtype != RRNotify_CrtcChange) return;
    const auto& change = reinterpret_cast<const XRRCrtcChangeNotifyEvent&>(event);
    const std::uint32_t flags = change_flags(watch->modes[change.crtc], change);
    watch->modes[change.crtc] = change.mode;
    report_change(static_cast<DisplayId>(change.crtc), flags);
  };
  watcher_ = std::make_unique<vqx::x11::EventWatcher>(select, handle);
  // Tried again at the next registration.
  if (!watcher_->watching()) watcher_.reset();
}

void RandrDisplayGamma::remove_reconfiguration_callback() {
  std::lock_guard lock(callback_mutex_);
  callback_ = nullptr;
}

void RandrDisplayGamma::report_change(DisplayId display, std::uint32_t flags) {
  ReconfigurationCallback callback;
  {
    std::lock_guard lock(callback_mutex_);
    callback = callback_;
  }
  if (!callback) return;
  callback(display, kBeginConfigurationFlag);
  callback(display, flags);
}

}  // namespace marovane::privacy_mode::native::x11
