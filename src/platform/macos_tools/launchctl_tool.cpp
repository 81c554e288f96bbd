// launchctl as the updater uses it. Jobs are records (domain, label, definition, pid) in a state
// folder below the root; loading a definition starts its ProgramArguments (resolved below the
// root, with the caller's environment) detached in a new session under a small reaper, so that
// a stopped job leaves nothing behind; booting one out sends SIGTERM, then SIGKILL after 5 s.
// There is no resident launchd here, so nothing restarts a job that ends (no KeepAlive).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "base/whole_file.h"
#include "platform/console_users/console_users.h"
#include "platform/macos_tools/macos_tools.h"
#include "platform/plist/plist_reader.h"
#include "platform/process_info.h"
#include "platform/root_dir.h"

namespace marovane::platform::macos_tools {
namespace {

namespace fs = std::filesystem;

// The login window's audit session, as `print user/0` shows it.
constexpr const char* kLoginWindowAsid = "100008";

struct Job {
  std::string domain;
  std::string label;
  std::string plist;
  pid_t pid = 0;
  std::uint64_t start = 0;  // the process's start, telling it from a later one with its pid
};

fs::path state_dir() { return resolve("/var/db/launchctl"); }

fs::path record_path(const std::string& domain, const std::string& label) {
  std::string name = domain;
  for (char& c : name) {
    if (c == '/') c = ':';
  }
  return state_dir() / (name + "@" + label);
}

void save(const Job& job) {
  std::error_code code;
  fs::create_directories(state_dir(), code);
  std::ofstream out(record_path(job.domain, job.label), std::ios::trunc);
  out << job.domain << "\n" << job.label << "\n" << job.plist << "\n" << job.pid << "\n" << job.start << "\n";
}

std::optional<Job> load_record(const fs::path& path) {
  std::ifstream in(path);
  Job job;
  if (!std::getline(in, job.domain) || !std::getline(in, job.label) || !std::getline(in, job.plist)) return std::nullopt;
  in >> job.pid >> job.start;
  return job;
}

std::vector<Job> all_jobs() {
  std::vector<Job> jobs;
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(state_dir(), code)) {
    if (auto job = load_record(entry.path())) jobs.push_back(std::move(*job));
  }
  return jobs;
}

// The job's process is there and is still the one that was started (not a zombie either).
bool running(const Job& job) {
  if (job.pid <= 0) return false;
  std::string text;
  try {
    std::ifstream stat("/proc/" + std::to_string(job.pid) + "/stat");
    text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;  // the process ended while it was read
  }
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z') return false;
  return process_start_ticks(job.pid) == job.start;
}

bool wait_until_gone(const Job& job, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (running(job)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The job's process entry is gone (or belongs to another process now): its reaper collected it.
bool reaped(const Job& job) { return job.pid <= 0 || process_start_ticks(job.pid) != job.start; }

void stop(const Job& job) {
  if (running(job)) {
    ::kill(job.pid, SIGTERM);
    if (!wait_until_gone(job, std::chrono::seconds(5))) {
      ::kill(job.pid, SIGKILL);
      wait_until_gone(job, std::chrono::seconds(1));
    }
  }
  // An ended job stays a zombie until its reaper's wait returns: the caller of bootout must find
  // it gone, as launchd has collected it when the command returns.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!reaped(job) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::error_code code;
  fs::remove(record_path(job.domain, job.label), code);
}

uid_t console_owner() {
  struct stat status {};
  if (::stat(resolve("/dev/console").c_str(), &status) != 0) return static_cast<uid_t>(-1);
  return status.st_uid;
}

// Whether the domain exists: a user has a graphical domain while owning the console.
bool domain_exists(const std::string& domain) {
  uid_t uid = 0;
  if (domain.starts_with("gui/")) return parse_uid(domain.substr(4), uid) && uid == console_owner();
  if (domain.starts_with("user/")) return parse_uid(domain.substr(5), uid);
  if (domain.starts_with("login/")) return domain.substr(6) == kLoginWindowAsid;
  return domain == "system";
}

// The user a job of the domain runs as.
std::optional<uid_t> domain_user(const std::string& domain) {
  uid_t uid = 0;
  if (domain.starts_with("gui/") && parse_uid(domain.substr(4), uid)) return uid;
  if (domain.starts_with("user/") && parse_uid(domain.substr(5), uid)) return uid;
  return std::nullopt;
}

void become(uid_t uid) {
  if (uid == ::geteuid()) return;
  const passwd* entry = ::getpwuid(uid);
  const gid_t gid = entry != nullptr ? entry->pw_gid : static_cast<gid_t>(uid);
  ::setgroups(0, nullptr);
  if (::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(126);
}

int open_output(const std::string& path) {
  if (!path.empty()) {
    const int fd = ::open(resolve(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
  }
  return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

std::string optional_value(const std::string& xml, const char* key) {
  auto value = plist::top_level_value(xml, key);
  return value ? *value : std::string();
}

// Starts the job of definition `plist` in `domain` and records it.
int start(const std::string& domain, const std::string& plist_path, const std::string& verb) {
  auto read = vqx::read_whole_file(plist_path);
  if (!read) {
    std::fprintf(stderr, "%s failed: 2: No such file or directory\n", verb.c_str());
    return 2;
  }
  const std::string xml = std::move(*read);
  const auto label = plist::top_level_value(xml, "Label");
  const auto arguments = plist::top_level_strings(xml, "ProgramArguments");
  if (!label || !arguments || arguments->empty()) {
    std::fprintf(stderr, "%s failed: 22: Invalid argument\n", verb.c_str());
    return 22;
  }
  if (auto existing = load_record(record_path(domain, *label)); existing && running(*existing)) {
    std::fprintf(stderr, "%s failed: 5: Input/output error\n", verb.c_str());
    return 5;
  }
  std::vector<std::string> argv = *arguments;
  if (argv[0].starts_with("/")) argv[0] = resolve(argv[0]).string();
  const std::string working = optional_value(xml, "WorkingDirectory");
  const int out = open_output(optional_value(xml, "StandardOutPath"));
  const int err = open_output(optional_value(xml, "StandardErrorPath"));
  const std::optional<uid_t> user = domain_user(domain);

  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return 1;
  const pid_t reaper = ::fork();
  if (reaper == 0) {
    ::setsid();
    // Every descriptor of this program is closed on exec: a job gets its standard three only, as
    // launchd's jobs do.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t job = ::fork();
    if (job == 0) {
      ::dup2(null, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      // Nor anything its caller left open without close-on-exec.
      ::close_range(3, ~0U, 0);
      if (!working.empty()) (void)::chdir(resolve(working).c_str());
      if (user) become(*user);
      std::vector<char*> args;
      for (std::string& arg : argv) args.push_back(arg.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      _exit(127);
    }
    (void)::write(channel[1], &job, sizeof job);
    // The reaper lets go of the caller's output, then waits for its job so that none is left a
    // zombie once it ends.
    for (int fd : {0, 1, 2}) ::dup2(null, fd);
    int status = 0;
    while (job > 0 && ::waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  ::close(channel[1]);
  ::close(out);
  ::close(err);
  pid_t job = -1;
  const bool told = reaper > 0 && ::read(channel[0], &job, sizeof job) == sizeof job;
  ::close(channel[0]);
  if (!told || job <= 0) {
    std::fprintf(stderr, "%s failed: 1: Operation not permitted\n", verb.c_str());
    return 1;
  }
  // The start ticks of the new process, read once it is there.
  std::optional<std::uint64_t> started;
  for (int i = 0; i < 100 && !started; ++i) {
    started = process_start_ticks(job);
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  save(Job{domain, *label, plist_path, job, started.value_or(0)});
  return 0;
}

int print(const std::string& target) {
  const auto slash = target.rfind('/');
  const bool has_label = std::count(target.begin(), target.end(), '/') >= (target.starts_with("system") ? 1 : 2);
  if (!has_label) {
    if (!domain_exists(target)) {
      std::fprintf(stderr, "Could not find domain for %s\n", target.c_str());
      return 113;
    }
    std::printf("%s = {\n", target.c_str());
    if (target == "user/0") std::printf("\tasid = %s\n", kLoginWindowAsid);
    std::printf("}\n");
    return 0;
  }
  const std::string domain = target.substr(0, slash);
  const std::string label = target.substr(slash + 1);
  const auto job = load_record(record_path(domain, label));
  if (!job) {
    std::fprintf(stderr, "Could not find service \"%s\" in domain for %s\n", label.c_str(), domain.c_str());
    return 113;
  }
  const bool alive = running(*job);
  std::printf("%s = {\n\tactive count = %d\n\tpath = %s\n\tstate = %s\n", target.c_str(), alive ? 1 : 0,
              job->plist.c_str(), alive ? "running" : "not running");
  if (alive) std::printf("\tpid = %d\n", job->pid);
  std::printf("}\n");
  return 0;
}

int bootout(const std::string& target) {
  const auto slash = target.rfind('/');
  if (slash == std::string::npos) return 64;
  const auto job = load_record(record_path(target.substr(0, slash), target.substr(slash + 1)));
  if (!job) {
    std::fprintf(stderr, "Boot-out failed: 3: No such process\n");
    return 3;
  }
  stop(*job);
  return 0;
}

// The domain a legacy load or unload addresses: the login window's session with
// "-S LoginWindow", else root's system domain or the caller's graphical one.
std::string legacy_domain(bool login_window) {
  if (login_window) return std::string("login/") + kLoginWindowAsid;
  return ::geteuid() == 0 ? std::string("system") : "gui/" + std::to_string(::geteuid());
}

struct LegacyArguments {
  bool login_window = false;
  std::vector<std::string> plists;
};

LegacyArguments legacy_arguments(const std::vector<std::string>& args) {
  LegacyArguments parsed;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-w" || args[i] == "-F") continue;
    if (args[i] == "-S" && i + 1 < args.size()) {
      parsed.login_window = args[++i] == "LoginWindow";
      continue;
    }
    parsed.plists.push_back(args[i]);
  }
  return parsed;
}

int load(const std::vector<std::string>& args) {
  const LegacyArguments parsed = legacy_arguments(args);
  int status = parsed.plists.empty() ? 64 : 0;
  for (const std::string& plist_path : parsed.plists) {
    const std::string domain = legacy_domain(parsed.login_window);
    const std::string xml = vqx::read_whole_file(plist_path).value_or(std::string());
    if (const auto label = plist::top_level_value(xml, "Label")) {
      if (auto existing = load_record(record_path(domain, *label)); existing && running(*existing)) {
        std::fprintf(stderr, "%s: service already loaded\n", plist_path.c_str());
        continue;
      }
    }
    if (const int started = start(domain, plist_path, "Load"); started != 0) status = started;
  }
  return status;
}

int unload(const std::vector<std::string>& args) {
  const LegacyArguments parsed = legacy_arguments(args);
  int status = parsed.plists.empty() ? 64 : 0;
  for (const std::string& plist_path : parsed.plists) {
    const std::string domain = legacy_domain(parsed.login_window);
    bool found = false;
    for (const Job& job : all_jobs()) {
      if (job.plist != plist_path || job.domain != domain) continue;
      stop(job);
      found = true;
    }
    if (!found) {
      std::fprintf(stderr, "%s: Could not find specified service\n", plist_path.c_str());
      status = 113;
    }
  }
  return status;
}

int asuser(const std::vector<std::string>& args) {
  uid_t uid = 0;
  if (args.size() < 3 || !parse_uid(args[1], uid)) return 64;
  if (uid != ::geteuid() && ::geteuid() != 0) {
    std::fprintf(stderr, "asuser: Operation not permitted\n");
    return 1;
  }
  become(uid);
  std::vector<char*> argv;
  for (std::size_t i = 2; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  std::perror(argv[0]);
  return 127;
}

}  // namespace

int launchctl(const std::vector<std::string>& args) {
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "print" && args.size() == 2) return print(args[1]);
  if (verb == "bootstrap" && args.size() == 3) {
    if (!domain_exists(args[1])) {
      std::fprintf(stderr, "Bootstrap failed: 125: Domain does not support specified action\n");
      return 125;
    }
    return start(args[1], args[2], "Bootstrap");
  }
  if (verb == "bootout" && args.size() == 2) return bootout(args[1]);
  if (verb == "load") return load(args);
  if (verb == "unload") return unload(args);
  if (verb == "asuser") return asuser(args);
  std::fprintf(stderr, "usage: launchctl (print|bootstrap|bootout|load|unload|asuser) ...\n");
  return 64;
}

}  // namespace marovane::platform::macos_tools
