#include "tls/tls_cache.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "config/config.h"
#include "config/option_key_names.h"

namespace vqx::tls {
namespace {

// Each cache has its own lock; a lock is held only for the one map operation.
template <class V>
struct Cache {
  std::shared_mutex lock;
  std::map<std::string, V, std::less<>> entries;

  std::optional<V> find(const std::string& key) {
    std::shared_lock read(lock);
    const auto found = entries.find(key);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  }
  void put(std::string key, V value) {
    std::unique_lock write(lock);
    entries.insert_or_assign(std::move(key), value);
  }
  void clear() {
    std::unique_lock write(lock);
    entries.clear();
  }
};

Cache<TlsType>& tls_type_cache() {
  static Cache<TlsType> cache;
  return cache;
}

Cache<bool>& accept_invalid_cache() {
  static Cache<bool> cache;
  return cache;
}

bool is_plain(std::string_view url) { return url.starts_with("ws://") || url.starts_with("http://"); }

}  // namespace

std::string tls_cache_key(std::string_view url) {
  if (const auto scheme_end = url.find("://"); scheme_end != std::string_view::npos) url.remove_prefix(scheme_end + 3);
  if (const auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  return std::string(url.substr(0, url.find_first_of("/?")));
}

std::optional<TlsType> cached_tls_type(std::string_view url) {
  if (is_plain(url)) return TlsType::Plain;
  return tls_type_cache().find(tls_cache_key(url));
}

std::optional<bool> cached_accept_invalid_cert(std::string_view url) {
  if (config::Config::get_option(config::option_keys::kAllowInsecureTlsFallback) != "Y") return false;
  if (is_plain(url)) return false;
  return accept_invalid_cache().find(tls_cache_key(url));
}

void remember_tls_choice(std::string_view url, TlsType type, bool accept_invalid) {
  if (is_plain(url)) return;
  const std::string key = tls_cache_key(url);
  tls_type_cache().put(key, type);
  accept_invalid_cache().put(key, accept_invalid);
}

void clear_tls_caches() {
  tls_type_cache().clear();
  accept_invalid_cache().clear();
}

}  // namespace vqx::tls
