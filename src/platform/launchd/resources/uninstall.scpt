set daemon_plist to "/Library/LaunchDaemons/com.tolbryn.Marovane_service.plist"
set agent_plist to "/Library/LaunchAgents/com.tolbryn.Marovane_server.plist"

set sh1 to "launchctl unload -w " & daemon_plist & ";"
set sh2 to "/bin/rm -f " & daemon_plist & ";"
set sh3 to "/bin/rm -f " & agent_plist & ";"

set sh to sh1 & sh2 & sh3
do shell script sh with prompt "Marovane wants to unload daemon" with administrator privileges
