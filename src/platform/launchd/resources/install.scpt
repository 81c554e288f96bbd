on run {daemon_file, agent_file, user}
	set daemon_plist to "/Library/LaunchDaemons/com.tolbryn.Marovane_service.plist"
	set agent_plist to "/Library/LaunchAgents/com.tolbryn.Marovane_server.plist"
	set user_prefs to "/Users/" & user & "/Library/Preferences/com.tolbryn.Marovane/"
	set root_prefs to "/var/root/Library/Preferences/com.tolbryn.Marovane/"

	set sh1 to "printf '%s' " & quoted form of daemon_file & " > " & daemon_plist & " && chown root:wheel " & daemon_plist & ";"
	set sh2 to "printf '%s' " & quoted form of agent_file & " > " & agent_plist & " && chown root:wheel " & agent_plist & ";"
	set sh3 to "mkdir -p " & quoted form of root_prefs & ";"
	set sh4 to "cp -f " & quoted form of (user_prefs & "Marovane.toml") & " " & quoted form of root_prefs & ";"
	set sh5 to "cp -f " & quoted form of (user_prefs & "Marovane2.toml") & " " & quoted form of root_prefs & ";"
	set sh6 to "launchctl bootout system/com.tolbryn.Marovane_service 2>/dev/null || launchctl unload -w " & daemon_plist & " 2>/dev/null;"
	set sh7 to "launchctl bootstrap system " & daemon_plist & " 2>/dev/null || launchctl load -w " & daemon_plist & ";"

	set sh to sh1 & sh2 & sh3 & sh4 & sh5 & sh6 & sh7
	do shell script sh with prompt "Marovane wants to install daemon and agent" with administrator privileges
end run
