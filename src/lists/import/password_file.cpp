/*
 * Reads a password from a file, or throws SourceFault when the file does not keep the rules. The
 * file is opened once and its type, owner, mode and size are asked of the open descriptor, so what
 * is tested is the very file that is read, even if the path is changed meanwhile.
 */
#include "lists/import/password_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lists/import/source_record.h"

namespace kyn {
namespace {

constexpr std::size_t kLongestPassword = 4096;

[[noreturn]] void refuse(const std::filesystem::path& path, const std::string& why) {
  throw SourceFault("the password file " + path.string() + " " + why);
}

// Closes the descriptor on every way out, the throws of refuse() included.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string read_password_file(const std::filesystem::path& path) {
  // Not through a link, not waiting on a pipe.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0)
    refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) refuse(path, "is no ordinary file");
  if (status.st_uid != ::geteuid())
    refuse(path, "is another user's (uid " + std::to_string(status.st_uid) +
                     "): it must be the file of the user the import runs as");
  // 077 picks out the rights of group and others: 0640 leaves 040 and is refused, 0600 and 0400
  // leave 0.
  if ((status.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    refuse(path, "may be read or written by others (mode " + std::string(mode) + "): chmod 600 " +
                     path.string());
  }
  if (status.st_size > static_cast<off_t>(kLongestPassword))
    refuse(path, "is longer than " + std::to_string(kLongestPassword) + " bytes");
  // One byte more than allowed, so that a file that grew after fstat shows itself by filling the
  // buffer. At full size from the start, the string never moves while reading and leaves no copy
  // behind.
  std::string password(kLongestPassword + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    const ssize_t read = ::read(file.fd(), password.data() + got, password.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      forget_password(password);
      refuse(path, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
    if (got == password.size()) break;
  }
  if (got > kLongestPassword) {
    forget_password(password);
    refuse(path, "is longer than " + std::to_string(kLongestPassword) + " bytes");
  }
  std::size_t length = got;
  // Takes off one line end only: "abc\r\n" gives "abc", but "abc\n\n" keeps a "\n".
  if (length > 0 && password[length - 1] == '\n') --length;
  if (length > 0 && password[length - 1] == '\r') --length;
  // Shortened in place, so no copy of it is left behind.
  ::explicit_bzero(password.data() + length, password.size() - length);
  password.resize(length);
  // Tested after the line end is gone, so a file holding just a line end is refused too.
  if (password.empty()) refuse(path, "holds no password");
  return password;
}

// The bytes are overwritten before clear(), which by itself only sets the length to zero.
void forget_password(std::string& password) {
  ::explicit_bzero(password.data(), password.size());
  password.clear();
}

}  // namespace kyn
