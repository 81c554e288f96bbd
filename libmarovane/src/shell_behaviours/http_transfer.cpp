#include "shell_behaviours/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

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

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

}  // namespace

nlohmann::ordered_json performHttpTransfer(const HttpTransferRequest& request) {
  initCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw HttpTransferError("cannot create an HTTP transfer");

  curl_slist* rawHeaders = nullptr;
  for (const auto& [name, value] : request.headers.items()) {
    std::string line = name + ": " + (value.is_string() ? value.get<std::string>() : value.dump());
    rawHeaders = curl_slist_append(rawHeaders, line.c_str());
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(rawHeaders, &curl_slist_free_all);

  Collected collected;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, upper(request.method).c_str());
  if (request.body) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body->size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collectBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collected);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &collectHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &collected);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  // Proxy settings of the environment are not the core's: its requests go direct here.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");

  CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) throw HttpTransferError(curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

  nlohmann::ordered_json reply = nlohmann::ordered_json::object();
  reply["body"] = std::move(collected.body);
  reply["headers"] = std::move(collected.headers);
  reply["status_code"] = status;
  return reply;
}

}  // namespace marovane::standin
