#include "shell_behaviours/http_transfer.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "shell_behaviours/curl_library.h"

namespace marovane::standin {

namespace {

// The core's own limit for one request; the UI polls without one.
constexpr long kTransferTimeoutSeconds = 30;

struct Collected {
  std::string body;
  nlohmann::ordered_json headers = nlohmann::ordered_json::object();
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<Collected*>(target)->body.append(data, size * count);
  return size * count;
}

std::string trimmed(std::string text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

// Header lines arrive one at a time; a status line starts a new set (after an interim reply).
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target) {
  auto* collected = static_cast<Collected*>(target);
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    collected->headers = nlohmann::ordered_json::object();
    return size * count;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos) return size * count;
  std::string name = trimmed(line.substr(0, colon));
  std::string value = trimmed(line.substr(colon + 1));
  auto& headers = collected->headers;
  if (headers.contains(name)) {
    headers[name] = headers[name].get<std::string>() + ", " + value;
  } else {
    headers[name] = value;
  }
  return size * count;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

}  // namespace

nlohmann::ordered_json performHttpTransfer(const HttpTransferRequest& request) {
  const CurlLibrary* lib = curlLibrary();
  if (lib == nullptr) throw HttpTransferError("cannot create an HTTP transfer");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib->easyInit(), lib->easyCleanup);
  if (!curl) throw HttpTransferError("cannot create an HTTP transfer");

  curl_slist* rawHeaders = nullptr;
  std::optional<std::string> acceptEncoding;
  for (const auto& [name, value] : request.headers.items()) {
    // The encodings the caller accepts are asked by the transfer itself, which then decodes the
    // body as the core's client does.
    if (upper(name) == "ACCEPT-ENCODING" && value.is_string()) {
      acceptEncoding = value.get<std::string>();
      continue;
    }
    std::string line = name + ": " + (value.is_string() ? value.get<std::string>() : value.dump());
    rawHeaders = lib->slistAppend(rawHeaders, line.c_str());
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(rawHeaders, lib->slistFreeAll);

  Collected collected;
  CURL* handle = curl.get();
  lib->easySetopt(handle, CURLOPT_URL, request.url.c_str());
  lib->easySetopt(handle, CURLOPT_CUSTOMREQUEST, upper(request.method).c_str());
  if (request.body) {
    lib->easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body->size()));
    lib->easySetopt(handle, CURLOPT_POSTFIELDS, request.body->data());
  }
  lib->easySetopt(handle, CURLOPT_HTTPHEADER, headerList.get());
  if (acceptEncoding) lib->easySetopt(handle, CURLOPT_ACCEPT_ENCODING, acceptEncoding->c_str());
  lib->easySetopt(handle, CURLOPT_WRITEFUNCTION, &collectBody);
  lib->easySetopt(handle, CURLOPT_WRITEDATA, &collected);
  lib->easySetopt(handle, CURLOPT_HEADERFUNCTION, &collectHeader);
  lib->easySetopt(handle, CURLOPT_HEADERDATA, &collected);
  lib->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  // Proxy settings of the environment are not the core's: its requests go direct here.
  lib->easySetopt(handle, CURLOPT_PROXY, "");

  CURLcode result = lib->easyPerform(handle);
  if (result != CURLE_OK) throw HttpTransferError(lib->easyStrerror(result));
  long status = 0;
  lib->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);

  nlohmann::ordered_json reply = nlohmann::ordered_json::object();
  reply["body"] = std::move(collected.body);
  reply["headers"] = std::move(collected.headers);
  reply["status_code"] = status;
  return reply;
}

}  // namespace marovane::standin
