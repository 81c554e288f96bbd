#include "vqx_common/testing/switch_grant_path.h"

#include <sodium.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/base64.h"

namespace vqx::testing {
namespace {

using Json = nlohmann::json;

// The label the device signs after; the same brand value the daemon uses.
constexpr std::string_view kSigningLabel = MAROVANE_SWITCH_GRANT_SIGNING_LABEL;

std::string text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

int parse_switch_grant_argument(int argc, char** argv, int at, SwitchGrantSettings& settings) {
  const std::string_view arg = argv[at];
  if (arg != "--switch-grant" && arg != "--device-key" && arg != "--record") return 0;
  if (at + 1 >= argc) return -1;
  const std::string value = argv[at + 1];
  if (arg == "--switch-grant") {
    if (value != "accept" && value != "reject-time" && value != "reject" && value != "503" && value != "not-json") {
      return -1;
    }
    settings.mode = value;
  } else if (arg == "--device-key") {
    const auto key = decode_base64(value);
    if (!key || key->size() != 32) return -1;
    settings.device_key.emplace();
    std::copy(key->begin(), key->end(), settings.device_key->begin());
  } else {
    settings.record_dir = value;
  }
  return 2;
}

SwitchGrantPath::SwitchGrantPath(SwitchGrantSettings settings) : settings_(std::move(settings)) {
  if (sodium_init() < 0) std::abort();
}

SwitchGrantPath::Answer SwitchGrantPath::handle(const std::string& body) {
  ++received_;
  if (settings_.record_dir) {
    const std::string name = (received_ < 10 ? "0" : "") + std::to_string(received_);
    std::ofstream(*settings_.record_dir / name, std::ios::binary) << body;
  }
  Answer answer;
  const Json request = Json::parse(body, nullptr, false);
  if (request.is_object()) {
    const std::string id = text(request, "id");
    const std::string timestamp = text(request, "timestamp");
    answer.details = " id=" + id + " timestamp=" + timestamp;
    if (settings_.device_key) {
      const bool valid =
          signature_valid(id, text(request, "switch_code_verifier"), timestamp, text(request, "signature"));
      answer.details += valid ? " signature=valid" : " signature=invalid";
    }
  }
  if (settings_.mode == "503") {
    answer.status = 503;
    answer.body = R"({"error":"unavailable"})";
  } else if (settings_.mode == "not-json") {
    answer.content_type = "text/html";
    answer.body = "<html>maintenance</html>";
  } else if (settings_.mode == "reject-time") {
    answer.body = R"({"accepted":false,"server_time":1700000000})";
  } else if (settings_.mode == "reject") {
    answer.body = R"({"accepted":false})";
  } else {
    answer.body = R"({"accepted":true})";
  }
  return answer;
}

bool SwitchGrantPath::signature_valid(const std::string& id, const std::string& verifier, const std::string& timestamp,
                                      const std::string& signature) const {
  std::string message(kSigningLabel);
  for (const std::string* part : {&id, &verifier, &timestamp}) {
    message.push_back('\0');
    message += *part;
  }
  const auto bytes = decode_base64(signature);
  return bytes && bytes->size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(bytes->data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), settings_.device_key->data()) == 0;
}

}  // namespace vqx::testing
