// The hand-over of a directory's records from the thread that reads them
// to the one that makes people of them (run under ThreadSanitizer too).
#include "lists/import/record_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kyn::testing {
namespace {

// Fills `batches` batches of `each` records, numbered in turn, the
// second beginning the source again; returns what the maker saw.
std::vector<std::string> hand_over(int batches, int each) {
  RecordQueue queue;
  std::thread reader([&] {
    int number = 0;
    for (int b = 0; b < batches; ++b) {
      std::unique_ptr<RecordBatch> batch = queue.empty_batch();
      batch->start_over = b == 1;
      for (int r = 0; r < each; ++r) {
        if (batch->used == batch->records.size()) batch->records.emplace_back();
        SourceRecord& record = batch->records[batch->used++];
        record.clear_values();
        record.origin = std::to_string(number++);
      }
      queue.push(std::move(batch));
    }
    queue.finish();
  });
  std::vector<std::string> seen;
  while (std::unique_ptr<RecordBatch> batch = queue.pop()) {
    if (batch->start_over) seen.push_back("again");
    for (std::size_t i = 0; i < batch->used; ++i) seen.push_back(batch->records[i].origin);
    queue.recycle(std::move(batch));
  }
  reader.join();
  return seen;
}

TEST(RecordQueue, hands_every_record_over_in_order_through_a_few_batches) {
  const std::vector<std::string> seen = hand_over(40, 3);
  ASSERT_EQ(seen.size(), 121u);
  EXPECT_EQ(seen[3], "again");
  EXPECT_EQ(seen[4], "3");
  EXPECT_EQ(seen.back(), "119");
}

TEST(RecordQueue, the_readers_error_reaches_the_maker_and_the_makers_end_stops_the_reader) {
  RecordQueue failing;
  std::thread reader([&] {
    failing.push(failing.empty_batch());
    failing.finish(std::make_exception_ptr(std::runtime_error("server gone")));
  });
  EXPECT_NE(failing.pop(), nullptr);
  EXPECT_THROW(failing.pop(), std::runtime_error);
  reader.join();

  RecordQueue stopped;
  bool reader_stopped = false;
  std::thread endless([&] {
    try {
      for (;;) stopped.push(stopped.empty_batch());
    } catch (const RecordQueue::Stopped&) {
      reader_stopped = true;
    }
    stopped.finish();
  });
  EXPECT_NE(stopped.pop(), nullptr);
  stopped.stop();
  endless.join();
  EXPECT_TRUE(reader_stopped);
}

}  // namespace
}  // namespace kyn::testing
