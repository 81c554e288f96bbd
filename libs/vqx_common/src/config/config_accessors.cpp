#include "config/builtin_switches.h"
#include "config/config.h"
#include "config/config_record.h"
#include "config/key_pair.h"
#include "config/machine_id.h"

namespace vqx::config {
namespace {

// The setter pattern of single fields: store the record only when the value changes.
template <typename Record, typename Field, typename Value>
void set_field(LazyRecord<Record>& lazy, Field Record::*field, const Value& value) {
  lazy.write([&](Record& record) {
    if (record.*field == value) return;
    record.*field = value;
    Record::store(record);
  });
}

}  // namespace

std::string Config::get_id() {
  std::string id = config_record().read([](const Config& record) { return record.id; });
  if (!id.empty()) return id;
  const auto made = make_id();
  if (!made) return {};
  // Callers that raced here all leave with the ID that was kept first.
  return config_record().write([&](Config& record) {
    if (record.id.empty()) {
      record.id = *made;
      Config::store(record);
    }
    return record.id;
  });
}

void Config::set_id(const std::string& id) { set_field(config_record(), &Config::id, id); }

std::int32_t Config::get_nat_type() {
  return config2_record().read([](const Config2& record) { return record.nat_type; });
}

void Config::set_nat_type(std::int32_t nat_type) { set_field(config2_record(), &Config2::nat_type, nat_type); }

bool Config::get_key_confirmed() {
  return config_record().read([](const Config& record) { return record.key_confirmed; });
}

void Config::set_key_confirmed(bool confirmed) {
  config_record().write([&](Config& record) {
    if (record.key_confirmed == confirmed) return;
    record.key_confirmed = confirmed;
    // Withdrawing the confirmation withdraws every per-key one with it.
    if (!confirmed) record.keys_confirmed.clear();
    Config::store(record);
  });
}

std::string Config::get_unlock_pin() {
  if (is_unlock_pin_disabled()) return {};
  return config2_record().read([](const Config2& record) { return record.unlock_pin; });
}

void Config::set_unlock_pin(const std::string& pin) {
  if (is_unlock_pin_disabled()) return;
  set_field(config2_record(), &Config2::unlock_pin, pin);
}

Config Config::get() {
  return config_record().read([](const Config& record) { return record; });
}

Result<bool, std::string> Config::set(const Config& replacement) {
  auto changed = config_record().write([&](Config& record) -> Result<bool, std::string> {
    if (record == replacement) return false;
    if (auto failure = Config::store(replacement)) return Result<bool, std::string>::failure(std::move(*failure));
    record = replacement;
    return true;
  });
  if (changed && *changed) forget_key_pair_unless(replacement.key_pair);
  return changed;
}

}  // namespace vqx::config
