// The records of a source handed from the thread that reads them to the
// one that makes people of them, in batches, so that a directory's answer
// is read off the connection while the people already read are made: the
// two take turns at a few batches, whose records keep their room for the
// next ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "lists/import/source_record.h"

namespace kyn {

struct RecordBatch {
  std::vector<SourceRecord> records;  // the first `used` are this batch's
  std::size_t used = 0;
  bool start_over = false;  // the source begins again before these
  std::int64_t pages = 0;   // of a paged answer, read so far
};

class RecordQueue {
 public:
  // The reader's side. An empty batch to fill: one the maker is done
  // with, or a new one while few are out; waits otherwise. Throws
  // Stopped once the maker has given up.
  std::unique_ptr<RecordBatch> empty_batch();
  void push(std::unique_ptr<RecordBatch> batch);
  // No more batches; with `error`, because of it.
  void finish(std::exception_ptr error = nullptr);

  // The maker's side. The next batch, or none at the end (rethrowing the
  // reader's error, if it had one).
  std::unique_ptr<RecordBatch> pop();
  void recycle(std::unique_ptr<RecordBatch> batch);
  // The maker gives up: the reader stops at its next batch.
  void stop();

  struct Stopped {};

 private:
  static constexpr std::size_t kBatchesOut = 8;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<RecordBatch>> full_;
  std::vector<std::unique_ptr<RecordBatch>> empty_;
  std::size_t made_ = 0;
  bool finished_ = false;
  bool stopped_ = false;
  std::exception_ptr error_;
};

}  // namespace kyn
