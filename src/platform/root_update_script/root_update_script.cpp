#include "platform/root_update_script/root_update_script.h"

#include "platform/root_dir.h"

namespace marovane::platform {
namespace {

// The script after its values. Every message goes to the log in the work folder; functions
// keep to the names, orders and bounds the updater documents.
constexpr const char* kBody = R"SCRIPT(
log_file="$work_dir/marovane_root_update.log"
staged_bundle="$work_dir/staged.app"
backup_bundle="$installed_bundle.bak"
failed_bundle="$installed_bundle.failed-update"
new_service="$installed_bundle/Contents/MacOS/service"
agent_executable="$installed_bundle/Contents/MacOS/$app_name"

rollback_done=0
bundle_swapped=0
old_bundle=""
stopping_loginwindow_asid=""
stopping_agent_pids=""
agent_pids=""
daemon_pid=""
stopping_daemon_pid=""
gui_uids=""

log() { printf '%s\n' "$1" >> "$log_file" 2>/dev/null; }
fail() { log "$1"; exit 1; }

# ---- probes: a failing tool only makes its probe negative
job_running() { grep -Eq '^[[:space:]]*state = running[[:space:]]*$'; }
job_pid() { awk '/^[[:space:]]*pid = / { print $3; exit }'; }
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
args_of() { ps -o args= -p "$1" 2>/dev/null; }
has_word() { case " $1 " in *" $2 "*) return 0 ;; esac; return 1; }
# A job is ready only once its socket takes a connection: the file alone may be the one its
# stopped predecessor left. The release that ran before this update asks, since the new one is
# what is being judged.
known_good_service() {
  if [ "$bundle_swapped" = 1 ]; then
    printf '%s\n' "$old_bundle/Contents/MacOS/service"
  else
    printf '%s\n' "$installed_bundle/Contents/MacOS/service"
  fi
}
socket_accepts() { [ -S "$1" ] && "$(known_good_service)" --probe-socket "$1" >/dev/null 2>&1; }
# A stopped job's socket and pid file go, so that no readiness check can take them for its
# successor's; nothing is followed out of a socket folder that is a link.
clear_socket_files() {
  local folder=${1%/*}
  [ -d "$folder" ] && [ ! -L "$folder" ] || return 0
  if [ -S "$1" ] || [ -L "$1" ]; then rm -f "$1"; fi
  if [ -f "$1.pid" ] || [ -L "$1.pid" ]; then rm -f "$1.pid"; fi
  return 0
}
is_agent_args() {
  case "$1" in *"$agent_executable"*) has_word "$1" --server ;; *) return 1 ;; esac
}

# ---- wait loops: at most 30 passes; a goal that holds is confirmed after a pause
wait_loop() {
  local goal=$1 confirm=$2 between=$3 pass
  for pass in $("$seq_tool" 1 30); do
    if "$goal"; then
      sleep "$confirm_sleep"
      if "$confirm"; then return 0; fi
    fi
    if [ -n "$between" ]; then "$between"; fi
    sleep "$pass_sleep"
  done
  return 1
}

# ---- agents
bootstrap_agent() {
  if [ "$1" != 0 ]; then
    launchctl bootstrap "gui/$1" "$agent_plist" >/dev/null 2>&1 && return 0
    launchctl bootstrap "user/$1" "$agent_plist" >/dev/null 2>&1 && return 0
    launchctl load -w "$agent_plist" >/dev/null 2>&1
  else
    launchctl load -w -S LoginWindow "$agent_plist" >/dev/null 2>&1 && return 0
    launchctl load -w "$agent_plist" >/dev/null 2>&1
  fi
}
bootstrap_agents() {
  local uid
  for uid in $agent_uids; do bootstrap_agent "$uid" || return 1; done
}
loginwindow_asid() {
  local asid
  asid=$(launchctl print user/0 2>/dev/null | awk '/^[[:space:]]*asid = [0-9]+[[:space:]]*$/ { print $3; exit }')
  case "$asid" in '' | *[!0-9]*) return 1 ;; esac
  printf '%s\n' "$asid"
}
bootout_agents() {
  local uid
  stopping_loginwindow_asid=""
  for uid in $agent_uids; do
    if [ "$uid" != 0 ]; then
      launchctl bootout "gui/$uid/$agent_label" >/dev/null 2>&1
      launchctl bootout "user/$uid/$agent_label" >/dev/null 2>&1
    else
      launchctl unload -w -S LoginWindow "$agent_plist" >/dev/null 2>&1
      stopping_loginwindow_asid=$(loginwindow_asid) || stopping_loginwindow_asid=""
      if [ -n "$stopping_loginwindow_asid" ]; then
        launchctl bootout "login/$stopping_loginwindow_asid/$agent_label" >/dev/null 2>&1
      fi
      launchctl bootout "user/0/$agent_label" >/dev/null 2>&1
      launchctl bootout "system/$agent_label" >/dev/null 2>&1
      launchctl unload -w "$agent_plist" >/dev/null 2>&1
    fi
  done
  return 0
}
agent_processes() {
  local pid args
  for pid in $(pgrep -u "$1" -x "$app_name" 2>/dev/null); do
    args=$(args_of "$pid") || continue
    if is_agent_args "$args"; then printf '%s\n' "$pid"; fi
  done
}
bundle_processes() {
  local pid args
  for pid in $(pgrep -u "$1" -x "$app_name" 2>/dev/null); do
    args=$(args_of "$pid") || continue
    case "$args" in *"$installed_bundle/"*) printf '%s\n' "$pid" ;; esac
  done
}
find_agent_pid() {
  local pid
  pid=$(agent_processes "$1" | head -n 1)
  [ -n "$pid" ] || return 1
  printf '%s\n' "$pid"
}
launchd_agent_pid() {
  local out pid
  out=$(launchctl print "gui/$1/$agent_label" 2>/dev/null) || out=$(launchctl print "user/$1/$agent_label" 2>/dev/null) || return 1
  pid=$(printf '%s\n' "$out" | job_pid)
  [ -n "$pid" ] || return 1
  printf '%s\n' "$out" | job_running || return 1
  printf '%s\n' "$pid"
}
agent_pid_for_uid() {
  if [ "$1" = 0 ]; then find_agent_pid 0; else launchd_agent_pid "$1"; fi
}
agent_process_matches() {
  local uid args
  uid=$(ps -o uid= -p "$2" 2>/dev/null | tr -d ' ') || return 1
  [ "$uid" = "$1" ] || return 1
  args=$(args_of "$2") || return 1
  is_agent_args "$args"
}
capture_stopping_agent_pids() {
  local uid
  stopping_agent_pids=""
  for uid in $agent_uids; do stopping_agent_pids="$stopping_agent_pids $(agent_processes "$uid" | tr '\n' ' ')"; done
}
terminate_agent_processes() {
  local uid pid
  for uid in $agent_uids; do
    for pid in $(agent_processes "$uid"); do kill -KILL "$pid" 2>/dev/null; done
  done
  return 0
}
terminate_user_bundle_processes() {
  local uid pid
  for uid in $agent_uids; do
    for pid in $(bundle_processes "$uid"); do kill -KILL "$pid" 2>/dev/null; done
  done
  return 0
}
user_bundle_processes_absent() {
  local uid
  for uid in $agent_uids; do [ -z "$(bundle_processes "$uid")" ] || return 1; done
}
stop_user_bundle_processes() {
  terminate_user_bundle_processes
  wait_loop user_bundle_processes_absent user_bundle_processes_absent terminate_user_bundle_processes
}
agent_jobs_absent() {
  local uid
  for uid in $agent_uids; do
    if [ "$uid" != 0 ]; then
      launchctl print "gui/$uid/$agent_label" >/dev/null 2>&1 && return 1
      launchctl print "user/$uid/$agent_label" >/dev/null 2>&1 && return 1
    else
      launchctl print "system/$agent_label" >/dev/null 2>&1 && return 1
      launchctl print "user/0/$agent_label" >/dev/null 2>&1 && return 1
      if [ -n "$stopping_loginwindow_asid" ]; then
        launchctl print "login/$stopping_loginwindow_asid/$agent_label" >/dev/null 2>&1 && return 1
      fi
    fi
    find_agent_pid "$uid" >/dev/null && return 1
  done
  return 0
}
captured_agent_pids_gone() {
  local pid
  for pid in $stopping_agent_pids; do alive "$pid" && return 1; done
  return 0
}
agents_stopped() { captured_agent_pids_gone && agent_jobs_absent; }
stop_agents() {
  local uid
  bootout_agents
  terminate_agent_processes
  wait_loop agents_stopped agents_stopped terminate_agent_processes || return 1
  for uid in $agent_uids; do clear_socket_files "$agent_socket_prefix$uid/ipc"; done
}
capture_agent_snapshot() {
  local uid pid
  agent_pids=""
  for uid in $agent_uids; do
    pid=$(agent_pid_for_uid "$uid") || return 1
    socket_accepts "$agent_socket_prefix$uid/ipc" || return 1
    alive "$pid" || return 1
    agent_process_matches "$uid" "$pid" || return 1
    agent_pids="$agent_pids $uid:$pid"
  done
}
agent_snapshot_stable() {
  local entry uid pid now
  for entry in $agent_pids; do
    uid=${entry%%:*}
    pid=${entry#*:}
    now=$(agent_pid_for_uid "$uid") || return 1
    [ "$now" = "$pid" ] || return 1
    socket_accepts "$agent_socket_prefix$uid/ipc" || return 1
    alive "$pid" || return 1
    agent_process_matches "$uid" "$pid" || return 1
  done
}
agent_ready() { wait_loop capture_agent_snapshot agent_snapshot_stable; }

# ---- daemon
daemon_print() { launchctl print "system/$daemon_label" 2>/dev/null; }
daemon_up() {
  local out
  out=$(daemon_print) || return 1
  daemon_pid=$(printf '%s\n' "$out" | job_pid)
  [ -n "$daemon_pid" ] || return 1
  printf '%s\n' "$out" | job_running || return 1
  socket_accepts "$daemon_socket" || return 1
  alive "$daemon_pid"
}
daemon_snapshot_stable() {
  local out pid
  [ -n "$daemon_pid" ] || return 1
  out=$(daemon_print) || return 1
  pid=$(printf '%s\n' "$out" | job_pid)
  [ "$pid" = "$daemon_pid" ] || return 1
  printf '%s\n' "$out" | job_running || return 1
  socket_accepts "$daemon_socket" || return 1
  alive "$daemon_pid"
}
daemon_ready() {
  daemon_pid=""
  wait_loop daemon_up daemon_snapshot_stable
}
capture_stopping_daemon_pid() { stopping_daemon_pid=$(daemon_print | job_pid); }
daemon_stopped() {
  if alive "$stopping_daemon_pid"; then return 1; fi
  ! daemon_print >/dev/null
}
stop_daemon() {
  capture_stopping_daemon_pid
  launchctl bootout "system/$daemon_label" >/dev/null 2>&1 || launchctl unload -w "$daemon_plist" >/dev/null 2>&1
  wait_loop daemon_stopped daemon_stopped || return 1
  clear_socket_files "$daemon_socket"
}
load_daemon() {
  launchctl load -w "$daemon_plist" >/dev/null 2>&1 || launchctl bootstrap system "$daemon_plist" >/dev/null 2>&1
}

# ---- installation
# Polled once a pass (a second on a real system) 60 times; then stopped as a hung writer.
write_new_plists() {
  local writer poll
  "$new_service" --write-plists > "$work_dir/write-plists.log" 2>&1 &
  writer=$!
  for poll in $("$seq_tool" 1 60); do
    if ! kill -0 "$writer" 2>/dev/null; then
      wait "$writer"
      return $?
    fi
    sleep "$pass_sleep"
  done
  kill -TERM "$writer" 2>/dev/null
  sleep "$pass_sleep"
  kill -KILL "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
  return 124
}
# The old bundle comes back with the same single exchange that put the new one in place.
restore_old_bundle() {
  [ "$bundle_swapped" = 1 ] || return 0
  if [ ! -d "$old_bundle" ] || [ -L "$old_bundle" ]; then
    log "[root-update] CRITICAL: valid application backup is unavailable"
    return 1
  fi
  if [ -e "$installed_bundle" ] || [ -L "$installed_bundle" ]; then
    if [ -e "$failed_bundle" ] || [ -L "$failed_bundle" ]; then
      log "[root-update] CRITICAL: could not vacate failed bundle safely"
      return 1
    fi
    if ! "$old_bundle/Contents/MacOS/service" --exchange-paths "$old_bundle" "$installed_bundle" >/dev/null 2>&1; then
      log "[root-update] CRITICAL: failed to restore application bundle"
      return 1
    fi
    mv "$old_bundle" "$failed_bundle" 2>/dev/null && rm -rf "$failed_bundle" 2>/dev/null
  elif ! mv "$old_bundle" "$installed_bundle"; then
    log "[root-update] CRITICAL: failed to restore application bundle"
    return 1
  fi
  bundle_swapped=0
  return 0
}
# A definition comes back whole: copied beside its place, then renamed over it.
restore_plist() {
  local temporary="$2.rollback.$$"
  if cp -p "$1" "$temporary" && mv -f "$temporary" "$2"; then return 0; fi
  rm -f "$temporary"
  return 1
}
rollback_transaction() {
  [ "$rollback_done" = 0 ] || return 0
  rollback_done=1
  local failed=0
  stop_daemon || failed=1
  capture_stopping_agent_pids
  stop_agents || failed=1
  restore_old_bundle || failed=1
  restore_plist "$daemon_plist_backup" "$daemon_plist" || failed=1
  restore_plist "$agent_plist_backup" "$agent_plist" || failed=1
  touch "$failure_marker" || failed=1
  load_daemon || failed=1
  daemon_ready || failed=1
  bootstrap_agents || failed=1
  agent_ready || failed=1
  if [ "$failed" = 0 ]; then
    { daemon_snapshot_stable && agent_snapshot_stable; } || failed=1
  fi
  if [ "$failed" = 1 ]; then
    log "[root-update] CRITICAL: rollback restoration failed"
  else
    log "[root-update] Rollback daemon and agents verified healthy"
  fi
}
staged_bundle_valid() {
  [ -d "$staged_bundle/Contents/MacOS" ] && [ ! -L "$staged_bundle/Contents/MacOS" ] &&
    [ -f "$staged_bundle/Contents/MacOS/$app_name" ] && [ ! -L "$staged_bundle/Contents/MacOS/$app_name" ] &&
    [ -f "$staged_bundle/Contents/MacOS/service" ] && [ ! -L "$staged_bundle/Contents/MacOS/service" ] &&
    [ -f "$staged_bundle/Contents/Info.plist" ] && [ ! -L "$staged_bundle/Contents/Info.plist" ]
}

# ---- the transaction
trap rollback_transaction EXIT

for uid in $agent_uids; do
  for pid in $(bundle_processes "$uid"); do
    args=$(args_of "$pid") || continue
    if ! has_word "$args" --server && ! has_word "$args" --service && ! has_word "$args" --update; then
      case " $gui_uids " in *" $uid "*) ;; *) gui_uids="$gui_uids $uid" ;; esac
    fi
  done
done

capture_agent_snapshot || fail "[root-update] old LaunchAgent readiness check failed before shutdown"
capture_stopping_agent_pids
stop_daemon || fail "[root-update] daemon did not stop before bundle swap"
stop_agents || fail "[root-update] old LaunchAgent did not stop before bundle swap"
stop_user_bundle_processes || fail "[root-update] $app_name GUI process did not stop before bundle swap"

if [ -e "$staged_bundle" ] || [ -L "$staged_bundle" ]; then
  fail "[root-update] staged bundle path already exists, aborting"
fi
if ! ditto "$extracted_bundle" "$staged_bundle" 2>/dev/null; then
  rm -rf "$staged_bundle"
  fail "[root-update] ditto failed, aborting update"
fi
if ! staged_bundle_valid; then
  rm -rf "$staged_bundle"
  fail "[root-update] staged bundle validation failed, aborting"
fi
# The copy is hardened before it is put in place, so the installed path never holds a bundle
# that is not root's.
if ! chown -R "$bundle_owner" "$staged_bundle" || ! chmod -R go-w "$staged_bundle"; then
  fail "[root-update] chown failed, restoring backup"
fi
xattr -r -d com.apple.quarantine "$staged_bundle" >/dev/null 2>&1
for path in "$staged_bundle" "$staged_bundle/Contents" "$staged_bundle/Contents/MacOS" \
    "$staged_bundle/Contents/MacOS/service" "$staged_bundle/Contents/MacOS/$app_name"; do
  if ! chown "$bundle_owner" "$path" || ! chmod 755 "$path"; then
    fail "[root-update] hardening failed, restoring backup"
  fi
done
# One exchange: at no moment is the installed path empty or half-written.
if ! "$staged_bundle/Contents/MacOS/service" --exchange-paths "$staged_bundle" "$installed_bundle" >/dev/null 2>&1; then
  fail "[root-update] replacement mv failed, restoring backup"
fi
bundle_swapped=1
old_bundle="$staged_bundle"
mv "$staged_bundle" "$backup_bundle" || fail "[root-update] backup mv failed, aborting"
old_bundle="$backup_bundle"

if ! write_new_plists; then
  log "[root-update] CRITICAL: new binary failed to write plists"
  cat "$work_dir/write-plists.log" >> "$log_file" 2>/dev/null
  exit 1
fi
log "[root-update] Plist definitions written by new binary"
load_daemon || fail "[root-update] CRITICAL: daemon reload failed, restoring backup"
daemon_ready || fail "[root-update] CRITICAL: daemon failed readiness check, restoring"
{ bootstrap_agents && agent_ready; } || fail "[root-update] CRITICAL: agent bootstrap failed, rolling back"
{ daemon_snapshot_stable && agent_snapshot_stable; } ||
  fail "[root-update] CRITICAL: daemon or agent stopped before commit, restoring"

rollback_done=1
bundle_swapped=0
rm -rf "$backup_bundle" || log "[root-update] WARNING: committed update but could not remove backup"
for uid in $gui_uids; do
  launchctl asuser "$uid" open -a "$installed_bundle" >/dev/null 2>&1
done
log "[root-update] Done!"
rm -rf "$work_dir"
)SCRIPT";

void assign(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += '=';
  out += shell_quote(value);
  out += '\n';
}

}  // namespace

std::string shell_quote(const std::string& value) {
  std::string quoted = "'";
  for (const char c : value) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

RootUpdateScriptSetting root_update_script_setting(const std::string& app_name) {
  RootUpdateScriptSetting setting;
  setting.failure_marker = resolve("/var/root/.marovaneupdate_failed").string();
  setting.daemon_socket = resolve("/tmp/" + app_name + "-service/ipc_service").string();
  setting.agent_socket_prefix = resolve("/tmp/" + app_name + "-").string();
  setting.bundle_owner = root_owner_text();
  if (root_dir() != "/") setting.tool_path_prefix = resolve("/bin").string() + ":" + resolve("/usr/bin").string();
  return setting;
}

std::string root_update_script(const RootUpdateScriptParameters& parameters, const RootUpdateScriptSetting& setting) {
  std::string script = "#!/bin/sh\n# The root update of " + parameters.app_name + ", written by its daemon; run with /bin/bash.\n";
  assign(script, "agent_plist", parameters.agent_plist);
  assign(script, "agent_uids", parameters.agent_uids);
  assign(script, "agent_label", parameters.agent_label);
  assign(script, "app_name", parameters.app_name);
  assign(script, "daemon_label", parameters.daemon_label);
  assign(script, "daemon_plist", parameters.daemon_plist);
  assign(script, "work_dir", parameters.work_dir);
  assign(script, "installed_bundle", parameters.installed_bundle);
  assign(script, "daemon_plist_backup", parameters.daemon_plist_backup);
  assign(script, "agent_plist_backup", parameters.agent_plist_backup);
  assign(script, "extracted_bundle", parameters.extracted_bundle);
  assign(script, "failure_marker", setting.failure_marker);
  assign(script, "daemon_socket", setting.daemon_socket);
  assign(script, "agent_socket_prefix", setting.agent_socket_prefix);
  assign(script, "bundle_owner", setting.bundle_owner);
  assign(script, "seq_tool", setting.seq);
  assign(script, "pass_sleep", setting.pass_sleep);
  assign(script, "confirm_sleep", setting.confirm_sleep);
  if (!setting.tool_path_prefix.empty()) {
    script += "PATH=" + shell_quote(setting.tool_path_prefix) + ":\"$PATH\"\nexport PATH\n";
  }
  script += kBody;
  return script;
}

}  // namespace marovane::platform
