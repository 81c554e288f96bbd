#include "config/config.h"
#include "config/paths.h"
#include "config/rejected_file.h"
#include "config/toml_read.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"

namespace vqx::config {

Config Config::after_load() {
  // The record as the file holds it: the stored forms are kept, so a store writes them back
  // unchanged.
  return Config::load();
}

void Config::store(const Config& record) {
  const auto logger = vqx::log::get("vqx_common::config");
  const std::filesystem::path path = config_file_path("");
  Config copy = record;
  // The file keeps the ID only sealed; an ID that is not sealed yet is sealed now.
  if (copy.enc_id.empty() && !copy.id.empty()) {
    auto sealed = password_security::encrypt_secret(copy.id);
    if (sealed) {
      copy.enc_id = std::move(sealed).value();
    } else {
      logger->error("Refusing to store the ID: {}", sealed.error());
    }
  }
  copy.id.clear();
  if (auto current = read_config_text(path); !current) {
    if (!keep_rejected_file_aside(path, current.error())) return;
  } else if (auto parsed = decode_config(*current); !parsed) {
    if (!keep_rejected_file_aside(path, parsed.error())) return;
  }
  if (auto error = write_config_file(path, copy)) {
    logger->error("Failed to store {} config: {}", "", error->message());
  }
}

}  // namespace vqx::config
