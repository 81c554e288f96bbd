#include "installer/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace marovane::standin {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error = errno) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A temporary name beside `destination`, removed when the file was not moved into place.
class TemporaryBeside {
 public:
  explicit TemporaryBeside(const fs::path& destination)
      : name_((destination.parent_path() / ("." + destination.filename().string() + ".install-XXXXXX")).string()) {}
  ~TemporaryBeside() {
    if (!placed_) ::unlink(name_.c_str());
  }
  TemporaryBeside(const TemporaryBeside&) = delete;
  TemporaryBeside& operator=(const TemporaryBeside&) = delete;
  // Creates the file (mode 0600) and answers its descriptor.
  int create() {
    const int fd = ::mkostemp(name_.data(), O_CLOEXEC);
    if (fd < 0) fail("cannot create a file beside", fs::path(name_).parent_path());
    return fd;
  }
  // Picks a free name for something that is not a regular file.
  void reserve() {
    const int fd = create();
    ::close(fd);
    ::unlink(name_.c_str());
  }
  const std::string& name() const { return name_; }
  void placeAt(const fs::path& destination) {
    if (::rename(name_.c_str(), destination.c_str()) != 0) fail("cannot put in place", destination);
    placed_ = true;
  }

 private:
  std::string name_;
  bool placed_ = false;
};

void copyBytes(int in, int out, const fs::path& from) {
  // The kernel copies between the files itself where it can; a plain read and write elsewhere,
  // going on from where the kernel stopped (both offsets moved with what it copied).
  while (true) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
    if (copied == 0) return;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
    fail("cannot copy", from);
  }
  static constexpr std::size_t kBlock = 1 << 20;
  std::string block(kBlock, '\0');
  while (true) {
    const ssize_t read = ::read(in, block.data(), block.size());
    if (read == 0) return;
    if (read < 0) {
      if (errno == EINTR) continue;
      fail("cannot read", from);
    }
    for (ssize_t written = 0; written < read;) {
      const ssize_t n = ::write(out, block.data() + written, std::size_t(read - written));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("cannot write beside", from);
      }
      written += n;
    }
  }
}

void copyFile(const fs::path& from, const fs::path& to, mode_t mode) {
  Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.get() < 0) fail("cannot open", from);
  TemporaryBeside temporary(to);
  Descriptor out(temporary.create());
  copyBytes(in.get(), out.get(), from);
  if (::fchmod(out.get(), mode & 07777) != 0) fail("cannot set the mode of", to);
  if (::fsync(out.get()) != 0) fail("cannot write", to);
  if (::close(out.release()) != 0) fail("cannot write", to);
  temporary.placeAt(to);
}

void copyLink(const fs::path& from, const fs::path& to) {
  const fs::path target = fs::read_symlink(from);
  TemporaryBeside temporary(to);
  temporary.reserve();
  if (::symlink(target.c_str(), temporary.name().c_str()) != 0) fail("cannot create a link beside", to);
  temporary.placeAt(to);
}

// A folder of the destination: made when missing; an existing one must be a real folder.
void ensureFolder(const fs::path& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return;
    throw std::runtime_error("not a folder: " + folder.string());
  }
  if (errno != ENOENT) fail("cannot inspect", folder);
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) fail("cannot create", folder);
}

bool inside(const fs::path& inner, const fs::path& outer) {
  const fs::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::size_t copyProgramFiles(const fs::path& source, const fs::path& target) {
  std::error_code error;
  const fs::path from = fs::weakly_canonical(source, error);
  if (error || !fs::is_directory(from)) throw std::runtime_error("no program folder at " + source.string());
  const fs::path to = fs::weakly_canonical(target, error);
  if (error) throw std::runtime_error("cannot resolve " + target.string() + ": " + error.message());
  if (to == from || inside(to, from) || inside(from, to)) {
    throw std::runtime_error("the installation folder " + to.string() + " overlaps the program folder " + from.string());
  }
  fs::create_directories(to, error);
  if (error) throw std::runtime_error("cannot create " + to.string() + ": " + error.message());
  ensureFolder(to);

  std::size_t copied = 0;
  for (fs::recursive_directory_iterator it(from, fs::directory_options::none), end; it != end; ++it) {
    const fs::path destination = to / it->path().lexically_relative(from);
    const fs::file_status status = it->symlink_status();
    if (fs::is_directory(status)) {
      ensureFolder(destination);
    } else if (fs::is_regular_file(status)) {
      struct stat mode {};
      if (::lstat(it->path().c_str(), &mode) != 0) fail("cannot inspect", it->path());
      copyFile(it->path(), destination, mode.st_mode);
      ++copied;
    } else if (fs::is_symlink(status)) {
      copyLink(it->path(), destination);
      ++copied;
    }
  }
  return copied;
}

void writeFileAtomically(const fs::path& destination, const std::string& bytes) {
  TemporaryBeside temporary(destination);
  Descriptor out(temporary.create());
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(out.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot write", destination);
    written += std::size_t(n);
  }
  if (::fsync(out.get()) != 0 || ::close(out.release()) != 0) fail("cannot write", destination);
  temporary.placeAt(destination);
}

}  // namespace marovane::standin
