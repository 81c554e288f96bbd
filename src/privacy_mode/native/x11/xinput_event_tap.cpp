#include "privacy_mode/native/x11/xinput_event_tap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <string_view>

#include "x11/x_connection.h"
#include "x11/x_event_watcher.h"

namespace marovane::privacy_mode::native::x11 {
namespace {

constexpr EventTap::Handle kTapHandle = 1;

// The server's own devices for input that clients inject.
bool is_test_device(const XIDeviceInfo& device) { return std::string_view(device.name).find("XTEST") != std::string_view::npos; }

bool is_slave(const XIDeviceInfo& device) {
  return device.use == XISlaveKeyboard || device.use == XISlavePointer || device.use == XIFloatingSlave;
}

// Changes after which a device may deliver input again.
constexpr int kMayDeliverInput = XISlaveAdded | XIDeviceEnabled | XISlaveAttached;

}  // namespace

XInputEventTap::XInputEventTap() = default;

XInputEventTap::~XInputEventTap() { stop_blocking(); }

std::optional<EventTap::Handle> XInputEventTap::create_tap(const TapSpec&, Filter) {
  std::lock_guard lock(mutex_);
  // A server that went away took its devices with it; a new one is reached afresh.
  if (connection_ && connection_->lost()) {
    connection_.reset();
    disabled_.clear();
  }
  if (!connection_) {
    auto connection = vqx::x11::Connection::open();
    if (!connection) return std::nullopt;
    int opcode = 0, event_base = 0, error_base = 0;
    if (!XQueryExtension(connection->display(), "XInputExtension", &opcode, &event_base, &error_base)) {
      return std::nullopt;
    }
    int major = 2, minor = 0;
    if (XIQueryVersion(connection->display(), &major, &minor) != Success) return std::nullopt;
    connection_ = std::move(connection);
  }
  return kTapHandle;
}

void XInputEventTap::enable(Handle, bool enabled) {
  if (enabled) {
    start_blocking();
  } else {
    stop_blocking();
  }
}

void XInputEventTap::release_tap(Handle) { stop_blocking(); }

void XInputEventTap::start_blocking() {
  {
    std::lock_guard lock(mutex_);
    if (!connection_) return;
  }
  if (!watcher_) {
    // Watching starts before the sweep, so a device enabled in between is seen.
    auto opcode = std::make_shared<int>(0);
    const auto select = [opcode](Display* display) {
      int event_base = 0, error_base = 0;
      if (!XQueryExtension(display, "XInputExtension", opcode.get(), &event_base, &error_base)) return false;
      int major = 2, minor = 0;
      if (XIQueryVersion(display, &major, &minor) != Success) return false;
      unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bits, XI_HierarchyChanged);
      XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
      return XISelectEvents(display, DefaultRootWindow(display), &mask, 1) == Success;
    };
    const auto handle = [this, opcode](Display* display, XEvent& event) {
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || cookie.extension != *opcode || cookie.evtype != XI_HierarchyChanged) return;
      if (!XGetEventData(display, &cookie)) return;
      const auto& change = *static_cast<const XIHierarchyEvent*>(cookie.data);
      bool needs_sweep = false;
      std::set<int> removed;
      for (int i = 0; i < change.num_info; ++i) {
        const XIHierarchyInfo& info = change.info[i];
        if ((info.flags & kMayDeliverInput) != 0) needs_sweep = true;
        if ((info.flags & XISlaveRemoved) != 0) removed.insert(info.deviceid);
      }
      XFreeEventData(display, &cookie);
      on_hierarchy_changed(needs_sweep, removed);
    };
    watcher_ = std::make_unique<vqx::x11::EventWatcher>(select, handle);
  }
  std::lock_guard lock(mutex_);
  blocking_ = true;
  disable_hardware_devices();
}

void XInputEventTap::stop_blocking() {
  watcher_.reset();
  std::lock_guard lock(mutex_);
  blocking_ = false;
  if (connection_) enable_disabled_devices();
}

void XInputEventTap::on_hierarchy_changed(bool needs_sweep, const std::set<int>& removed) {
  std::lock_guard lock(mutex_);
  // A removed device's number may be given to the next device that comes.
  for (const int id : removed) disabled_.erase(id);
  if (blocking_ && needs_sweep) disable_hardware_devices();
}

void XInputEventTap::disable_hardware_devices() {
  Display* display = connection_->display();
  const Atom enabled_property = XInternAtom(display, "Device Enabled", False);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  if (devices == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& device = devices[i];
    if (!is_slave(device) || !device.enabled || is_test_device(device)) continue;
    unsigned char off = 0;
    const int error = connection_->checked([&] {
      XIChangeProperty(display, device.deviceid, enabled_property, XA_INTEGER, 8, XIPropModeReplace, &off, 1);
    });
    if (error == 0) disabled_.insert(device.deviceid);
  }
  XIFreeDeviceInfo(devices);
}

void XInputEventTap::enable_disabled_devices() {
  Display* display = connection_->display();
  const Atom enabled_property = XInternAtom(display, "Device Enabled", False);
  for (const int id : disabled_) {
    unsigned char on = 1;
    connection_->checked([&] { XIChangeProperty(display, id, enabled_property, XA_INTEGER, 8, XIPropModeReplace, &on, 1); });
  }
  disabled_.clear();
}

}  // namespace marovane::privacy_mode::native::x11
