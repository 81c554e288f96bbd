// The operations outside the main_, session_ and cm_ families that the stand-in can answer
// (installing is the installer's, in installer/). Those it cannot know anything about keep the
// default answer of their result kind or fail plainly.

#include <string>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/option_file.h"
#include "config/config.h"
#include "version/version.h"

namespace marovane::standin {

namespace {

// The system's usual double-click interval; the stand-in has no system setting to read.
constexpr int kDoubleClickMilliseconds = 500;

}  // namespace

void defineSmallFamilies() {
  define<Op::is_preset_password>([]() -> Json { return vqx::config::Config::uses_preset_password(); });

  define<Op::get_double_click_time>([]() -> Json { return kDoubleClickMilliseconds; });
  // The stand-in has no cursor to warp; the journal keeps where it was asked to go.
  define<Op::main_set_cursor_position>([]() -> Json { return true; });

  define<Op::get_local_ui_option>(
      [](const auto& args) -> Json { return OptionFile::instance().get(OptionFile::Scope::LocalUi, {}, args.k); });
  define<Op::set_local_ui_option>([](const auto& args) -> Json {
    OptionFile::instance().set(OptionFile::Scope::LocalUi, {}, args.k, args.v);
    return nullptr;
  });
  define<Op::get_local_kb_layout_type>([]() -> Json { return OptionFile::instance().kbLayoutType(); });
  define<Op::set_local_kb_layout_type>([](const auto& args) -> Json {
    OptionFile::instance().setKbLayoutType(args.kbLayoutType);
    return nullptr;
  });

  define<Op::get_next_texture_key>([]() -> Json { return CoreRuntime::instance().nextTextureKey(); });
  define<Op::get_voice_call_input_device>(
      [](const auto& args) -> Json { return CoreRuntime::instance().voiceCallInputDevice(args.isCm); });
  define<Op::set_voice_call_input_device>([](const auto& args) -> Json {
    CoreRuntime::instance().setVoiceCallInputDevice(args.isCm, args.device);
    return nullptr;
  });
  define<Op::set_cur_session_id>([](const auto& args) -> Json {
    CoreRuntime::instance().setCurrentSession(args.sessionId);
    return nullptr;
  });
  define<Op::host_stop_system_key_propagate>([](const auto& args) -> Json {
    CoreRuntime::instance().setSystemKeyPropagationStopped(args.stopped);
    return nullptr;
  });
  // Every window of the process reads the one set of records: options are always in step.
  define<Op::option_synced>([]() -> Json { return true; });

  define<Op::send_url_scheme>([](const auto& args) -> Json {
    sendGlobalEvent({{"name", "on_url_scheme_received"}, {"url", args.url}});
    return nullptr;
  });
  // The ID to connect to for a typed one: a trailing "/r" asks for the relay, so the answer
  // drops it and differs from what was typed; any other ID stands as it is.
  define<Op::main_handle_relay_id>([](const auto& args) -> Json {
    const std::string& id = args.id;
    const std::string relay = "/r";
    if (id.size() > relay.size() && id.compare(id.size() - relay.size(), relay.size(), relay) == 0) {
      return id.substr(0, id.size() - relay.size());
    }
    return id;
  });
  define<Op::version_to_number>([](const auto& args) -> Json { return vqx::version::version_number(args.v); });
}

}  // namespace marovane::standin
