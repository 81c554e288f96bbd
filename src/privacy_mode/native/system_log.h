#pragma once

#include <string_view>

namespace marovane::privacy_mode::native {

// The system's log, where the native privacy-mode module writes its messages.
class SystemLog {
 public:
  virtual ~SystemLog() = default;
  virtual void log(std::string_view message) = 0;
};

// The system log of this platform: syslog, and standard error as a console shows it.
class ProcessSystemLog final : public SystemLog {
 public:
  void log(std::string_view message) override;
};

}  // namespace marovane::privacy_mode::native
