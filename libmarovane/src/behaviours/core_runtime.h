#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace marovane::standin {

// What the stand-in learns while it runs, shared by every window of the process: what the
// windows reported at start-up, the services they started and the small per-process counters.
// Forgotten only by a restart.
class CoreRuntime {
 public:
  static CoreRuntime& instance();

  void setDeviceId(std::string id);
  void setDeviceName(std::string name);
  void setHomeDir(std::string home);
  // The home folder set by a window, else the user's.
  std::string homeDir();
  std::string deviceId();
  void windowStarted(std::string documentsDir);
  void linkServerStarted();
  void connectionManagerStarted();

  std::string voiceCallInputDevice(bool connectionManagerSide);
  void setVoiceCallInputDevice(bool connectionManagerSide, std::string device);
  void setCurrentSession(std::string sessionId);
  void setSystemKeyPropagationStopped(bool stopped);

  // Fresh numbers, counting from 1.
  std::int32_t nextTextureKey();
  std::int64_t nextTransferJobId();

  void forget();

 private:
  CoreRuntime() = default;

  struct State {
    std::string deviceId;
    std::string deviceName;
    std::string homeDir;
    std::string documentsDir;
    bool linkServer = false;
    bool connectionManager = false;
    std::string voiceInput;
    std::string cmVoiceInput;
    std::string currentSession;
    bool systemKeysStopped = false;
    std::int32_t textureKeys = 0;
    std::int64_t transferJobs = 0;
  };

  std::mutex mutex_;  // guards state_
  State state_;
};

}  // namespace marovane::standin
