#include "ipc/json/codec.h"
#include "ipc/json/writer.h"
#include "trusted_devices/management.h"

namespace marovane::trusted_devices {

std::string device_list_text(const std::vector<ValidRecord>& devices) {
  ipc::json::Writer writer;
  writer.begin_object();
  writer.key("devices");
  writer.begin_array();
  for (const auto& [record, record_id] : devices) {
    const DeviceInfo& info = record->info;
    writer.begin_object();
    writer.key("expires_at");
    writer.integer(info.expires_at.value_or(0));  // a valid record always has one
    writer.key("id");
    writer.string(info.id);
    writer.key("name");
    writer.string(info.name);
    writer.key("platform");
    writer.string(info.platform);
    writer.key("record_id");
    ipc::json::Codec<Bytes32>::write(writer, record_id);
    writer.key("time");
    writer.integer(info.time);
    writer.end_object();
  }
  writer.end_array();
  writer.end_object();
  return writer.take();
}

}  // namespace marovane::trusted_devices
