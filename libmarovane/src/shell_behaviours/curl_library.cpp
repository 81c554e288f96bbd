#include "shell_behaviours/curl_library.h"

#include <dlfcn.h>

namespace marovane::standin {

namespace {

template <typename Function>
bool bind(void* handle, const char* name, Function& target) {
  target = reinterpret_cast<Function>(dlsym(handle, name));
  return target != nullptr;
}

const CurlLibrary* load() {
  void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static CurlLibrary library;
  const bool bound = bind(handle, "curl_global_init", library.globalInit) &&
                     bind(handle, "curl_easy_init", library.easyInit) &&
                     bind(handle, "curl_easy_cleanup", library.easyCleanup) &&
                     bind(handle, "curl_easy_setopt", library.easySetopt) &&
                     bind(handle, "curl_easy_perform", library.easyPerform) &&
                     bind(handle, "curl_easy_getinfo", library.easyGetinfo) &&
                     bind(handle, "curl_easy_strerror", library.easyStrerror) &&
                     bind(handle, "curl_slist_append", library.slistAppend) &&
                     bind(handle, "curl_slist_free_all", library.slistFreeAll);
  if (!bound) return nullptr;
  library.globalInit(CURL_GLOBAL_DEFAULT);
  return &library;
}

}  // namespace

const CurlLibrary* curlLibrary() {
  static const CurlLibrary* library = load();
  return library;
}

}  // namespace marovane::standin
