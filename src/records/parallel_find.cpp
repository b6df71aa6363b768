#include "records/parallel_find.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <vector>

#include "records/record_file.h"

namespace kyn {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::size_t kPartBytes = kRecordsPerPart * RecordFile::kRecordLength;  // 1,024,000
// Below this many parts, starting threads costs more than it saves.
constexpr std::size_t kLeastParts = 4;
// Enough to share out the work of the system and the memory; a terminal
// program leaves the other processors to others.
constexpr unsigned kMostThreads = 4;

// The parts of the run handed out in increasing order; the lowest part
// holding a find so far ends the handing out beyond it.
class PartRace {
 public:
  PartRace(std::string_view records, const RunFinder& find_in)
      : records_(records),
        find_in_(find_in),
        parts_((records.size() + kPartBytes - 1) / kPartBytes),
        found_in_part_(parts_, kNone) {}

  std::size_t parts() const { return parts_; }

  void run() {
    for (;;) {
      const std::size_t part = next_part_.fetch_add(1);
      if (part >= parts_ || part > first_part_found_.load()) return;
      const std::size_t found = find_in_(records_.substr(part * kPartBytes, kPartBytes));
      found_in_part_[part] = found;
      if (found != kNone) note_find(part);
    }
  }

  // Only once every thread that ran has ended.
  std::size_t first_found() const {
    const std::size_t part = first_part_found_.load();
    if (part == kNone) return kNone;
    return part * (kPartBytes / RecordFile::kRecordLength) + found_in_part_[part];
  }

 private:
  void note_find(std::size_t part) {
    std::size_t lowest = first_part_found_.load();
    while (part < lowest && !first_part_found_.compare_exchange_weak(lowest, part)) {
    }
  }

  std::string_view records_;
  const RunFinder& find_in_;
  std::size_t parts_;
  std::vector<std::size_t> found_in_part_;  // each written by the one thread that took the part
  std::atomic<std::size_t> next_part_{0};
  std::atomic<std::size_t> first_part_found_{kNone};
};

// Signals sent to the program (Ctrl-C, a resized window) are for the main
// thread, which waits for the keys; threads started while this lives leave
// them to it. Faults stay deliverable: a helper's read of a file cut short
// must reach the mapping's handler.
class SentSignalsBlocked {
 public:
  SentSignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~SentSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SentSignalsBlocked(const SentSignalsBlocked&) = delete;
  SentSignalsBlocked& operator=(const SentSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// Runs work() on this thread and on up to three more at once, for `parts`
// parts of work that work() takes for itself.
void run_on_threads(std::size_t parts, const std::function<void()>& work) {
  const unsigned threads =
      std::min({kMostThreads, std::max(1U, std::thread::hardware_concurrency()),
                static_cast<unsigned>(parts)});
  std::vector<std::jthread> helpers;
  {
    const SentSignalsBlocked for_the_helpers;
    for (unsigned i = 1; i < threads; ++i) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: fewer do the same work
      }
    }
  }
  work();
}  // the helpers are joined here

}  // namespace

std::size_t find_first_in_parallel(std::string_view records, const RunFinder& find_in) {
  PartRace race(records, find_in);
  if (race.parts() < kLeastParts) return find_in(records);
  run_on_threads(race.parts(), [&race] { race.run(); });
  return race.first_found();
}

namespace {

void visit_parts_of(std::string_view records, std::size_t part_bytes, const PartVisitor& look_at) {
  const std::size_t parts = (records.size() + part_bytes - 1) / part_bytes;
  const auto part_records = [&](std::size_t part) {
    return records.substr(part * part_bytes, part_bytes);
  };
  if (parts < kLeastParts) {
    for (std::size_t part = 0; part < parts; ++part) look_at(part, part_records(part));
    return;
  }
  std::atomic<std::size_t> next_part{0};
  run_on_threads(parts, [&] {
    for (std::size_t part = next_part.fetch_add(1); part < parts; part = next_part.fetch_add(1))
      look_at(part, part_records(part));
  });
}

}  // namespace

void visit_parts_in_parallel(std::string_view records, const PartVisitor& look_at) {
  visit_parts_of(records, kPartBytes, look_at);
}

void visit_equal_parts_in_parallel(std::string_view records, std::size_t parts,
                                   const PartVisitor& look_at) {
  constexpr std::size_t kLength = RecordFile::kRecordLength;
  const std::size_t whole = records.size() / kLength;
  const std::size_t per_part =
      std::max<std::size_t>(1, (whole + parts - 1) / std::max<std::size_t>(parts, 1));
  visit_parts_of(records.substr(0, whole * kLength), per_part * kLength, look_at);
}

}  // namespace kyn
