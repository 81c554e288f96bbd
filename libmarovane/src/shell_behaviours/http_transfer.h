#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace marovane::standin {

struct HttpTransferRequest {
  std::string url;
  std::string method;  // "get", "post", "put" or "delete"
  std::optional<std::string> body;
  nlohmann::ordered_json headers = nlohmann::ordered_json::object();  // name -> text value
};

class HttpTransferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Carries out one request and gives the reply as the UI polls it: {"body", "headers",
// "status_code"}. Blocks the calling thread; throws HttpTransferError when no reply came.
nlohmann::ordered_json performHttpTransfer(const HttpTransferRequest& request);

}  // namespace marovane::standin
