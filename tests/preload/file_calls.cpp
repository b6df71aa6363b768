// A library preloaded into the program under test (LD_PRELOAD) that stands
// between it and the calls that make its files durable and put them in
// place: fsync, fdatasync, rename, renameat, unlink, unlinkat, remove. Each
// call is forwarded to the C library; on the way the library can
//   KYN_FILE_CALLS_LOG=PATH    add a line to PATH: "fsync NAME", "rename FROM TO"
//                              (a descriptor named by its file, relative to the
//                              working directory: "." for the directory itself)
//   KYN_FILE_CALLS_KILL=CALL:N end the process with SIGKILL instead of making
//                              its N-th call of CALL (a kill at that moment)
//   KYN_FILE_CALLS_DELAY=CALL:MS  wait MS milliseconds before every call of CALL
//   KYN_FILE_CALLS_FAIL=CALL:TEXT fail every call of CALL on a file whose name
//                              holds TEXT with ENOSPC (a disk that fills up)
// Built without the sanitizers; a sanitized program takes it with
// ASAN_OPTIONS=verify_asan_link_order=0.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

namespace {

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// "CALL:VALUE" from the variable `variable`, when it names `call`.
const char* setting_for(const char* variable, const char* call) {
  const char* setting = std::getenv(variable);
  if (setting == nullptr) return nullptr;
  const std::size_t length = std::strlen(call);
  if (std::strncmp(setting, call, length) != 0 || setting[length] != ':') return nullptr;
  return setting + length + 1;
}

// `path` relative to the working directory where it lies in it.
std::string relative_to_working_directory(std::string path) {
  char working[4096];
  if (::getcwd(working, sizeof working) == nullptr) return path;
  const std::string prefix(working);
  if (path == prefix) return ".";
  if (path.compare(0, prefix.size() + 1, prefix + "/") == 0) return path.substr(prefix.size() + 1);
  return path;
}

std::string name_of_descriptor(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  if (length < 0) return "fd" + std::to_string(fd);
  return relative_to_working_directory(std::string(target, static_cast<std::size_t>(length)));
}

void log_call(const std::string& line) {
  const char* log = std::getenv("KYN_FILE_CALLS_LOG");
  if (log == nullptr) return;
  const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  using Write = ssize_t (*)(int, const void*, size_t);
  static const Write write_next = next_definition<Write>("write");
  if (write_next(fd, text.data(), text.size()) < 0) {
    // the log is the test's; the program's call goes on regardless
  }
  ::close(fd);
}

// Everything that happens before the call is forwarded; false when it is
// to fail instead.
bool before_call(const char* call, const std::string& names) {
  static const char* const calls[] = {"fsync",     "fdatasync", "rename",   "renameat",
                                      "renameat2", "unlink",    "unlinkat", "remove"};
  static std::atomic<int> counts[std::size(calls)];
  std::size_t index = 0;
  while (index + 1 < std::size(calls) && std::strcmp(calls[index], call) != 0) ++index;
  const int count = ++counts[index];

  if (const char* kill_at = setting_for("KYN_FILE_CALLS_KILL", call);
      kill_at != nullptr && std::atoi(kill_at) == count) {
    ::kill(::getpid(), SIGKILL);
  }
  if (const char* delay = setting_for("KYN_FILE_CALLS_DELAY", call)) {
    const long milliseconds = std::atol(delay);
    timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }
  log_call(std::string(call) + " " + names);
  const char* failing = setting_for("KYN_FILE_CALLS_FAIL", call);
  return failing == nullptr || names.find(failing) == std::string::npos;
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static const auto next = next_definition<int (*)(int)>("fsync");
  if (!before_call("fsync", name_of_descriptor(fd))) return errno = ENOSPC, -1;
  return next(fd);
}

int fdatasync(int fd) {
  static const auto next = next_definition<int (*)(int)>("fdatasync");
  if (!before_call("fdatasync", name_of_descriptor(fd))) return errno = ENOSPC, -1;
  return next(fd);
}

int rename(const char* from, const char* to) {
  static const auto next = next_definition<int (*)(const char*, const char*)>("rename");
  if (!before_call("rename", std::string(from) + " " + to)) return errno = ENOSPC, -1;
  return next(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static const auto next = next_definition<int (*)(int, const char*, int, const char*)>("renameat");
  if (!before_call("renameat", std::string(from) + " " + to)) return errno = ENOSPC, -1;
  return next(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  static const auto next =
      next_definition<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (!before_call("renameat2", std::string(from) + " " + to)) return errno = ENOSPC, -1;
  return next(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  static const auto next = next_definition<int (*)(const char*)>("unlink");
  if (!before_call("unlink", path)) return errno = ENOSPC, -1;
  return next(path);
}

int unlinkat(int dir, const char* path, int flags) {
  static const auto next = next_definition<int (*)(int, const char*, int)>("unlinkat");
  if (!before_call("unlinkat", path)) return errno = ENOSPC, -1;
  return next(dir, path, flags);
}

int remove(const char* path) {
  static const auto next = next_definition<int (*)(const char*)>("remove");
  if (!before_call("remove", path)) return errno = ENOSPC, -1;
  return next(path);
}

}  // extern "C"
