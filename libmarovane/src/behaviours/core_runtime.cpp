#include "behaviours/core_runtime.h"

#include "config/home_dir.h"

namespace marovane::standin {

CoreRuntime& CoreRuntime::instance() {
  static auto* runtime = new CoreRuntime;  // outlives the worker thread at exit
  return *runtime;
}

void CoreRuntime::setDeviceId(std::string id) {
  std::lock_guard lock(mutex_);
  state_.deviceId = std::move(id);
}

void CoreRuntime::setDeviceName(std::string name) {
  std::lock_guard lock(mutex_);
  state_.deviceName = std::move(name);
}

void CoreRuntime::setHomeDir(std::string home) {
  std::lock_guard lock(mutex_);
  state_.homeDir = std::move(home);
}

std::string CoreRuntime::deviceId() {
  std::lock_guard lock(mutex_);
  return state_.deviceId;
}

std::string CoreRuntime::homeDir() {
  {
    std::lock_guard lock(mutex_);
    if (!state_.homeDir.empty()) return state_.homeDir;
  }
  return vqx::config::home_dir().string();
}

void CoreRuntime::windowStarted(std::string documentsDir) {
  std::lock_guard lock(mutex_);
  state_.documentsDir = std::move(documentsDir);
}

void CoreRuntime::linkServerStarted() {
  std::lock_guard lock(mutex_);
  state_.linkServer = true;
}

void CoreRuntime::connectionManagerStarted() {
  std::lock_guard lock(mutex_);
  state_.connectionManager = true;
}

std::string CoreRuntime::voiceCallInputDevice(bool connectionManagerSide) {
  std::lock_guard lock(mutex_);
  return connectionManagerSide ? state_.cmVoiceInput : state_.voiceInput;
}

void CoreRuntime::setVoiceCallInputDevice(bool connectionManagerSide, std::string device) {
  std::lock_guard lock(mutex_);
  (connectionManagerSide ? state_.cmVoiceInput : state_.voiceInput) = std::move(device);
}

void CoreRuntime::setCurrentSession(std::string sessionId) {
  std::lock_guard lock(mutex_);
  state_.currentSession = std::move(sessionId);
}

void CoreRuntime::setSystemKeyPropagationStopped(bool stopped) {
  std::lock_guard lock(mutex_);
  state_.systemKeysStopped = stopped;
}

std::int32_t CoreRuntime::nextTextureKey() {
  std::lock_guard lock(mutex_);
  return ++state_.textureKeys;
}

std::int64_t CoreRuntime::nextTransferJobId() {
  std::lock_guard lock(mutex_);
  return ++state_.transferJobs;
}

void CoreRuntime::forget() {
  std::lock_guard lock(mutex_);
  state_ = State();
}

}  // namespace marovane::standin
