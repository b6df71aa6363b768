// A file written whole or not at all. Its bytes go to a new file beside it
// under a temporary name; commit() flushes that to the disk, renames it
// over the file and syncs the directory, so a kill, a full disk or a power
// cut leaves the earlier file or the new one, never a mix. Without a commit
// the temporary file is removed again and the earlier file stays as it was.
// The new file keeps the permissions and group of the file it replaces.
// Every file error throws std::system_error naming the file.
#pragma once

#include <time.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyn {

class ReplacementFile {
 public:
  // `name` is matched without regard to letter case, as every file of the
  // program is; a new file takes the name in capitals.
  explicit ReplacementFile(std::string_view name);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void write(std::string_view bytes);
  // The new file is to carry this modification time, not the time it was
  // written: a copy tells by it which version of its source it was made
  // from.
  void keep_modification_time(const timespec& time) { kept_time_ = time; }
  // Everything written so far set on its way to the disk: files committed
  // together are best all sent off first, so their flushes overlap.
  void send_to_disk();
  // write_out(), then put_in_place().
  void commit();

  // The two steps of a commit, for files put in place together
  // (records/file_set.h). Everything written is on the disk under the
  // temporary name, and the file is closed: nothing more can be written.
  void write_out();
  // The same without the file's own sync, where the file system logs its
  // metadata in order (records/metadata_order.h): its bytes are on the
  // disk, and its size, blocks and time become durable with the next sync
  // of any file or directory there, which must come before its rename can
  // reach the disk.
  void write_out_bytes();
  // The temporary file renamed over the file, and the directory synced.
  void put_in_place();
  // The rename alone, for a caller that syncs the directory itself.
  void rename_into_place();

  // The file that commit() replaces.
  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& temporary_path() const { return temporary_path_; }
  // After write_out: the temporary file is someone else's to put in place
  // (a set's journal names it) and stays when this object goes.
  void hand_over() { temporary_path_.clear(); }  // its lock is held till then

 private:
  void flush();
  void start_writing_out();
  void finish_writing(int (*wait_for_the_disk)(int));
  void discard() noexcept;

  std::filesystem::path path_;
  std::filesystem::path temporary_path_;
  int fd_ = -1;
  int lock_fd_ = -1;  // holds the temporary file's lock until it is renamed or removed
  std::string pending_;
  std::int64_t written_ = 0;      // bytes handed to the system so far
  std::int64_t written_out_ = 0;  // of those, bytes whose way to the disk has begun
  std::optional<timespec> kept_time_;
};

// Whether `temporary` is a name the program gives a temporary file of
// `file` (".FILE.PID.NUMBER.tmp").
bool is_temporary_name_of(std::string_view temporary, std::string_view file);

// The temporary files in `folder` that a run of the program left when it
// was killed before it could finish them: those no live run holds the lock
// of.
std::vector<std::filesystem::path> abandoned_replacements(
    const std::filesystem::path& folder = ".");
// Removes them, each while holding its lock, so that no run's new file is
// ever taken for one of them. Those a set's journal still stands for are
// the caller's to keep (records/file_set.h).
void remove_abandoned_replacements(const std::filesystem::path& folder = ".");

}  // namespace kyn
