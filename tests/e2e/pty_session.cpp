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
#include <sstream>
#include <thread>

namespace kyn::e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Palette entries 0-7 are ANSI black, red, green, yellow, blue, magenta,
// cyan, white; the PC numbers the same colours 0, 4, 2, 6, 1, 5, 3, 7.
// Entries 8-15 are the bright halves in the same order.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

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

// --- checking cells ---------------------------------------------------------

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

}  // namespace kyn::e2e
