// update_fetch [source flags] (--check | --fetch TAG_URL DIR): the daemon's update steps by
// hand, under MAROVANE_ROOT. --check runs the software-update check and prints "update-url
// URL" or "no-update"; --fetch verifies the release of the tag URL from its signed metadata,
// downloads its artifact into DIR and prints "verified VERSION URL SIZE SHA256" and
// "downloaded PATH". A failure prints "error: " and the message and exits with 1.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/root_dir.h"
#include "updater/check/software_update_check.h"
#include "updater/download/update_download.h"
#include "updater/fetch/fetch_verified_update.h"
#include "updater/testing/source_flags.h"

namespace {

using namespace marovane::updater;

int usage() {
  std::fprintf(stderr, "usage: update_fetch %s (--check | --fetch TAG_URL DIR)\n", testing::kSourceFlagsUsage);
  return 2;
}

int fail(const std::string& message) {
  std::cout << "error: " << message << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  marovane::platform::install_root_from_environment();
  auto flags = testing::parse_source_flags(std::vector<std::string>(argv + 1, argv + argc));
  if (!flags) {
    std::fprintf(stderr, "%s\n", flags.error().c_str());
    return usage();
  }
  const std::vector<std::string>& rest = flags->rest;
  const UpdateSource& source = flags->source;
  if (rest.size() == 1 && rest[0] == "--check") {
    if (auto checked = run_update_check(source); !checked) return fail(checked.error());
    const std::string url = software_update_url();
    std::cout << (url.empty() ? std::string("no-update") : "update-url " + url) << std::endl;
    return 0;
  }
  if (rest.size() == 3 && rest[0] == "--fetch") {
    auto verified = fetch_verified_update(rest[1], macos_update_selector(), source);
    if (!verified) return fail(verified.error());
    std::cout << "verified " << verified->version << " " << verified->url << " " << verified->size << " "
              << verified->sha256 << std::endl;
    const std::string destination = rest[2] + "/" + verified->file_name;
    auto downloaded = download_update_file(destination, verified->url, verified->size, verified->sha256,
                                           source.connect_to);
    if (!downloaded) return fail(downloaded.error());
    std::cout << "downloaded " << destination << std::endl;
    return 0;
  }
  return usage();
}
