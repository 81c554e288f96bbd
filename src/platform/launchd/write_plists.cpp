#include "platform/launchd/write_plists.h"

#include <optional>

#include "base/utf8.h"
#include "config/app_name.h"
#include "log/log.h"
#include "platform/launchd/app_identity.h"
#include "platform/launchd/atomic_write.h"
#include "platform/launchd/embedded_resources.h"
#include "platform/root_dir.h"

namespace marovane::platform::launchd {
namespace {

// The template named `name`, rewritten for this installation.
using TextResult = vqx::Result<std::string, std::string>;

TextResult prepared_template(const std::string& name) {
  const auto bytes = EmbeddedResources::get(name);
  if (!bytes) return TextResult::failure(name + " not found in embedded resources");
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!vqx::is_valid_utf8(text)) return TextResult::failure("Failed to read " + name);
  return TextResult::success(correct_app_name(text));
}

}  // namespace

vqx::Result<void, std::string> write_plists() {
  const std::string app_name = vqx::config::app_name();
  // The name becomes part of paths written as root and of the definitions' XML text.
  if (auto valid = validate_app_name(app_name); !valid) return std::move(valid).error();
  const InstallationLayout layout = InstallationLayout::for_app(app_name);
  auto daemon_text = prepared_template("daemon.plist");
  if (!daemon_text) return std::move(daemon_text).error();
  auto agent_text = prepared_template("agent.plist");
  if (!agent_text) return std::move(agent_text).error();
  if (auto written = write_file_atomically(resolve(layout.daemon_plist), *daemon_text); !written) return written;
  if (auto written = write_file_atomically(resolve(layout.agent_plist), *agent_text); !written) return written;
  VQX_INFO(vqx::log::get("libmarovane::platform::macos"), "[write-plists] Wrote daemon and agent plists");
  return {};
}

}  // namespace marovane::platform::launchd
