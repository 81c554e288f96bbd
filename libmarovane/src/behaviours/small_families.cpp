// The operations outside the main_, session_ and cm_ families that the stand-in can answer.
// Those it cannot know anything about (sessions, installing) keep the default answer of their
// result kind or fail plainly.

#include <string>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/option_file.h"
#include "config/app_name.h"
#include "config/config.h"
#include "version/version.h"

namespace marovane::standin {

namespace {

// The system's usual double-click interval; the stand-in has no system setting to read.
constexpr int kDoubleClickMilliseconds = 500;

std::string joined(const Json& ids) {
  std::string text;
  for (const Json& id : ids) {
    if (!id.is_string()) continue;
    if (!text.empty()) text += ',';
    text += id.get<std::string>();
  }
  return text;
}

}  // namespace

void defineSmallFamilies() {
  define("is_preset_password", [](const Json&) -> Json { return vqx::config::Config::uses_preset_password(); });

  // No box has a stored preference: the page's own defaults apply.
  define("install_install_options", [](const Json&) -> Json { return "{}"; });
  define("install_install_path", [](const Json&) -> Json { return "/Applications/" + vqx::config::app_name() + ".app"; });
  define("install_install_me", [](const Json&) -> Json {
    throw OperationFailure("INSTALL", "this build cannot install itself");
  });

  define("get_double_click_time", [](const Json&) -> Json { return kDoubleClickMilliseconds; });

  define("get_local_ui_option", [](const Json& args) -> Json {
    return OptionFile::instance().get(OptionFile::Scope::LocalUi, {}, textArg(args, "k"));
  });
  define("set_local_ui_option", [](const Json& args) -> Json {
    OptionFile::instance().set(OptionFile::Scope::LocalUi, {}, textArg(args, "k"), textArg(args, "v"));
    return nullptr;
  });
  define("get_local_kb_layout_type", [](const Json&) -> Json { return OptionFile::instance().kbLayoutType(); });
  define("set_local_kb_layout_type", [](const Json& args) -> Json {
    OptionFile::instance().setKbLayoutType(textArg(args, "kbLayoutType"));
    return nullptr;
  });

  define("get_next_texture_key", [](const Json&) -> Json { return CoreRuntime::instance().nextTextureKey(); });
  define("get_voice_call_input_device", [](const Json& args) -> Json {
    return CoreRuntime::instance().voiceCallInputDevice(flagArg(args, "isCm"));
  });
  define("set_voice_call_input_device", [](const Json& args) -> Json {
    CoreRuntime::instance().setVoiceCallInputDevice(flagArg(args, "isCm"), textArg(args, "device"));
    return nullptr;
  });
  define("set_cur_session_id", [](const Json& args) -> Json {
    CoreRuntime::instance().setCurrentSession(textArg(args, "sessionId"));
    return nullptr;
  });
  define("host_stop_system_key_propagate", [](const Json& args) -> Json {
    CoreRuntime::instance().setSystemKeyPropagationStopped(flagArg(args, "stopped"));
    return nullptr;
  });
  // Every window of the process reads the one set of records: options are always in step.
  define("option_synced", [](const Json&) -> Json { return true; });

  // Without a rendezvous server no peer can be reached: each queried peer is reported
  // offline, none online.
  define("query_onlines", [](const Json& args) -> Json {
    sendGlobalEvent({{"name", "callback_query_onlines"}, {"onlines", ""}, {"offlines", joined(args.value("ids", Json::array()))}});
    return nullptr;
  });
  define("send_url_scheme", [](const Json& args) -> Json {
    sendGlobalEvent({{"name", "on_url_scheme_received"}, {"url", textArg(args, "url")}});
    return nullptr;
  });
  // The ID to connect to for a typed one: a trailing "/r" asks for the relay, so the answer
  // drops it and differs from what was typed; any other ID stands as it is.
  define("main_handle_relay_id", [](const Json& args) -> Json {
    const std::string id = textArg(args, "id");
    const std::string relay = "/r";
    if (id.size() > relay.size() && id.compare(id.size() - relay.size(), relay.size(), relay) == 0) {
      return id.substr(0, id.size() - relay.size());
    }
    return id;
  });
  define("version_to_number", [](const Json& args) -> Json { return vqx::version::version_number(textArg(args, "v")); });
}

}  // namespace marovane::standin
