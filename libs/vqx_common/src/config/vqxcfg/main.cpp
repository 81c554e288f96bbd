#include <iostream>
#include <string>
#include <vector>

#include "config/key_pair.h"
#include "config/vqxcfg/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = vqx::config::tool::run_command(args, std::cout, std::cerr);
  // A key pair made on the way is stored by a background thread; it must not die with us.
  vqx::config::wait_for_pending_key_pair_stores();
  return code;
}
