// Files the game reads from outside and files it writes. Everything that opens a file named
// by the player or found in the writable or assets folder (the script, the store, images,
// particle definitions, sounds) goes through read_regular_file: only a regular file is read,
// never more than a limit, and a directory, FIFO, device or socket is refused without ever
// blocking. Everything that writes a file the player keeps (the store, saved pictures, shots)
// goes through write_file_atomically: all or nothing, never a torn or empty file, never a
// failure reported as success.
//
// Errors are short reasons without the path ("it is a directory"); callers add the name.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The largest image, particle definition or sound file read. The biggest real picture (a full
// portrait phone screen) is a few MiB; anything near this is not art.
inline constexpr size_t kMaxArtFileBytes = size_t{32} << 20;

enum class ReadFailure {
  None,
  Missing,     // no such file (for the store: a first run, not an error)
  NotRegular,  // a directory, FIFO, device, socket
  TooBig,      // more than the limit
  Unreadable,  // permissions, I/O errors
};

// The whole content of `path` if it is a regular file of at most max_bytes; otherwise nullopt,
// *error says why and *failure (if given) what kind of failure it was.
std::optional<std::string> read_regular_file(const std::string& path, size_t max_bytes,
                                             std::string* error, ReadFailure* failure = nullptr);
// The first `head` bytes (fewer if the file is shorter), with the same checks as above.
std::optional<std::string> read_regular_file_head(const std::string& path, size_t max_bytes,
                                                  size_t head, std::string* error);

// The system calls the atomic writer makes. Tests replace some of them to inject faults (a full
// disk, a failing sync); an empty field is the real call.
struct FileCalls {
  std::function<ssize_t(int fd, const void* data, size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
  std::function<int(int dir_fd)> fsync_dir;
};

// Writes `bytes` as the file `path`, all or nothing. The bytes go to a temporary file in the
// same folder whose name no other writer shares (created exclusively, not following links,
// closed on exec); every write, the sync and the close are checked; only then is it renamed
// over `path`, and the folder is synced so that the rename survives a power cut.
// On a failure before the rename the temporary is removed, `path` is left as it was, and false
// comes back with *error. A failed folder sync after the rename is reported too (false): the new
// file is in place but may not survive a power cut.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error,
                           const FileCalls& calls = {});

// The same write in steps that a caller may spread over several frames: begin() creates the
// temporary and writes the bytes (and asks the system to start putting them on disk), sync()
// waits until they are there, place() closes and renames, sync_folder() makes the rename
// last. Each returns false with error() on a failure; before place() succeeds the temporary is
// removed and `path` is left as it was. A writer dropped before place() removes its temporary.
// start_sync() and start_sync_folder() do the same waits on a helper thread of their own, so
// that a frame never waits on the disk; finish() gives that wait's result, waiting for it only
// if it is still going on. Nothing else of the writer may be called in between (abandon() and
// the destructor wait first).
class AtomicFileWriter {
 public:
  AtomicFileWriter(std::string path, const FileCalls& calls = {});
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool begin(std::string_view bytes);
  bool sync();
  bool place();
  bool sync_folder();
  void start_sync();
  void start_sync_folder();
  bool finished() const;  // true when no wait is going on
  bool finish();
  // Drops an unfinished write: the temporary goes, `path` stays as it was.
  void abandon();
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why);
  void drop_temporary();
  void start(bool (AtomicFileWriter::*step)());
  std::future<bool> waiting_;
  bool waited_ok_ = true;  // the last wait's result, where there are no helper threads
  std::string path_;
  FileCalls calls_;
  std::string temp_;
  int fd_ = -1;
  bool placed_ = false;
  std::string error_;
};

// Whether `name` (a file name, no folder) is one of write_file_atomically's temporaries for a
// target named `target` (also without folder): what a writer killed mid-write leaves behind.
bool is_temporary_for(const std::string& name, const std::string& target);

// Whether `name` is one of write_file_atomically's temporaries, for any target.
bool is_temporary(const std::string& name);

// Removes the temporaries that writers of `path` killed mid-write left in its folder. A writer
// locks its temporary while it lives: one nobody holds is removed (once a couple of seconds
// old), one a live writer holds never is; where the file system has no locks, those last
// changed at least `min_age` ago are removed. Returns how many.
int remove_stale_temporaries(const std::string& path, std::chrono::seconds min_age);
// The same for every target's temporaries in the folder `dir` (at start: what killed runs
// left behind).
int remove_stale_temporaries_in(const std::string& dir, std::chrono::seconds min_age);

// A piece of untrusted text fit for a message: at most `max_bytes` bytes of it, control bytes
// and bytes that are not printable ASCII shown as \xNN, "..." after a cut, in double quotes.
std::string short_quote(std::string_view text, size_t max_bytes = 40);

// The folder part of a path ("." when there is none).
std::string directory_of(const std::string& path);

}  // namespace engine
