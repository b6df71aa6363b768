// Files of fixed 80-byte records numbered from 1: record n occupies bytes
// (n-1)*80 to n*80-1; no header, no separators. Names are matched without
// regard to letter case: an existing directory entry that matches is used,
// otherwise the file is created under the name in capitals.
// Every file error throws std::system_error naming the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kyn {

class RecordFile {
 public:
  static constexpr int kRecordLength = 80;

  RecordFile() = default;
  explicit RecordFile(std::string_view name) { open(name); }
  ~RecordFile() { close(); }
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens for reading and writing, creating the file empty if it is missing;
  // a file that may not be written (a read-only file, directory or file
  // system) is opened for reading only, and a write to it is a file error.
  // A link whose target is missing reads as an empty file that may not be
  // written: nothing is made where it points.
  void open(std::string_view name);
  // Opens for reading only and makes nothing: a missing file reads as an
  // empty one, so that a look at a list that is not there leaves no empty
  // file behind.
  void open_for_reading(std::string_view name);
  void close();
  bool is_open() const { return fd_ >= 0; }
  // For mapping the file while it is open; -1 when it is not.
  int descriptor() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

  std::int64_t length_in_bytes() const { return length_; }
  std::int32_t record_count() const;
  // The 80 bytes of record n (n >= 1), clearing the end state; beyond the
  // last record 80 bytes of code 0, setting the end state.
  std::string read_record(std::int32_t n);
  bool at_end() const { return at_end_; }
  // Reads up to `count` whole records from record n on into `buffer` (room
  // for count * 80 bytes) in one go, for scans over the whole file; returns
  // how many whole records were there. Leaves the end state as it was.
  std::int32_t read_records(std::int32_t n, std::int32_t count, char* buffer) const;
  // Up to `size` bytes from byte `offset` on, whole records or not; returns
  // how many were there.
  std::size_t read_bytes(std::int64_t offset, std::size_t size, char* buffer) const;
  // Stores `text` as record n, filled with blanks or cut to 80 bytes.
  void write_record(std::int32_t n, std::string_view text);
  // Stores `count` records of exactly 80 bytes each from `records`, the
  // first as record n, in one write.
  void write_records(std::int32_t n, std::string_view records);

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  std::int64_t length_ = 0;
  bool at_end_ = false;

  void take_descriptor(int fd, const std::filesystem::path& path);
};

// The entry of the working directory named `name` without regard to letter
// case, or the name in capitals when there is none.
std::filesystem::path resolve_file_name(std::string_view name);

// The size of the ordinary file named `name` (matched as every name is),
// found without opening it, which would create it; nothing when there is
// no such file, or something else of that name.
std::optional<std::int64_t> existing_file_size(std::string_view name);

// A text in a record: filled with blanks or cut to 80 bytes.
std::string to_record(std::string_view text);

// A record's text: the record without its trailing blanks.
std::string_view record_text(std::string_view record);

}  // namespace kyn
