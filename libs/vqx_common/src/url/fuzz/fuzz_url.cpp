// Feeds arbitrary text to the URL parser. Whatever parses must serialise to a text that parses
// to a URL with the same serialisation, and the parts must agree with it: a special scheme has a
// host, and the port is never the scheme's default.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "url/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto url = vqx::url::parse(text);
  if (!url) {
    (void)vqx::url::describe(url.error());
    return 0;
  }
  const std::string written = url->serialize();
  const auto again = vqx::url::parse(written);
  if (!again || again->serialize() != written) std::abort();
  if (url->special() && !url->host) std::abort();
  if (url->port && url->port == vqx::url::default_port(url->scheme)) std::abort();
  return 0;
}
