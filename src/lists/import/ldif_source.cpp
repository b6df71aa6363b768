// libldap's LDIF reader tells of a record it cannot parse on stderr, the
// record's own text in it: that goes to a file of its own and is shown,
// escaped, in the fault's message instead.
#include "lists/import/ldif_source.h"

#include <ldap.h>
#include <ldif.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/ascii_case.h"

namespace kyn {
namespace {

// What the reader would do of its own accord beyond the file: take a
// value from a URL ("attr:< file:///etc/shadow"), read another file
// ("include: file:///..."). Both are looked for in the unfolded lines.
void refuse_what_reaches_beyond(std::string_view text) {
  std::size_t number = 0;
  std::string line;
  std::size_t line_number = 0;
  const auto judge = [&] {
    if (line.empty() || line.front() == '#') return;
    if (line.size() >= 8 &&
        equal_ignoring_ascii_case(std::string_view(line).substr(0, 8), "include:"))
      fail_at_line(line_number, "an include: line, which the import does not follow");
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && colon + 1 < line.size() && line[colon + 1] == '<')
      fail_at_line(line_number,
                   "a value taken from a URL (\":<\"), which the import does not read");
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view physical = text.substr(at, end - at);
    if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
    ++number;
    if (!physical.empty() && physical.front() == ' ') {
      line.append(physical.substr(1));
    } else {
      judge();
      line.assign(physical);
      line_number = number;
    }
    at = end + 1;
  }
  judge();
}

// Whatever the library writes on stderr while it is held.
class HeldStderr {
 public:
  HeldStderr() : file_(std::tmpfile()) {
    if (file_ == nullptr)
      throw SourceFault(std::string("no temporary file: ") + std::strerror(errno));
  }
  ~HeldStderr() { std::fclose(file_); }
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

  // Runs `call` with stderr going to the file; returns what it wrote.
  template <typename Call>
  std::string during(Call call) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    if (saved < 0) return call(), std::string();
    ::dup2(::fileno(file_), STDERR_FILENO);
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    const off_t written = ::lseek(::fileno(file_), 0, SEEK_END);
    if (written <= 0) return {};
    std::string text(static_cast<std::size_t>(std::min<off_t>(written, 4096)), '\0');
    const ssize_t got = ::pread(::fileno(file_), text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (::ftruncate(::fileno(file_), 0) != 0) {
      // the next message follows this one
    }
    ::lseek(::fileno(file_), 0, SEEK_SET);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

 private:
  std::FILE* file_;
};

// An LDIF stream of the library's over our copy of the text.
class LdifStream {
 public:
  explicit LdifStream(std::string text) : text_(std::move(text)) {
    stream_ = ldif_open_mem(text_.data(), text_.size(), "r");
    if (stream_ == nullptr)
      throw SourceFault(std::string("cannot read it: ") + std::strerror(errno));
  }
  ~LdifStream() {
    if (buffer_ != nullptr) ber_memfree(buffer_);
    ldif_close(stream_);
  }
  LdifStream(const LdifStream&) = delete;
  LdifStream& operator=(const LdifStream&) = delete;

  // The next record's text, and the line it begins on; false at the end.
  bool next(berval& record, unsigned long& first_line) {
    first_line = line_;
    if (ldif_read_record(stream_, &line_, &buffer_, &size_) <= 0) return false;
    record.bv_val = buffer_;
    record.bv_len = std::strlen(buffer_);
    return true;
  }

 private:
  std::string text_;
  LDIFFP* stream_ = nullptr;
  char* buffer_ = nullptr;
  int size_ = 0;
  unsigned long line_ = 0;
};

class ParsedRecord {
 public:
  ParsedRecord() = default;
  ~ParsedRecord() { ldap_ldif_record_done(&record_); }
  ParsedRecord(const ParsedRecord&) = delete;
  ParsedRecord& operator=(const ParsedRecord&) = delete;
  LDIFRecord* get() { return &record_; }

 private:
  LDIFRecord record_{};
};

}  // namespace

void read_ldif(std::string_view text, SourceRecordSink& sink, ImportProgress& progress) {
  if (!text.empty() && text.back() != '\n')
    throw SourceFault("cut short: its last line has no line end");
  refuse_what_reaches_beyond(text);
  LdifStream stream{std::string(text)};
  HeldStderr held;
  berval raw{};
  unsigned long first_line = 0;
  std::int64_t entries = 0;
  while (stream.next(raw, first_line)) {
    ParsedRecord parsed;
    int status = 0;
    const std::string said = held.during([&] {
      status = ldap_parse_ldif_record(&raw, first_line, parsed.get(), "kyn-list",
                                      LDIF_DEFAULT_ADD | LDIF_NO_CONTROLS);
    });
    // The library counts the lines it skipped before the record.
    const std::size_t line = first_line + 1;
    if (status != LDAP_SUCCESS)
      fail_at_line(line, "no LDIF record" + (said.empty() ? std::string() : " (" + said + ")"));
    const LDIFRecord& record = *parsed.get();
    if (record.lr_op == 0 && record.lr_dn.bv_val == nullptr) continue;  // "version: 1" alone
    if (record.lr_op != LDAP_REQ_ADD)
      fail_at_line(line, "a change record (changetype), where the import reads entries");
    SourceRecord entry;
    entry.origin = "line " + std::to_string(line);
    if (record.lrop_mods != nullptr) {
      for (LDAPMod** mod = record.lrop_mods; *mod != nullptr; ++mod) {
        if ((*mod)->mod_type == nullptr || (*mod)->mod_bvalues == nullptr) continue;
        for (berval** value = (*mod)->mod_bvalues; *value != nullptr; ++value)
          entry.add((*mod)->mod_type, std::string((*value)->bv_val, (*value)->bv_len));
      }
    }
    if (record.lr_dn.bv_val != nullptr)
      entry.add("dn", std::string(record.lr_dn.bv_val, record.lr_dn.bv_len));
    sink.take(entry);
    progress.read_so_far(++entries, 0);
  }
}

}  // namespace kyn
