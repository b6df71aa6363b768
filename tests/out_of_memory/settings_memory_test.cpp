// The settings file read when memory runs out. A program of its own, since
// it replaces the allocation functions: while `failing` is set, a request
// of kFailingBytes or more fails as it does under a memory limit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "lists/settings.h"
#include "support/temp_dir.h"

namespace {

std::atomic<bool> failing{false};
constexpr std::size_t kFailingBytes = 64 * 1024;

void* allocate(std::size_t size) {
  if (failing && size >= kFailingBytes) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace kyn::testing {
namespace {

TEST(SettingsOutOfMemory, the_message_names_the_file) {
  ScopedTempDir dir;
  // A file bigger than the requests that may still be granted.
  write_file("Kyn-List.toml", "# " + std::string(200 * 1024, 'x') + "\n[contact]\nname = \"me\"\n");
  EXPECT_EQ(load_settings().contact.name, "me");
  failing = true;
  try {
    load_settings();
    failing = false;
    ADD_FAILURE() << "read";
  } catch (const SettingsFault& fault) {
    failing = false;
    EXPECT_EQ(std::string(fault.what()), "Kyn-List.toml: not enough memory to read it");
  } catch (const std::bad_alloc&) {
    failing = false;
    ADD_FAILURE() << "a bare std::bad_alloc";
  }
}

}  // namespace
}  // namespace kyn::testing
