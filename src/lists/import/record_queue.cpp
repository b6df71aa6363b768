/*
 * Passes batches round between two threads under one mutex and one condition variable:
 * empty_batch, push, pop, recycle, and back to empty_batch. finish tells the maker that no more
 * will come, stop tells the reader to give up.
 */
#include "lists/import/record_queue.h"

namespace kyn {

std::unique_ptr<RecordBatch> RecordQueue::empty_batch() {
  std::unique_lock lock(mutex_);
  // No more than kBatchesOut are ever made, so a reader that is ahead waits here until one is
  // recycled or the maker stops.
  changed_.wait(lock, [this] { return stopped_ || !empty_.empty() || made_ < kBatchesOut; });
  if (stopped_) throw Stopped{};
  if (empty_.empty()) {
    ++made_;
    return std::make_unique<RecordBatch>();
  }
  std::unique_ptr<RecordBatch> batch = std::move(empty_.back());
  empty_.pop_back();
  return batch;
}

void RecordQueue::push(std::unique_ptr<RecordBatch> batch) {
  {
    const std::lock_guard lock(mutex_);
    if (stopped_) throw Stopped{};
    full_.push_back(std::move(batch));
  }
  changed_.notify_all();
}

void RecordQueue::finish(std::exception_ptr error) {
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = std::move(error);
  }
  changed_.notify_all();
}

std::unique_ptr<RecordBatch> RecordQueue::pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !full_.empty() || finished_; });
  // Batches already read go out before the end or the error is told.
  if (!full_.empty()) {
    std::unique_ptr<RecordBatch> batch = std::move(full_.front());
    full_.pop_front();
    return batch;
  }
  if (error_) std::rethrow_exception(error_);
  return nullptr;
}

void RecordQueue::recycle(std::unique_ptr<RecordBatch> batch) {
  // Only the count goes back; the records stay, to be filled again.
  batch->used = 0;
  batch->start_over = false;
  {
    const std::lock_guard lock(mutex_);
    empty_.push_back(std::move(batch));
  }
  changed_.notify_all();
}

void RecordQueue::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace kyn
