#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell_behaviours/http_transfer.h"

namespace marovane::standin {

// The HTTP requests that the UI started through the core, found again by the URL text the UI gave
// them. The UI makes that text its request's own (a handle as the URL's fragment, which the
// transfer does not send), so requests to one URL in flight together keep their own replies.
// Each request runs on a thread of its own, so the stand-in's worker never waits for a server.
class HttpRequests {
 public:
  using Transfer = std::function<nlohmann::ordered_json(const HttpTransferRequest&)>;

  static HttpRequests& instance();
  explicit HttpRequests(Transfer transfer = performHttpTransfer);

  // Starts the request; an earlier request for the same URL text is forgotten.
  void start(HttpTransferRequest request);
  // The poll's answer: " " while pending, null when the request failed or is unknown, else the
  // reply's JSON text. A final answer is given once; the entry is then forgotten.
  nlohmann::ordered_json poll(const std::string& url);

 private:
  struct Entry {
    std::uint64_t generation = 0;
    bool finished = false;
    std::optional<std::string> reply;  // absent after a failure
  };

  void finish(const std::string& url, std::uint64_t generation, std::optional<std::string> reply);

  Transfer transfer_;
  std::mutex mutex_;  // guards entries_ and nextGeneration_
  std::map<std::string, Entry> entries_;
  std::uint64_t nextGeneration_ = 1;
};

}  // namespace marovane::standin
