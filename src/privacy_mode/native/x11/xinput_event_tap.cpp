#include "privacy_mode/native/x11/xinput_event_tap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <string_view>

#include "x11/x_connection.h"

namespace marovane::privacy_mode::native::x11 {
namespace {

constexpr EventTap::Handle kTapHandle = 1;

// The server's own devices for input that clients inject.
bool is_test_device(const XIDeviceInfo& device) { return std::string_view(device.name).find("XTEST") != std::string_view::npos; }

}  // namespace

XInputEventTap::XInputEventTap() = default;

XInputEventTap::~XInputEventTap() {
  std::lock_guard lock(mutex_);
  if (connection_) enable_disabled_devices();
}

std::optional<EventTap::Handle> XInputEventTap::create_tap(const TapSpec&, Filter) {
  std::lock_guard lock(mutex_);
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
  std::lock_guard lock(mutex_);
  if (!connection_) return;
  if (enabled) {
    disable_hardware_devices();
  } else {
    enable_disabled_devices();
  }
}

void XInputEventTap::release_tap(Handle) {
  std::lock_guard lock(mutex_);
  if (connection_) enable_disabled_devices();
}

void XInputEventTap::disable_hardware_devices() {
  Display* display = connection_->display();
  const Atom enabled_property = XInternAtom(display, "Device Enabled", False);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  if (devices == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& device = devices[i];
    if ((device.use != XISlaveKeyboard && device.use != XISlavePointer) || !device.enabled || is_test_device(device)) {
      continue;
    }
    unsigned char off = 0;
    const int error = connection_->checked([&] {
      XIChangeProperty(display, device.deviceid, enabled_property, XA_INTEGER, 8, XIPropModeReplace, &off, 1);
    });
    if (error == 0) disabled_.push_back(device.deviceid);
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
