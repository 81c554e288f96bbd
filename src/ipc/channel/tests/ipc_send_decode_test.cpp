// `ipc_send --decode` from outside the process: what it prints and its exit status, with no
// socket anywhere.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DecodeRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// The outputs are a line each, far below a pipe's capacity, so they are read after the child ends.
DecodeRun decode(const std::string& json) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execl(MAROVANE_IPC_SEND_BINARY, MAROVANE_IPC_SEND_BINARY, "--decode", json.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  DecodeRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(out[0]), read_all(err[0])};
  return run;
}

TEST(IpcSendDecode, PrintsTheMessageWrittenBack) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"c":{"c":[10,-20],"t":"MoveTo"},"t":"Mouse"})", R"({"t":"Mouse","c":{"t":"MoveTo","c":[10,-20]}})"},
      {R"({"t":"Mouse","c":{"t":"Refresh","c":null}})", R"({"t":"Mouse","c":{"t":"Refresh"}})"},
      {R"({"t":"Keyboard","c":{"t":{"KeyDown":null},"c":{"Layout":"\u00e9"}}})",
       "{\"t\":\"Keyboard\",\"c\":{\"t\":\"KeyDown\",\"c\":{\"Layout\":\"\xC3\xA9\"}}}"},
      {R"({"t":"Control","c":{"t":"Resolution","c":{"maxy":599,"miny":0,"maxx":799,"minx":0,"z":1}}})",
       R"({"t":"Control","c":{"t":"Resolution","c":{"minx":0,"maxx":799,"miny":0,"maxy":599}}})"},
      {R"(["PrivacyModeState",[7,["OffByPeer",null],"k"]])", R"({"t":"PrivacyModeState","c":[7,{"t":"OffByPeer"},"k"]})"},
      {R"({"t":"SwitchSidesUuid","c":["u","p",{"Consume":null},true]})", R"({"t":"SwitchSidesUuid","c":["u","p","Consume",true]})"},
      {R"({"t":"Whiteboard","c":["w",{"c":[1.5,-2,4278190335,1,"hi"],"t":"Cursor"}]})",
       R"({"t":"Whiteboard","c":["w",{"t":"Cursor","c":{"t":"Cursor","x":1.5,"y":-2.0,"argb":4278190335,"btns":1,"text":"hi"}}]})"},
      {R"({"t":"Whiteboard","c":["w",{"t":"Cursor","c":[1e20,1.5e-7,0,0,""]}]})",
       R"({"t":"Whiteboard","c":["w",{"t":"Cursor","c":{"t":"Cursor","x":1e20,"y":1.5e-7,"argb":0,"btns":0,"text":""}}]})"},
      {R"({"t":"TrustedDeviceResponse","c":{"Ok":{"Devices":"{\"devices\":[]}"}}})",
       R"({"t":"TrustedDeviceResponse","c":{"Ok":{"Devices":"{\"devices\":[]}"}}})"},
      {R"({"c":{"List":{}},"t":"TrustedDeviceManagement"})", R"({"t":"TrustedDeviceManagement","c":"List"})"},
  };
  for (const auto& [json, printed] : cases) {
    SCOPED_TRACE(json);
    const DecodeRun run = decode(json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, printed + "\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST(IpcSendDecode, PrintsTheDecodersWholeReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"c":[10,-20],"t":"MoveTo"})",
       "unknown variant `MoveTo`, expected one of `Login`, `ChatMessage`, `SwitchPermission`, `SystemInfo`, "
       "`ClickTime`, `MouseMoveTime`, `Authorize`, `Close`, `UserSid`, `OnlineStatus`, `Config`, `Options`, "
       "`NatType`, `ConfirmedKey`, `RawMessage`, `Socks`, `FS`, `Test`, `SyncConfig`, `ClipboardFileEnabled`, "
       "`PrivacyModeState`, `TestRendezvousServer`, `Deployed`, `Keyboard`, `KeyboardResponse`, `Mouse`, "
       "`Control`, `Theme`, `Language`, `Empty`, `Disconnected`, `DataPortableService`, `SwitchSidesRequest`, "
       "`SwitchSidesUuid`, `SwitchSidesBack`, `UrlLink`, `VoiceCallIncoming`, `StartVoiceCall`, "
       "`VoiceCallResponse`, `CloseVoiceCall`, `FileTransferLog`, `CmErr`, `ReadJobInitResult`, "
       "`FileBlockFromCM`, `FileReadDone`, `FileReadError`, `FileDigestFromCM`, `AllFilesResult`, "
       "`CheckHwcodec`, `VideoConnCount`, `WaylandScreencastRestoreToken`, `HwCodecConfig`, "
       "`TrustedDeviceManagement`, `TrustedDeviceResponse`, `SecurityConfigError`, `InstallOption`, "
       "`ControllingSessionCount`, `SocksWs`, `HasNoActiveConns`, `Whiteboard`, `ControlPermissionsRemoteModify` "
       "at line 1 column 26"},
      {R"({"t":"Mouse","c":{"t":"Refresh","c":0}})",
       "invalid type: integer `0`, expected unit variant DataMouse::Refresh at line 1 column 37"},
      {R"({"t":"Keyboard","c":{"t":"KeyDown","c":{"Raw":65536}}})",
       "invalid value: integer `65536`, expected u16 at line 1 column 51"},
      {R"({"t":"PrivacyModeState","c":[7,["OffByPeer"],"k"]})",
       "invalid length 1, expected adjacently tagged enum PrivacyModeState at line 1 column 44"},
      {R"({"t":"DataPortableService","c":{"t":"ConnCount","c":-1}})",
       "invalid value: integer `-1`, expected usize at line 1 column 54"},
      {R"({"t":"TrustedDeviceManagement","c":{"Remove":[[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30]]}})",
       "invalid length 31, expected an array of length 32 at line 1 column 130"},
      {R"({"t":"Whiteboard","c":["w",{"t":"Cursor"}]})", "missing field `c` at line 1 column 41"},
      // Kept whole because it comes before its tag, the content meets the nesting limit.
      {"{\"c\":\n" + std::string(130, '[') + std::string(130, ']') + ",\"t\":\"Keyboard\"}",
       "recursion limit exceeded at line 2 column 127"},
  };
  for (const auto& [json, reason] : cases) {
    SCOPED_TRACE(json.substr(0, 120));
    const DecodeRun run = decode(json);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "not a Data message: " + reason + "\n");
  }
}

// A cursor beyond the float range decodes, as an infinity, and has no JSON form to print.
TEST(IpcSendDecode, RefusesToPrintAValueWithoutJsonForm) {
  const DecodeRun run = decode(R"({"t":"Whiteboard","c":["w",{"t":"Cursor","c":[1e39,0,0,0,""]}]})");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "cannot encode: a float that is not finite has no JSON form\n");
}

}  // namespace
