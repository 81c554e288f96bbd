#include "config/vqxcfg/commands.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "base/base64.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/config_record.h"
#include "config/paths.h"
#include "config/rendezvous.h"

namespace vqx::config::tool {
namespace {

constexpr int kOk = 0;
constexpr int kUsage = 2;

struct Command {
  std::string_view arguments;  // shown in the usage text
  std::size_t argument_count;
  // Handlers of commands with a variable count check the arguments themselves.
  bool variable = false;
  std::function<int(std::span<const std::string>, std::ostream&, std::ostream&)> run;
};

std::optional<std::int64_t> parse_latency(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int report_latencies(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() % 2 != 0) {
    err << "report-latency needs pairs of SERVER MICROSECONDS\n";
    return kUsage;
  }
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const auto latency = parse_latency(args[i + 1]);
    if (!latency) {
      err << "not a latency in microseconds: " << args[i + 1] << "\n";
      return kUsage;
    }
    update_rendezvous_latency(args[i], *latency);
  }
  out << config2_record().read([](const Config2& record) { return record.rendezvous_server; }) << "\n";
  return kOk;
}

// Stores the proxy record, or removes it when no PROXY is given.
int set_socks(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  if (args.size() != 0 && args.size() != 1 && args.size() != 3) {
    err << "usage: vqxcfg set-socks [PROXY [USERNAME PASSWORD]]\n";
    return kUsage;
  }
  if (args.empty()) {
    Config::set_socks(std::nullopt);
    return kOk;
  }
  Socks5Server socks;
  socks.proxy = args[0];
  if (args.size() == 3) {
    socks.username = args[1];
    socks.password = args[2];
  }
  Config::set_socks(socks);
  return kOk;
}

const std::map<std::string_view, Command>& commands() {
  static const std::map<std::string_view, Command> table = {
      {"get-option", {"KEY", 1, false, [](auto args, auto& out, auto&) {
         out << Config::get_option(args[0]) << "\n";
         return kOk;
       }}},
      {"set-option", {"KEY VALUE", 2, false, [](auto args, auto&, auto&) {
         Config::set_option(args[0], args[1]);
         return kOk;
       }}},
      {"options", {"", 0, false, [](auto, auto& out, auto&) {
         for (const auto& [key, value] : Config::get_options()) out << key << "=" << value << "\n";
         return kOk;
       }}},
      {"id", {"", 0, false, [](auto, auto& out, auto&) {
         out << Config::get_id() << "\n";
         return kOk;
       }}},
      // The device's Ed25519 public key, made (with its secret half) when there is none yet.
      {"public-key", {"", 0, false, [](auto, auto& out, auto&) {
         out << encode_base64(get_key_pair().public_key) << "\n";
         return kOk;
       }}},
      {"rendezvous-server", {"", 0, false, [](auto, auto& out, auto&) {
         out << get_rendezvous_server() << "\n";
         return kOk;
       }}},
      {"rendezvous-servers", {"", 0, false, [](auto, auto& out, auto&) {
         for (const std::string& server : get_rendezvous_servers()) out << server << "\n";
         return kOk;
       }}},
      {"report-latency", {"SERVER MICROSECONDS [SERVER MICROSECONDS ...]", 0, true, report_latencies}},
      {"set-socks", {"[PROXY [USERNAME PASSWORD]]", 0, true, set_socks}},
      {"ipc-path", {"POSTFIX", 1, false, [](auto args, auto& out, auto&) {
         out << ipc_path(args[0]) << "\n";
         return kOk;
       }}},
      {"log-dir", {"", 0, false, [](auto, auto& out, auto&) {
         out << log_dir().string() << "\n";
         return kOk;
       }}},
      {"config-file", {"[SUFFIX]", 0, true, [](auto args, auto& out, auto& err) {
         if (args.size() > 1) {
           err << "config-file takes at most one SUFFIX\n";
           return kUsage;
         }
         out << config_file_path(args.empty() ? "" : args[0]).string() << "\n";
         return kOk;
       }}},
  };
  return table;
}

void print_usage(std::ostream& err) {
  err << "usage: vqxcfg COMMAND [ARGUMENTS]\n"
         "Reads and changes the configuration kept under $HOME.\n\ncommands:\n";
  for (const auto& [name, command] : commands()) {
    err << "  " << name;
    if (!command.arguments.empty()) err << " " << command.arguments;
    err << "\n";
  }
}

}  // namespace

int run_command(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    print_usage(err);
    return kUsage;
  }
  const auto found = commands().find(args[0]);
  if (found == commands().end()) {
    err << "unknown command: " << args[0] << "\n";
    print_usage(err);
    return kUsage;
  }
  const Command& command = found->second;
  const auto rest = args.subspan(1);
  if (!command.variable && rest.size() != command.argument_count) {
    err << "usage: vqxcfg " << found->first << " " << command.arguments << "\n";
    return kUsage;
  }
  return command.run(rest, out, err);
}

}  // namespace vqx::config::tool
