#pragma once

#include <sys/types.h>

#include <optional>

// Who sits at the machine: the owner of the console device. The peer check of the daemon's
// channel admits that user besides root.
namespace marovane::platform {

class ConsoleUser {
 public:
  virtual ~ConsoleUser() = default;
  // The console's owner, read anew on every call; nullopt when it cannot be read.
  virtual std::optional<uid_t> active_uid() const = 0;
};

// The owner of /dev/console (under the relocatable root), following links.
class DeviceConsoleUser final : public ConsoleUser {
 public:
  std::optional<uid_t> active_uid() const override;
};

// A console user that a test sets.
class FakeConsoleUser final : public ConsoleUser {
 public:
  explicit FakeConsoleUser(std::optional<uid_t> uid = std::nullopt) : uid_(uid) {}
  std::optional<uid_t> active_uid() const override { return uid_; }
  void set(std::optional<uid_t> uid) { uid_ = uid; }

 private:
  std::optional<uid_t> uid_;
};

const ConsoleUser& console_user();
// nullptr goes back to DeviceConsoleUser.
void set_console_user(const ConsoleUser* user);

}  // namespace marovane::platform
