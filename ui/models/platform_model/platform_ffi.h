#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <QJsonValue>
#include <QString>
#include <qcoro/qcorotask.h>

#include "generated_bridge/marovane_wire.h"
#include "generated_bridge/pending_awaits.h"
#include "generated_bridge/window_bridge_slot.h"
#include "generated_bridge/session_id.h"
#include "generated_bridge/stream_subscription.h"
#include "models/platform_model/global_event_handlers.h"
#include "models/platform_model/platform_plugins.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

struct WindowIdentity;

// The window's one way to the core library: builds the window's bridge at start-up, listens
// to the window's global event stream and routes each event by its "name" to the registered
// handlers (else to the default callback), and reads session frames in place through the
// core's frame export. One per window, owned by its WindowContext; used on the window's UI
// thread only.
class PlatformFFI {
 public:
  // The core's frame export: the session id as NUL-terminated UTF-8 text and the display;
  // the frame's bytes, or null when there is none.
  using GetRgbaFunction = const std::uint8_t* (*)(const char* sessionId, std::int32_t display);

  // The identity and the bridge slot belong to the window and outlive this object.
  PlatformFFI(const WindowIdentity& identity, bridge::WindowBridgeSlot& bridgeSlot, std::shared_ptr<PlatformPlugins> plugins,
              bridge::MarovaneWire::Resolver resolver);
  ~PlatformFFI();
  PlatformFFI(const PlatformFFI&) = delete;
  PlatformFFI& operator=(const PlatformFFI&) = delete;

  // The window's start-up with the core, once per window, before any page exists. Never
  // throws: every failure is logged, and a window whose bridge could not be built runs on
  // with the offline bridge.
  QCoro::Task<void> init(QString appType);
  bool isMain() const;
  // Which window this is.
  const WindowIdentity& identity() const { return identity_; }
  // The app type init received; unset before init.
  std::optional<QString> appType() const { return appType_; }
  // The documents directory found by init; "" before, and when the platform gave none.
  const QString& documentsDir() const { return documentsDir_; }
  // The window's platform plug-ins (URL launching among them).
  PlatformPlugins& plugins() const { return *plugins_; }

  // The window's bridge object: the one init built, or else an offline bridge whose every
  // call fails cleanly ("no core library"), before init and when the bridge could not be built.
  bridge::MarovaneImpl& ffiBind();

  // Runs every handler registered for the event's "name", one after another; false when the
  // event has no name or no handler.
  QCoro::Task<bool> tryHandle(GlobalEvent event);
  // False when the handler name is taken for the event and `replace` is false.
  bool registerEventHandler(const QString& eventName, const QString& handlerName, GlobalEventHandler handler,
                            bool replace = false);
  void unregisterEventHandler(const QString& eventName, const QString& handlerName);
  // Receives each global event that no registered handler takes; replaces any earlier one.
  QCoro::Task<void> setEventCallback(GlobalEventHandler callback);

  std::size_t getRgbaSize(const bridge::SessionId& sessionId, int display);
  // The display's current frame as `size` bytes of the core's buffer, not copied, valid until
  // nextRgba for that display; nullopt when no frame function is bound or the core has no frame.
  std::optional<std::span<const std::uint8_t>> getRgba(const bridge::SessionId& sessionId, int display,
                                                       std::size_t size);
  void nextRgba(const bridge::SessionId& sessionId, int display);
  // Address 0 withdraws the texture.
  void registerGpuTexture(const bridge::SessionId& sessionId, int display, std::uintptr_t textureAddress);
  void registerPixelbufferTexture(const bridge::SessionId& sessionId, int display, std::uintptr_t textureAddress);

  QString translate(const QString& key, const QString& locale);
  // The platform's locale name, read once.
  const QString& localeName();

  // A call into a mobile host; there is none on the desktop, so it completes with false.
  QCoro::Task<bool> invokeMethod(QString methodName, QJsonValue arguments);

 private:
  void bindFrameFunction();
  void startGlobalEventStream();
  QString globalStreamAppType() const;
  QCoro::Task<void> dispatchGlobalEvent(QString text);
  QCoro::Task<void> reportDeviceAndStartCore();

  const WindowIdentity& identity_;
  bridge::WindowBridgeSlot& bridgeSlot_;
  std::shared_ptr<PlatformPlugins> plugins_;
  bridge::MarovaneWire::Resolver resolver_;

  QString documentsDir_;
  GlobalEventHandlers eventHandlers_;
  std::unique_ptr<bridge::MarovaneImpl> offline_;
  std::unique_ptr<bridge::MarovaneImpl> ffiBind_;
  std::optional<QString> appType_;
  GlobalEventHandler defaultEventCallback_;
  GetRgbaFunction getRgbaFunction_ = nullptr;
  std::optional<QString> localeName_;

  // Declared after the bridges: the stream ends before they go.
  bridge::StreamSubscription globalEvents_;
  // Event handling that outlives this object (it waits on handlers) checks this first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // The start-up's coroutines while they wait on the core. Declared last: when the window
  // goes before the core answered, they are released first and never resume into this object.
  bridge::PendingAwaits startUp_;
};

}  // namespace marovane::ui
