#pragma once

#include <curl/curl.h>

namespace marovane::standin {

// The HTTP library's entry points, opened on the first transfer: loading it and the TLS stack
// behind it costs the process several MiB at start, before any request is made.
struct CurlLibrary {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_perform) easyPerform = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

// Opens and initialises the library once; nullptr when it cannot be loaded.
const CurlLibrary* curlLibrary();

}  // namespace marovane::standin
