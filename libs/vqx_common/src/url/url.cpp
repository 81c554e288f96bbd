#include "url/url.h"

#include <algorithm>
#include <vector>

#include "url/percent_encoding.h"

namespace vqx::url {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The standard's preparation: surrounding C0 controls and spaces go, tabs and newlines anywhere.
std::string prepare(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string out;
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

// Sets the URL's port from its text; a special scheme's default port is dropped.
Result<void, UrlErrorKind> parse_port(std::string_view text, Url& url) {
  url.port.reset();
  if (text.empty()) return {};
  std::uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return UrlErrorKind::InvalidPort;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return UrlErrorKind::InvalidPort;
  }
  if (default_port(url.scheme) != value) url.port = static_cast<std::uint16_t>(value);
  return {};
}

// Splits "host:port" at the first colon outside brackets.
Result<void, UrlErrorKind> parse_host_and_port(std::string_view text, Url& url) {
  bool in_brackets = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') in_brackets = true;
    if (text[i] == ']') in_brackets = false;
    if (text[i] == ':' && !in_brackets) {
      colon = i;
      break;
    }
  }
  const std::string_view host_text = text.substr(0, colon);
  if (colon != std::string_view::npos && host_text.empty()) return UrlErrorKind::EmptyHost;
  if (url.special() && host_text.empty()) return UrlErrorKind::EmptyHost;
  auto host = parse_host(host_text, url.special());
  if (!host) return host.error();
  url.host = std::move(*host);
  if (colon != std::string_view::npos) {
    auto port = parse_port(text.substr(colon + 1), url);
    if (!port) return port.error();
  }
  return {};
}

Result<void, UrlErrorKind> parse_authority(std::string_view authority, Url& url) {
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    const auto colon = userinfo.find(':');
    url.username = percent_encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
    if (colon != std::string_view::npos) {
      url.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
    }
    authority.remove_prefix(at + 1);
    if (authority.empty()) return UrlErrorKind::EmptyHost;
  }
  return parse_host_and_port(authority, url);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// The path's segments with "." and ".." (also written %2e) resolved, each percent-encoded.
std::string normalize_path(std::string_view path, bool special) {
  if (path.empty()) return special ? "/" : "";
  if (path.front() == '/') path.remove_prefix(1);
  std::vector<std::string> segments;
  for (;;) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    const std::string folded = ascii_lower(segment);
    if (folded == ".." || folded == ".%2e" || folded == "%2e." || folded == "%2e%2e") {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (folded == "." || folded == "%2e") {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(percent_encode(segment, EncodeSet::Path));
    }
    if (last) break;
    path.remove_prefix(slash + 1);
  }
  std::string out;
  for (const std::string& segment : segments) out += "/" + segment;
  return out;
}

// Splits off the query and fragment, which end the path.
void parse_rest(std::string_view rest, Url& url, bool opaque) {
  const auto hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = percent_encode(rest.substr(hash + 1), EncodeSet::Fragment);
    rest = rest.substr(0, hash);
  }
  const auto question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query = percent_encode(rest.substr(question + 1), url.special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
    rest = rest.substr(0, question);
  }
  if (opaque) {
    url.path = percent_encode(rest, EncodeSet::C0Control);
    return;
  }
  std::string path(rest);
  if (url.special()) std::replace(path.begin(), path.end(), '\\', '/');
  url.path = normalize_path(path, url.special());
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool Url::special() const { return is_special_scheme(scheme); }

std::string Url::serialize() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += host->serialize();
    if (port) out += ":" + std::to_string(*port);
  } else if (path.starts_with("//")) {
    out += "/.";
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<Url, UrlErrorKind> parse(std::string_view raw) {
  const std::string input = prepare(raw);
  std::string_view text = input;
  if (text.empty() || !is_alpha(text.front())) return UrlErrorKind::RelativeUrlWithoutBase;
  std::size_t end = 0;
  while (end < text.size() && (is_alpha(text[end]) || is_digit(text[end]) || text[end] == '+' || text[end] == '-' ||
                               text[end] == '.')) {
    ++end;
  }
  if (end == text.size() || text[end] != ':') return UrlErrorKind::RelativeUrlWithoutBase;
  Url url;
  for (char c : text.substr(0, end)) url.scheme += lower(c);
  text.remove_prefix(end + 1);

  const auto is_slash = [&](char c) { return c == '/' || (url.special() && c == '\\'); };
  if (url.scheme == "file") {
    // A file URL: an optional host after "//", no user information or port.
    if (text.size() >= 2 && is_slash(text[0]) && is_slash(text[1])) {
      text.remove_prefix(2);
      const auto stop = std::find_if(text.begin(), text.end(), [&](char c) { return is_slash(c) || c == '?' || c == '#'; });
      const std::string_view host_text = text.substr(0, stop - text.begin());
      Host host;
      if (!host_text.empty()) {
        auto parsed = parse_host(host_text, true);
        if (!parsed) return parsed.error();
        if (!(parsed->type == Host::Type::Domain && parsed->text == "localhost")) host = *parsed;
      }
      url.host = host;
      text.remove_prefix(host_text.size());
    } else {
      url.host = Host{};
    }
    parse_rest(text, url, false);
    return url;
  }
  const bool has_authority = url.special() || (text.size() >= 2 && text[0] == '/' && text[1] == '/');
  if (has_authority) {
    if (url.special()) {
      // Special schemes take any run of slashes before the authority.
      while (!text.empty() && is_slash(text.front())) text.remove_prefix(1);
    } else {
      text.remove_prefix(2);
    }
    const auto stop = std::find_if(text.begin(), text.end(), [&](char c) { return is_slash(c) || c == '?' || c == '#'; });
    const std::string_view authority = text.substr(0, stop - text.begin());
    if (url.special() && authority.empty()) return UrlErrorKind::EmptyHost;
    auto parsed = parse_authority(authority, url);
    if (!parsed) return parsed.error();
    text.remove_prefix(authority.size());
    parse_rest(text, url, false);
    return url;
  }
  parse_rest(text, url, !text.starts_with("/"));
  return url;
}

}  // namespace vqx::url
