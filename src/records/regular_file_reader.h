// A file the program reads whole or chunk by chunk: only an ordinary file
// is read. A pipe or a device of its name is refused without waiting on it,
// a directory is named as one, and a read a signal cuts short is made again.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

class RegularFileReader {
 public:
  // Opens `path` with `extra_flags` (O_NOFOLLOW, say) besides reading;
  // throws std::system_error naming the file ("cannot read ...").
  explicit RegularFileReader(const std::filesystem::path& path, int extra_flags = 0);
  // The whole of the file at `path`, or nothing when no file has that name.
  static std::optional<std::string> whole_file_if_there(const std::filesystem::path& path,
                                                        int extra_flags = 0);
  // The file at `path` opened, or nothing when no file has that name.
  static std::unique_ptr<RegularFileReader> open_if_there(const std::filesystem::path& path,
                                                          int extra_flags = 0);
  ~RegularFileReader();
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  void rewind();
  // The next bytes into `buffer`; an empty view at the end of the file.
  std::string_view read_chunk(std::vector<char>& buffer);
  // The rest of the file.
  std::string read_rest();
  // The rest of the file, but no more than `most` bytes of it.
  std::string read_up_to(std::size_t most);
  // The open file's status (owner, size, ...) as it was opened.
  const struct stat& status() const { return status_; }

 private:
  // Takes over `fd`, which is open on `path` or -1 with errno telling why.
  RegularFileReader(int fd, const std::filesystem::path& path);

  std::filesystem::path path_;
  int fd_ = -1;
  struct stat status_ {};
};

}  // namespace kyn
