// A library preloaded into the program under test (LD_PRELOAD) that stands
// between it and the calls that make, fill, sync, lock, rename and remove
// its files. Each call is forwarded to the C library; on the way the
// library can
//   KYN_FILE_CALLS_LOG=PATH    add a line to PATH for each call that makes a
//                              file durable or moves it: "fsync NAME",
//                              "sync_file_range NAME" (one that waits for
//                              the bytes to be written), "rename FROM TO",
//                              "unlink NAME" (a descriptor named by its file,
//                              relative to the working directory: "." for
//                              the directory itself)
//   KYN_FILE_CALLS_KILL=CALL:N end the process with SIGKILL instead of making
//                              its N-th call of CALL (a kill at that moment)
//   KYN_FILE_CALLS_FAIL=CALL:TEXT fail every call of CALL on a file whose name
//                              holds TEXT with ENOSPC (a disk that fills up)
//   KYN_FILE_CALLS_DELAY=CALL:MS  wait MS milliseconds before every call of
//                              CALL, of those above or those below ("flock")
//   KYN_FILE_CALLS_FILE_SYSTEM=xfs|vfat  statfs tells of that kind of file
//                              system: one that logs its metadata in order,
//                              or one that does not
// and, over every file call of the run (an open that may make a file; a
// write, ftruncate, fsync, fdatasync, waiting sync_file_range, flock or
// close of an ordinary file or a directory; a rename or removal), counted
// together in the order they come:
//   KYN_FILE_CALLS_TRACE=PATH  add "CALL NAME..." to PATH for each of them
//                              ("close-reading" for a descriptor open only
//                              for reading, "unlock" for a flock that
//                              gives a lock back)
//   KYN_FILE_CALLS_AT=N:WHAT   at the N-th of them: "kill" ends the process
//                              with SIGKILL instead; "ENOSPC" or "EIO" fails
//                              it with that error (a close still closes, as
//                              a close that fails does)
// Descriptors of terminals, pipes and devices are not file calls: the
// screens' output is not a file. Built without the sanitizers; a sanitized
// program takes it with ASAN_OPTIONS=verify_asan_link_order=0.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <string_view>

namespace {

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The library's own calls go straight to the C library, past its wrappers.
using OpenCall = int (*)(const char*, int, ...);
using CloseCall = int (*)(int);
using WriteCall = ssize_t (*)(int, const void*, size_t);

int open_directly(const char* path, int flags, mode_t mode) {
  static const auto next = next_definition<OpenCall>("open");
  return next(path, flags, mode);
}
int close_directly(int fd) {
  static const auto next = next_definition<CloseCall>("close");
  return next(fd);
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
  std::string name(target, static_cast<std::size_t>(length));
  // A file removed while still open is named as it was.
  constexpr std::string_view kDeleted = " (deleted)";
  if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
  return relative_to_working_directory(name);
}

// A name given relative to a directory descriptor, as a name of its own.
std::string name_at(int dir, const char* path) {
  if (dir == AT_FDCWD || path[0] == '/') return path;
  const std::string folder = name_of_descriptor(dir);
  return folder == "." ? std::string(path) : folder + "/" + path;
}

// Only ordinary files and directories are the program's files.
bool is_file(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode));
}

bool may_create(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

void append_line(const char* variable, const std::string& line) {
  const char* log = std::getenv(variable);
  if (log == nullptr) return;
  const int fd = open_directly(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  static const auto write_next = next_definition<WriteCall>("write");
  if (write_next(fd, text.data(), text.size()) < 0) {
    // the log is the test's; the program's call goes on regardless
  }
  close_directly(fd);
}

// What happens to a call on its way: it is made, or it fails with `error`.
struct Verdict {
  bool fail = false;
  int error = 0;
};

// One of the file calls counted together; kills or fails the one
// KYN_FILE_CALLS_AT names.
Verdict count_file_call(const char* call, const std::string& names) {
  static std::atomic<long> count{0};
  const long number = ++count;
  append_line("KYN_FILE_CALLS_TRACE", std::string(call) + " " + names);
  const char* at = std::getenv("KYN_FILE_CALLS_AT");
  if (at == nullptr) return {};
  char* what = nullptr;
  if (std::strtol(at, &what, 10) != number || *what != ':') return {};
  ++what;
  if (std::strcmp(what, "kill") == 0) ::kill(::getpid(), SIGKILL);
  if (std::strcmp(what, "ENOSPC") == 0) return {true, ENOSPC};
  if (std::strcmp(what, "EIO") == 0) return {true, EIO};
  return {};
}

// The calls that make a file durable or move it, logged, killed and failed
// by name of call.
bool before_durability_call(const char* call, const std::string& names) {
  static const char* const calls[] = {"fsync",  "fdatasync", "sync_file_range",
                                      "rename", "renameat",  "renameat2",
                                      "unlink", "unlinkat",  "remove"};
  static std::atomic<int> counts[std::size(calls)];
  std::size_t index = 0;
  while (index + 1 < std::size(calls) && std::strcmp(calls[index], call) != 0) ++index;
  const int count = ++counts[index];

  if (const char* kill_at = setting_for("KYN_FILE_CALLS_KILL", call);
      kill_at != nullptr && std::atoi(kill_at) == count) {
    ::kill(::getpid(), SIGKILL);
  }
  append_line("KYN_FILE_CALLS_LOG", std::string(call) + " " + names);
  const char* failing = setting_for("KYN_FILE_CALLS_FAIL", call);
  return failing == nullptr || names.find(failing) == std::string::npos;
}

void delay_if_asked(const char* call) {
  const char* delay = setting_for("KYN_FILE_CALLS_DELAY", call);
  if (delay == nullptr) return;
  const long milliseconds = std::atol(delay);
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

// Both kinds of watching for one call; the call fails with `error` when
// either says so.
Verdict before_call(const char* call, const std::string& names, bool durability) {
  delay_if_asked(call);
  const Verdict counted = count_file_call(call, names);
  if (durability && !before_durability_call(call, names)) return {true, ENOSPC};
  return counted;
}

int failed(const Verdict& verdict) {
  errno = verdict.error;
  return -1;
}

// The descriptor calls: counted only on files; `durability` for the
// syncs.
template <typename Call>
auto on_descriptor(const char* call, int fd, bool durability, Call&& make_call)
    -> decltype(make_call()) {
  if (!is_file(fd)) return make_call();
  const Verdict verdict = before_call(call, name_of_descriptor(fd), durability);
  if (verdict.fail) return failed(verdict);
  return make_call();
}

template <typename Call>
int on_open(const char* call, const std::string& name, int flags, Call&& make_call) {
  if (!may_create(flags)) return make_call();
  const Verdict verdict = before_call(call, name, false);
  if (verdict.fail) return failed(verdict);
  return make_call();
}

mode_t mode_argument(int flags, va_list arguments) {
  return may_create(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

template <typename Function>
Function next_of(const char* name) {
  return next_definition<Function>(name);
}

// The kind of file system KYN_FILE_CALLS_FILE_SYSTEM names, told in place
// of the real one.
void tell_file_system(struct statfs* status) {
  const char* kind = std::getenv("KYN_FILE_CALLS_FILE_SYSTEM");
  if (kind == nullptr) return;
  if (std::strcmp(kind, "xfs") == 0) status->f_type = 0x58465342;
  if (std::strcmp(kind, "vfat") == 0) status->f_type = 0x4d44;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto next = next_of<OpenCall>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return on_open("open", path, flags, [&] { return next(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  static const auto next = next_of<OpenCall>("open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return on_open("open", path, flags, [&] { return next(path, flags, mode); });
}

int openat(int dir, const char* path, int flags, ...) {
  static const auto next = next_of<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return on_open("openat", name_at(dir, path), flags, [&] { return next(dir, path, flags, mode); });
}

int openat64(int dir, const char* path, int flags, ...) {
  static const auto next = next_of<int (*)(int, const char*, int, ...)>("openat64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return on_open("openat", name_at(dir, path), flags, [&] { return next(dir, path, flags, mode); });
}

// The checked forms a program built with _FORTIFY_SOURCE calls; they take
// no mode, since they are called only where no file is made with one.
int __open_2(const char* path, int flags) {
  static const auto next = next_of<int (*)(const char*, int)>("__open_2");
  return on_open("open", path, flags, [&] { return next(path, flags); });
}

int __open64_2(const char* path, int flags) {
  static const auto next = next_of<int (*)(const char*, int)>("__open64_2");
  return on_open("open", path, flags, [&] { return next(path, flags); });
}

int __openat_2(int dir, const char* path, int flags) {
  static const auto next = next_of<int (*)(int, const char*, int)>("__openat_2");
  return on_open("openat", name_at(dir, path), flags, [&] { return next(dir, path, flags); });
}

int __openat64_2(int dir, const char* path, int flags) {
  static const auto next = next_of<int (*)(int, const char*, int)>("__openat64_2");
  return on_open("openat", name_at(dir, path), flags, [&] { return next(dir, path, flags); });
}

ssize_t write(int fd, const void* bytes, size_t size) {
  static const auto next = next_of<WriteCall>("write");
  return on_descriptor("write", fd, false, [&] { return next(fd, bytes, size); });
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  static const auto next = next_of<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return on_descriptor("pwrite", fd, false, [&] { return next(fd, bytes, size, offset); });
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
  static const auto next = next_of<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return on_descriptor("pwrite", fd, false, [&] { return next(fd, bytes, size, offset); });
}

int ftruncate(int fd, off_t length) {
  static const auto next = next_of<int (*)(int, off_t)>("ftruncate");
  return on_descriptor("ftruncate", fd, false, [&] { return next(fd, length); });
}

int ftruncate64(int fd, off_t length) {
  static const auto next = next_of<int (*)(int, off_t)>("ftruncate64");
  return on_descriptor("ftruncate", fd, false, [&] { return next(fd, length); });
}

int fsync(int fd) {
  static const auto next = next_of<int (*)(int)>("fsync");
  return on_descriptor("fsync", fd, true, [&] { return next(fd); });
}

int fdatasync(int fd) {
  static const auto next = next_of<int (*)(int)>("fdatasync");
  return on_descriptor("fdatasync", fd, true, [&] { return next(fd); });
}

// Only the form that waits for the bytes to be written is a file call: the
// one that merely starts their writing promises nothing.
int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags) {
  static const auto next = next_of<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
  if ((flags & SYNC_FILE_RANGE_WAIT_AFTER) == 0) return next(fd, offset, bytes, flags);
  return on_descriptor("sync_file_range", fd, true, [&] { return next(fd, offset, bytes, flags); });
}

// "unlock" for LOCK_UN, which gives a lock back.
int flock(int fd, int operation) {
  static const auto next = next_of<int (*)(int, int)>("flock");
  const char* call = (operation & LOCK_UN) != 0 ? "unlock" : "flock";
  return on_descriptor(call, fd, false, [&] { return next(fd, operation); });
}

// A close that fails has closed the descriptor all the same. One of a
// descriptor open only for reading is "close-reading": nothing written
// through it can be lost.
int close(int fd) {
  static const auto next = next_of<CloseCall>("close");
  if (!is_file(fd)) return next(fd);
  const bool reading = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
  const Verdict verdict =
      before_call(reading ? "close-reading" : "close", name_of_descriptor(fd), false);
  const int result = next(fd);
  return verdict.fail ? failed(verdict) : result;
}

int rename(const char* from, const char* to) {
  static const auto next = next_of<int (*)(const char*, const char*)>("rename");
  const Verdict verdict = before_call("rename", std::string(from) + " " + to, true);
  return verdict.fail ? failed(verdict) : next(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static const auto next = next_of<int (*)(int, const char*, int, const char*)>("renameat");
  const Verdict verdict =
      before_call("renameat", name_at(from_dir, from) + " " + name_at(to_dir, to), true);
  return verdict.fail ? failed(verdict) : next(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
  static const auto next =
      next_of<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  const Verdict verdict =
      before_call("renameat2", name_at(from_dir, from) + " " + name_at(to_dir, to), true);
  return verdict.fail ? failed(verdict) : next(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  static const auto next = next_of<int (*)(const char*)>("unlink");
  const Verdict verdict = before_call("unlink", path, true);
  return verdict.fail ? failed(verdict) : next(path);
}

int unlinkat(int dir, const char* path, int flags) {
  static const auto next = next_of<int (*)(int, const char*, int)>("unlinkat");
  const Verdict verdict = before_call("unlinkat", name_at(dir, path), true);
  return verdict.fail ? failed(verdict) : next(dir, path, flags);
}

int remove(const char* path) {
  static const auto next = next_of<int (*)(const char*)>("remove");
  const Verdict verdict = before_call("remove", path, true);
  return verdict.fail ? failed(verdict) : next(path);
}

int statfs(const char* path, struct statfs* status) {
  static const auto next = next_of<int (*)(const char*, struct statfs*)>("statfs");
  const int result = next(path, status);
  if (result == 0) tell_file_system(status);
  return result;
}

int fstatfs(int fd, struct statfs* status) {
  static const auto next = next_of<int (*)(int, struct statfs*)>("fstatfs");
  const int result = next(fd, status);
  if (result == 0) tell_file_system(status);
  return result;
}

}  // extern "C"
