// A file system is taken to log its metadata in order only where that is
// known: never where nothing can be told, nor on one that keeps nothing on
// a disk at all.
#include "records/metadata_order.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace kyn::testing {
namespace {

TEST(MetadataOrderTest, nothing_is_taken_for_granted_where_it_cannot_be_told) {
  TempDir dir;
  EXPECT_FALSE(logs_metadata_in_order(dir / "not there"));
  if (std::filesystem::is_directory("/proc/self")) {
    EXPECT_FALSE(logs_metadata_in_order("/proc/self")) << "a file system of the kernel's own";
  }
}

}  // namespace
}  // namespace kyn::testing
