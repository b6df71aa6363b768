#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace kyn::e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Palette entries 0-7 are ANSI black, red, green, yellow, blue, magenta,
// cyan, white; the PC numbers the same colours 0, 4, 2, 6, 1, 5, 3, 7.
// Entries 8-15 are the bright halves in the same order.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

[[noreturn]] void fail_system(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

milliseconds remaining_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return std::max(left, milliseconds{0});
}

// The environment the program sees: the test's own, with the terminal type
// and a UTF-8 locale fixed, and no LINES/COLUMNS that would override the
// window size curses reads from the terminal.
std::vector<std::string> program_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text{*entry};
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
  }
  variables.erase("LINES");
  variables.erase("COLUMNS");
  variables["TERM"] = "xterm-256color";
  variables["LANG"] = "C.UTF-8";
  variables["LC_ALL"] = "C.UTF-8";
  for (const auto& [name, value] : overrides) variables[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
  return result;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& text : strings) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// In a freshly forked child: the signals a test runner may have ignored or
// blocked would be inherited through exec and change how the program ends.
void reset_signals_in_child() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGWINCH, SIGTSTP,
                            SIGTTIN, SIGTTOU, SIGALRM}) {
    sigaction(signal_number, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void redirect_in_child(const char* path, int flags, int target_fd) {
  const int fd = open(path, flags, 0644);
  if (fd < 0) _exit(126);
  dup2(fd, target_fd);
  close(fd);
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, 100);
    } else if (written < 0 && errno != EINTR) {
      fail_system("writing to the program");
    }
  }
}

ExitStatus status_from_wait(int wait_status) {
  if (WIFSIGNALED(wait_status)) return ExitStatus{-1, WTERMSIG(wait_status)};
  return ExitStatus{WEXITSTATUS(wait_status), 0};
}

int pc_colour(const VTermColor& colour, bool foreground, bool bold) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bold ? 15 : 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
  const int index = colour.indexed.idx;
  int pc = kAnsiToPc[index & 7] + (index & 8);
  // A terminal with eight colours shows the bright half as bold.
  if (foreground && bold && index < 8) pc += 8;
  return pc;
}

}  // namespace

std::string utf8_of(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x110000) {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.signal != 0) {
    return out << "ended by signal " << status.signal << " (" << strsignal(status.signal) << ")";
  }
  return out << "exit status " << status.code;
}

// --- starting and ending ----------------------------------------------------

PtySession::PtySession(const std::filesystem::path& program,
                       const std::filesystem::path& working_dir, SessionOptions options,
                       std::vector<std::string> arguments)
    : rows_(options.rows), columns_(options.columns) {
  terminal_ = vterm_new(rows_, columns_);
  vterm_set_utf8(terminal_, 1);
  vterm_output_set_callback(terminal_, &PtySession::on_terminal_answer, this);
  screen_ = vterm_obtain_screen(terminal_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  static const VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &PtySession::on_terminal_property,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  try {
    start(program, working_dir, options, arguments);
  } catch (...) {
    vterm_free(terminal_);
    throw;
  }
}

void PtySession::start(const std::filesystem::path& program,
                       const std::filesystem::path& working_dir, const SessionOptions& options,
                       const std::vector<std::string>& arguments) {
  // Everything the child needs is made before fork: after it, the child
  // only calls what is safe there.
  std::vector<std::string> argv_strings{program.string()};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_strings = program_environment(options.environment);
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);
  const std::string program_path = program.string();
  const std::string dir = working_dir.string();
  const std::string stderr_path = options.stderr_file.string();
  const std::string stdout_path = options.stdout_file.string();

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int slave_fd = -1;
  if (openpty(&master_fd_, &slave_fd, nullptr, nullptr, &size) != 0) fail_system("openpty");
  if (tcgetattr(slave_fd, &modes_before_) != 0) fail_system("tcgetattr");

  pid_ = fork();
  if (pid_ < 0) fail_system("fork");
  if (pid_ == 0) {
    close(master_fd_);
    if (login_tty(slave_fd) != 0) _exit(126);
    reset_signals_in_child();
    if (options.stdin_not_terminal) redirect_in_child("/dev/null", O_RDONLY, STDIN_FILENO);
    if (!stdout_path.empty()) {
      redirect_in_child(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    }
    if (!stderr_path.empty()) {
      redirect_in_child(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(program_path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(slave_fd);
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !exit_status_) {
    // The program leads its own session and process group.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int wait_status = 0;
    while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_fd_ >= 0) close(master_fd_);
  vterm_free(terminal_);
}

// --- input --------------------------------------------------------------------

void PtySession::type(std::string_view bytes) {
  write_all(master_fd_, bytes);
}

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(terminal_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_fd_, TIOCSWINSZ, &size) != 0) fail_system("TIOCSWINSZ");
}

void PtySession::send_signal(int signal_number) {
  if (!exit_status_) kill(pid_, signal_number);
}

// --- reading output -------------------------------------------------------

bool PtySession::pump(milliseconds timeout) {
  if (master_closed_) {
    std::this_thread::sleep_for(std::min(timeout, milliseconds{10}));
    return false;
  }
  pollfd ready{master_fd_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  bool got_bytes = false;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t count = read(master_fd_, buffer.data(), buffer.size());
    if (count > 0) {
      feed(std::string_view(buffer.data(), static_cast<size_t>(count)));
      got_bytes = true;
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      // EIO (or end of file): every holder of the terminal's other side has
      // closed it; what the program wrote has all been read.
      if (count == 0 || errno != EAGAIN) master_closed_ = true;
      break;
    }
  }
  return got_bytes;
}

void PtySession::feed(std::string_view bytes) {
  raw_output_.append(bytes);
  if (row_histories_.empty()) {
    vterm_input_write(terminal_, bytes.data(), bytes.size());
    return;
  }
  size_t start = 0;
  for (size_t i = 1; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') continue;
    vterm_input_write(terminal_, bytes.data() + start, i - start);
    take_row_histories();
    start = i;
  }
  vterm_input_write(terminal_, bytes.data() + start, bytes.size() - start);
  take_row_histories();
}

void PtySession::take_row_histories() {
  for (auto& [row, history] : row_histories_) {
    if (row > rows_) continue;
    std::string text = row_text(row);
    if (history.empty() || history.back() != text) history.push_back(std::move(text));
  }
}

bool PtySession::reap(bool wait) {
  if (exit_status_) return true;
  int wait_status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &wait_status, wait ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result != pid_) return false;
  exit_status_ = status_from_wait(wait_status);
  return true;
}

void PtySession::drain_after_exit(milliseconds timeout) {
  // The last output may still sit in the terminal; read it until the
  // terminal reports its other side closed, or output stops coming.
  const auto deadline = Clock::now() + timeout;
  int quiet_rounds = 0;
  while (!master_closed_ && Clock::now() < deadline && quiet_rounds < 5) {
    quiet_rounds = pump(milliseconds{40}) ? 0 : quiet_rounds + 1;
  }
}

bool PtySession::wait_until(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (reap(false)) {
      drain_after_exit(std::max(remaining_until(deadline), milliseconds{500}));
      return condition();
    }
    if (Clock::now() >= deadline) return false;
    pump(std::min(remaining_until(deadline), milliseconds{20}));
  }
}

bool PtySession::wait_for_text(int row, int column, std::string_view utf8, milliseconds timeout) {
  return wait_until(
      [&] {
        if (row > rows_) return false;
        const std::string text = row_text(row);
        // Columns before `column` may hold characters of any length in UTF-8.
        std::string prefix;
        for (int c = 1; c < column; ++c) prefix += utf8_of(cell(row, c).code_point);
        return text.compare(prefix.size(), utf8.size(), utf8) == 0;
      },
      timeout);
}

bool PtySession::wait_for_text_anywhere(std::string_view utf8, milliseconds timeout) {
  return wait_until([&] { return screen_contains(utf8); }, timeout);
}

void PtySession::settle(milliseconds quiet, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && !master_closed_) {
    if (!pump(std::min(quiet, remaining_until(deadline)))) break;
  }
}

std::optional<ExitStatus> PtySession::wait_for_exit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reap(false)) {
    if (Clock::now() >= deadline) return std::nullopt;
    pump(std::min(remaining_until(deadline), milliseconds{20}));
  }
  drain_after_exit(milliseconds{2000});
  return exit_status_;
}

bool PtySession::running() {
  return !reap(false);
}

// --- the screen -------------------------------------------------------------

ScreenCell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell result;
  result.code_point = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  result.bold = raw.attrs.bold;
  result.blink = raw.attrs.blink;
  result.foreground = pc_colour(raw.fg, true, result.bold);
  result.background = pc_colour(raw.bg, false, false);
  if (raw.attrs.reverse) std::swap(result.foreground, result.background);
  return result;
}

std::string PtySession::row_text(int row) const {
  return text_at(row, 1, columns_);
}

std::string PtySession::text_at(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= columns_; ++c) {
    const char32_t code_point = cell(row, c).code_point;
    // The right half of a wide character holds no character of its own.
    if (code_point != static_cast<char32_t>(-1)) text += utf8_of(code_point);
  }
  return text;
}

bool PtySession::screen_contains(std::string_view utf8) const {
  for (int row = 1; row <= rows_; ++row) {
    if (row_text(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

std::string PtySession::screen_dump() const {
  std::ostringstream out;
  out << "screen " << rows_ << "x" << columns_ << (alternate_screen_ ? " (alternate)" : "")
      << ":\n";
  for (int row = 1; row <= rows_; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << row_text(row) << "|\n";
  }
  return out.str();
}

void PtySession::record_row_history(int row) {
  row_histories_[row] = {row_text(row)};
}

const std::vector<std::string>& PtySession::row_history(int row) const {
  static const std::vector<std::string> kNone;
  const auto found = row_histories_.find(row);
  return found == row_histories_.end() ? kNone : found->second;
}

bool PtySession::row_ever_started_with(int row, std::string_view utf8) const {
  const auto& history = row_history(row);
  return std::any_of(history.begin(), history.end(),
                     [&](const std::string& text) { return text.starts_with(utf8); });
}

termios PtySession::current_modes() const {
  // On the master side the modes read are those of the terminal the
  // program had; they stay after the program has closed it.
  termios modes{};
  if (tcgetattr(master_fd_, &modes) != 0) fail_system("tcgetattr");
  return modes;
}

int PtySession::on_terminal_property(VTermProp property, VTermValue* value, void* self) {
  auto& session = *static_cast<PtySession*>(self);
  switch (property) {
    case VTERM_PROP_ALTSCREEN:
      session.alternate_screen_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      session.cursor_visible_ = value->boolean != 0;
      break;
    case VTERM_PROP_TITLE:
      session.titles_.emplace_back(value->string != nullptr ? value->string : "");
      break;
    default:
      break;
  }
  return 1;
}

void PtySession::on_terminal_answer(const char* bytes, size_t length, void* self) {
  // A real terminal answers queries (cursor position, device attributes);
  // the answers go back to the program as input.
  auto& session = *static_cast<PtySession*>(self);
  if (!session.master_closed_) {
    [[maybe_unused]] const ssize_t ignored = write(session.master_fd_, bytes, length);
  }
}

// --- terminal modes ---------------------------------------------------------

namespace {

struct NamedFlag {
  const char* name;
  tcflag_t termios::*field;
  tcflag_t mask;
};

const NamedFlag kWatchedFlags[] = {
    {"ICRNL", &termios::c_iflag, ICRNL},     {"INLCR", &termios::c_iflag, INLCR},
    {"IGNCR", &termios::c_iflag, IGNCR},     {"IXON", &termios::c_iflag, IXON},
    {"IXOFF", &termios::c_iflag, IXOFF},     {"ISTRIP", &termios::c_iflag, ISTRIP},
    {"BRKINT", &termios::c_iflag, BRKINT},   {"INPCK", &termios::c_iflag, INPCK},
    {"IUTF8", &termios::c_iflag, IUTF8},     {"OPOST", &termios::c_oflag, OPOST},
    {"ONLCR", &termios::c_oflag, ONLCR},     {"ICANON", &termios::c_lflag, ICANON},
    {"ECHO", &termios::c_lflag, ECHO},       {"ECHOE", &termios::c_lflag, ECHOE},
    {"ECHOK", &termios::c_lflag, ECHOK},     {"ECHONL", &termios::c_lflag, ECHONL},
    {"ECHOCTL", &termios::c_lflag, ECHOCTL}, {"ECHOKE", &termios::c_lflag, ECHOKE},
    {"ISIG", &termios::c_lflag, ISIG},       {"IEXTEN", &termios::c_lflag, IEXTEN},
    {"NOFLSH", &termios::c_lflag, NOFLSH},   {"TOSTOP", &termios::c_lflag, TOSTOP},
    {"CSIZE", &termios::c_cflag, CSIZE},     {"PARENB", &termios::c_cflag, PARENB},
    {"CREAD", &termios::c_cflag, CREAD},
};

struct NamedControl {
  const char* name;
  int index;
};

const NamedControl kWatchedControls[] = {
    {"VINTR", VINTR},   {"VQUIT", VQUIT}, {"VERASE", VERASE}, {"VKILL", VKILL}, {"VEOF", VEOF},
    {"VSTART", VSTART}, {"VSTOP", VSTOP}, {"VSUSP", VSUSP},   {"VMIN", VMIN},   {"VTIME", VTIME},
};

}  // namespace

std::string mode_differences(const termios& before, const termios& after) {
  std::string differences;
  for (const auto& flag : kWatchedFlags) {
    const tcflag_t was = before.*flag.field & flag.mask;
    const tcflag_t is = after.*flag.field & flag.mask;
    if (was == is) continue;
    if (!differences.empty()) differences += ", ";
    differences += flag.name;
    differences += (is == 0 ? " now off" : " now on");
  }
  for (const auto& control : kWatchedControls) {
    if (before.c_cc[control.index] == after.c_cc[control.index]) continue;
    if (!differences.empty()) differences += ", ";
    differences += std::string(control.name) + " " + std::to_string(before.c_cc[control.index]) +
                   " -> " + std::to_string(after.c_cc[control.index]);
  }
  return differences;
}

namespace {

// True when `leave` was written after the last `enter` (or `enter` never was).
bool last_one_wins(const std::string& output, std::string_view enter, std::string_view leave) {
  const auto entered = output.rfind(enter);
  if (entered == std::string::npos) return true;
  const auto left = output.rfind(leave);
  return left != std::string::npos && left > entered;
}

}  // namespace

::testing::AssertionResult terminal_given_back(const PtySession& session) {
  const std::string differences =
      mode_differences(session.modes_before_start(), session.current_modes());
  if (!differences.empty()) {
    return ::testing::AssertionFailure() << "terminal modes not restored: " << differences;
  }
  const std::string& output = session.raw_output();
  if (session.alternate_screen() || !last_one_wins(output, "\x1b[?1049h", "\x1b[?1049l")) {
    return ::testing::AssertionFailure() << "the alternate screen was not left\n"
                                         << session.screen_dump();
  }
  // Told by the bytes, not by the emulator: libvterm keeps the cursor's
  // visibility in the slot of a cursor save (ESC 7), which curses uses
  // around scrolling, and gives it back on leaving the alternate screen;
  // xterm keeps no visibility there.
  if (!last_one_wins(output, "\x1b[?25l", "\x1b[?25h")) {
    const auto position = [&](std::string_view sequence) {
      const auto found = output.rfind(sequence);
      return found == std::string::npos ? std::string("never") : "at byte " + std::to_string(found);
    };
    return ::testing::AssertionFailure()
           << "the cursor was left hidden: last hidden " << position("\x1b[?25l") << ", last shown "
           << position("\x1b[?25h") << " of " << output.size() << " bytes";
  }
  if (!last_one_wins(output, "\x1b[?1h", "\x1b[?1l")) {
    return ::testing::AssertionFailure() << "the cursor keys were left in application mode";
  }
  return ::testing::AssertionSuccess();
}

// --- without a terminal -----------------------------------------------------

PipedRun run_without_terminal(const std::filesystem::path& program,
                              const std::filesystem::path& working_dir,
                              std::string_view stdin_bytes, milliseconds timeout) {
  std::vector<std::string> argv_strings{program.string()};
  std::vector<std::string> env_strings = program_environment({});
  std::vector<char*> argv = pointers_to(argv_strings);
  std::vector<char*> envp = pointers_to(env_strings);
  const std::string dir = working_dir.string();

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) fail_system("pipe");
  const pid_t pid = fork();
  if (pid < 0) fail_system("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened either
    reset_signals_in_child();
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The program may close its stdin unread; that must not end the test.
  const auto previous_sigpipe = signal(SIGPIPE, SIG_IGN);
  [[maybe_unused]] const ssize_t ignored =
      write(in_pipe[1], stdin_bytes.data(), stdin_bytes.size());
  signal(SIGPIPE, previous_sigpipe);
  close(in_pipe[1]);

  PipedRun run;
  const auto deadline = Clock::now() + timeout;
  std::array<pollfd, 2> outputs = {pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks = {&run.stdout_bytes, &run.stderr_bytes};
  int open_outputs = 2;
  while (open_outputs > 0 && Clock::now() < deadline) {
    if (poll(outputs.data(), outputs.size(), static_cast<int>(remaining_until(deadline).count())) <=
        0) {
      continue;
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
      if (outputs[i].fd < 0 || outputs[i].revents == 0) continue;
      std::array<char, 4096> buffer;
      const ssize_t count = read(outputs[i].fd, buffer.data(), buffer.size());
      if (count > 0) {
        sinks[i]->append(buffer.data(), static_cast<size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(outputs[i].fd);
        outputs[i].fd = -1;
        --open_outputs;
      }
    }
  }
  for (const auto& output : outputs) {
    if (output.fd >= 0) close(output.fd);
  }
  int wait_status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &wait_status, WNOHANG) == pid) {
      run.status = status_from_wait(wait_status);
      return run;
    }
    std::this_thread::sleep_for(milliseconds{10});
  }
  kill(pid, SIGKILL);
  waitpid(pid, &wait_status, 0);
  return run;
}

// --- cells and the program under test -------------------------------------

::testing::AssertionResult cells_coloured(const PtySession& session, int row, int column,
                                          int length, int foreground, int background, bool blink) {
  for (int c = column; c < column + length; ++c) {
    const ScreenCell cell = session.cell(row, c);
    if (cell.foreground == foreground && cell.background == background && cell.blink == blink) {
      continue;
    }
    return ::testing::AssertionFailure()
           << "cell (" << row << ", " << c << ") '" << utf8_of(cell.code_point) << "' shows "
           << cell.foreground << " on " << cell.background << (cell.blink ? " blinking" : "")
           << ", expected " << foreground << " on " << background << (blink ? " blinking" : "")
           << "\n"
           << session.screen_dump();
  }
  return ::testing::AssertionSuccess();
}

bool wait_for_main_menu(PtySession& session, milliseconds timeout) {
  return session.wait_until(
      [&] {
        // The frame's bottom corners are the last cells of the screen drawn.
        return session.rows() >= 25 && session.text_at(2, 10, 58) == kMenuTitle &&
               session.text_at(18, 13, 17) == " 4   EXIT PROGRAM" &&
               session.cell(25, 1).code_point == U'\u255A' &&
               session.cell(25, 80).code_point == U'\u255D';
      },
      timeout);
}

std::string generated_list(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) {
    char line[81];
    std::snprintf(line, sizeof line,
                  "Employee %03d, Unit %02d          employee.%03d@dept%02d.kyn.example\r\n", n,
                  n % 7, n, n % 7);
    text += line;
  }
  return text;
}

std::vector<std::string> list_records(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> records;
  while (!text.empty()) {
    const auto end = text.find("\r\n");
    std::string line(text.substr(0, end));
    line.resize(80, ' ');
    records.push_back(std::move(line));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return records;
}

// --- scratch directory ------------------------------------------------------

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kyn-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail_system("mkdtemp");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string ScratchDir::read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (path_ / name).string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kyn::e2e
