-- The update transaction of the app: the bundle at source_path (a disk image whose SHA-256
-- digest must equal expected_sha256, or a folder) replaces the installed bundle, the new
-- service writes the launchd definitions, and daemon and agent are reloaded; any failure
-- before the commit restores the bundle, the definitions and the jobs. correct_app_name
-- rewrites the names in this text before it is run.
on run {user, cur_pid, source_path, expected_sha256}
	set params to "user=" & quoted form of user & "; cur_pid=" & quoted form of cur_pid & "; source_path=" & quoted form of source_path & "; expected_sha256=" & quoted form of expected_sha256
	set body to {"set -u", ¬
		"app=/Applications/Marovane.app", ¬
		"daemon_label=com.tolbryn.Marovane_service", ¬
		"agent_label=com.tolbryn.Marovane_server", ¬
		"daemon_plist=/Library/LaunchDaemons/$daemon_label.plist", ¬
		"agent_plist=/Library/LaunchAgents/$agent_label.plist", ¬
		"uid=$(id -u \"$user\") || exit 1", ¬
		"work=$(mktemp -d /tmp/.marovaneupdate-verified.XXXXXX) || exit 1", ¬
		"chmod 700 \"$work\" || exit 1", ¬
		"new=\"$app.new.$$\"", ¬
		"old=\"$app.old.$$\"", ¬
		"swapped=0", ¬
		"committed=0", ¬
		"stopped=0", ¬
		"fail() { echo \"$1\" >&2; exit 1; }", ¬
		"job_running() { launchctl print \"$1\" 2>/dev/null | grep -Eq '^[[:space:]]*state = running[[:space:]]*$'; }", ¬
		"load_daemon() { launchctl bootstrap system \"$daemon_plist\" 2>/dev/null || launchctl load -w \"$daemon_plist\"; }", ¬
		"load_agent() { launchctl bootstrap \"gui/$uid\" \"$agent_plist\" 2>/dev/null || launchctl asuser \"$uid\" launchctl load -w \"$agent_plist\"; }", ¬
		"stop_jobs() {", ¬
		"  launchctl bootout \"gui/$uid/$agent_label\" 2>/dev/null || launchctl asuser \"$uid\" launchctl unload -w \"$agent_plist\" 2>/dev/null", ¬
		"  launchctl bootout \"system/$daemon_label\" 2>/dev/null || launchctl unload -w \"$daemon_plist\" 2>/dev/null", ¬
		"  return 0", ¬
		"}", ¬
		"rollback() {", ¬
		"  status=$?", ¬
		"  if [ \"$committed\" = 1 ]; then return; fi", ¬
		"  if [ \"$stopped\" = 1 ]; then stop_jobs; fi", ¬
		"  if [ \"$swapped\" = 1 ] && [ -d \"$old\" ] && [ ! -L \"$old\" ]; then", ¬
		"    if [ -e \"$app\" ] || [ -L \"$app\" ]; then rm -rf \"$app\"; fi", ¬
		"    mv \"$old\" \"$app\"", ¬
		"  fi", ¬
		"  rm -rf \"$new\"", ¬
		"  if [ -f \"$work/daemon.plist.bak\" ]; then cp -p \"$work/daemon.plist.bak\" \"$daemon_plist.tmp.$$\" && mv -f \"$daemon_plist.tmp.$$\" \"$daemon_plist\"; fi", ¬
		"  if [ -f \"$work/agent.plist.bak\" ]; then cp -p \"$work/agent.plist.bak\" \"$agent_plist.tmp.$$\" && mv -f \"$agent_plist.tmp.$$\" \"$agent_plist\"; fi", ¬
		"  if [ \"$stopped\" = 1 ]; then load_daemon; load_agent; fi", ¬
		"  rm -rf \"$work\"", ¬
		"  exit \"$status\"", ¬
		"}", ¬
		"trap rollback EXIT", ¬
		"candidate=\"$work/Marovane.app\"", ¬
		"if [ -f \"$source_path\" ]; then", ¬
		"  actual=$(shasum -a 256 \"$source_path\" | awk '{print $1}')", ¬
		"  [ \"$actual\" = \"$expected_sha256\" ] || fail \"Update DMG SHA256 mismatch\"", ¬
		"  mkdir \"$work/mnt\" || fail \"Update mount point failed\"", ¬
		"  hdiutil attach -readonly -nobrowse -mountpoint \"$work/mnt\" \"$source_path\" >/dev/null || fail \"Update DMG attach failed\"", ¬
		"  ditto \"$work/mnt/Marovane.app\" \"$candidate\"", ¬
		"  copied=$?", ¬
		"  hdiutil detach \"$work/mnt\" -force >/dev/null 2>&1", ¬
		"  [ \"$copied\" = 0 ] || fail \"Update app copy failed\"", ¬
		"elif [ -d \"$source_path\" ]; then", ¬
		"  ditto \"$source_path\" \"$candidate\" || fail \"Update app copy failed\"", ¬
		"else", ¬
		"  fail \"Update source not found\"", ¬
		"fi", ¬
		"installed_id=$(/usr/libexec/PlistBuddy -c 'Print :CFBundleIdentifier' \"$app/Contents/Info.plist\" 2>/dev/null)", ¬
		"candidate_id=$(/usr/libexec/PlistBuddy -c 'Print :CFBundleIdentifier' \"$candidate/Contents/Info.plist\" 2>/dev/null)", ¬
		"[ -n \"$candidate_id\" ] && [ \"$installed_id\" = \"$candidate_id\" ] || fail \"Update app bundle identifier mismatch\"", ¬
		"[ -f \"$candidate/Contents/MacOS/service\" ] || fail \"Update app is missing its service\"", ¬
		"cp -p \"$daemon_plist\" \"$work/daemon.plist.bak\" || fail \"Update plist backup failed\"", ¬
		"cp -p \"$agent_plist\" \"$work/agent.plist.bak\" || fail \"Update plist backup failed\"", ¬
		"stopped=1", ¬
		"stop_jobs", ¬
		"for pid in $(pgrep -x Marovane); do", ¬
		"  if [ \"$pid\" != \"$cur_pid\" ]; then kill -9 \"$pid\" 2>/dev/null; fi", ¬
		"done", ¬
		"ditto \"$candidate\" \"$new\" || fail \"Update staging failed\"", ¬
		"chown -R root:wheel \"$new\" && chmod -R go-w \"$new\" || fail \"Update ownership failed\"", ¬
		"xattr -r -d com.apple.quarantine \"$new\" 2>/dev/null", ¬
		"mv \"$app\" \"$old\" || fail \"Update backup move failed\"", ¬
		"swapped=1", ¬
		"mv \"$new\" \"$app\" || fail \"Update replacement move failed\"", ¬
		"\"$app/Contents/MacOS/service\" --write-plists &", ¬
		"writer=$!", ¬
		"written=", ¬
		"for i in $(seq 1 60); do", ¬
		"  if ! kill -0 \"$writer\" 2>/dev/null; then wait \"$writer\"; written=$?; break; fi", ¬
		"  sleep 1", ¬
		"done", ¬
		"if [ -z \"$written\" ]; then", ¬
		"  kill -TERM \"$writer\" 2>/dev/null; sleep 1; kill -KILL \"$writer\" 2>/dev/null; wait \"$writer\" 2>/dev/null", ¬
		"  written=124", ¬
		"fi", ¬
		"[ \"$written\" = 0 ] || fail \"Update plist write failed: $written\"", ¬
		"load_daemon || fail \"Update daemon reload failed\"", ¬
		"load_agent || fail \"Update agent reload failed\"", ¬
		"ready=0", ¬
		"for i in $(seq 1 30); do", ¬
		"  if job_running \"system/$daemon_label\" && [ -S /tmp/Marovane-service/ipc_service ] && job_running \"gui/$uid/$agent_label\" && [ -S \"/tmp/Marovane-$uid/ipc\" ]; then ready=1; break; fi", ¬
		"  sleep 1", ¬
		"done", ¬
		"[ \"$ready\" = 1 ] || fail \"Update readiness check failed\"", ¬
		"committed=1", ¬
		"rm -rf \"$old\" \"$work\" || echo UPDATE_CLEANUP_FAILED_AFTER_COMMIT"}
	set AppleScript's text item delimiters to linefeed
	set sh to params & linefeed & (body as text)
	set AppleScript's text item delimiters to ""
	do shell script sh with prompt "Marovane wants to update itself" with administrator privileges
end run
