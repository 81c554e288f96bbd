#include "vqx_common/testing/audit_path.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace vqx::testing {

bool AuditPath::serves(const std::string& path) {
  return path == kNotePath || path.rfind(kQueryPrefix, 0) == 0;
}

AuditPath::Answer AuditPath::handle(const std::string& method, const std::string& path, const std::string& body) {
  if (path != kNotePath) {
    if (method != "GET") return {405, R"({"error":"method not allowed"})", ""};
    return {200, nlohmann::json(settings_.guid).dump(), ""};
  }
  if (method != "PUT") return {405, R"({"error":"method not allowed"})", ""};
  ++notes_;
  if (settings_.record_dir) {
    const std::string name = std::string("audit-") + (notes_ < 10 ? "0" : "") + std::to_string(notes_);
    std::ofstream(*settings_.record_dir / name, std::ios::binary) << body;
  }
  const nlohmann::json request = nlohmann::json::parse(body, nullptr, false);
  if (!request.is_object() || !request.value("guid", nlohmann::json()).is_string() ||
      !request.value("note", nlohmann::json()).is_string()) {
    return {400, R"({"error":"guid and note expected"})", ""};
  }
  const std::string guid = request["guid"].get<std::string>();
  const std::string note = request["note"].get<std::string>();
  return {200, "", " guid=" + guid + " note_length=" + std::to_string(note.size())};
}

}  // namespace vqx::testing
