// The file store: the persistent key-value store of integers in one file. Reads of an absent
// key give the default (0). Writes stay in memory until flush(), which writes the whole file
// anew through a temporary file (synced, renamed over the old one, folder synced), so a crash
// leaves either the old or the new file and a reader never sees a torn or empty one.
//
// Several processes may share one store file (the window and a headless run on one writable
// directory): a flush takes an advisory lock (flock on "<file>.lock"), reads the file again
// under it and writes back what is there merged with the keys this store set since its last
// flush, so a flush never erases a key that another process wrote in the meantime. After a
// flush the store holds the merged values. The lock is only ever tried, never waited for, so
// the game never stalls on another's flush: a flush that finds it taken stays pending and is
// written by retry_pending() (the director calls it after each frame's step) as soon as it is
// free, or at the latest when the store is destroyed, which waits for it a little. Something
// other than a regular file at the lock's place (a FIFO, a folder, a link) is moved aside to
// "<file>.lock.corrupt-N".
//
// A store file that cannot be read (corrupt, too big, not a regular file) is moved aside to
// "<file>.corrupt-N" (never overwritten) and the store starts empty, with a warning in the log.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/store.h"

namespace engine {

// The store file's text for these values under the game's header line, and back:
// parse_store_text is false (with *why, naming the line) for anything store_file_text cannot
// have written with that header.
std::string store_file_text(const std::string& header, const std::map<std::string, int>& values);
bool parse_store_text(const std::string& header, const std::string& content,
                      std::map<std::string, int>* values, std::string* why);

class FileStore : public Store {
 public:
  // The largest store file read; the game's own is a few dozen bytes.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  // path: the store file; an empty path keeps the store in memory only. header: the file's
  // first line, the game's name for its format (a file with another one is not read).
  FileStore(std::string path, std::string header, Log* log, Recorder* recorder = nullptr);

  int get_integer(const std::string& key, int default_value = 0) const override;
  void set_integer(const std::string& key, int value) override;
  ~FileStore() override;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  // Writes the file now, or, when another process holds the lock, as soon as it lets go (the
  // write is pending). Returns false (and logs why) when the file could not be written; the
  // values stay in memory and the next flush tries again.
  bool flush() override;
  // A pending write tried again, without waiting (after every step of the director).
  void retry_pending() override;
  // A pending write done, waiting up to the lock timeout for the lock (when the game ends).
  // False (with a warning) if it could not be done.
  bool finish() override;
  bool pending() const override { return pending_; }

  const std::string& path() const { return path_; }
  // Where an unreadable file was moved, empty if none was.
  const std::string& moved_aside_to() const { return moved_aside_to_; }
  void set_recorder(Recorder* r) { recorder_ = r; }
  // How long finish() waits for another process's lock before giving up (a warning).
  void set_lock_timeout(std::chrono::milliseconds t) { lock_timeout_ = t; }
  // Tests inject write faults here.
  void set_file_calls(FileCalls calls) { calls_ = std::move(calls); }

 private:
  enum class Disk { Read, Missing, Unreadable };
  Disk read_file(std::map<std::string, int>* values, std::string* why) const;
  // Moves the unreadable file aside; false (with a warning) if it could not be.
  bool keep_aside(const std::string& why);
  void load();
  // Under the lock (waiting up to `wait` for it): the merged file written. True when written
  // or still pending because the lock is taken.
  bool write(std::chrono::milliseconds wait);
  // A write waiting this long for another process gets a warning (once).
  static constexpr std::chrono::seconds kLongWait{2};

  std::string path_;
  std::string header_;
  Log* log_;
  Recorder* recorder_;
  std::map<std::string, int> values_;
  std::set<std::string> changed_;  // keys set since the last flush
  std::string moved_aside_to_;
  std::chrono::milliseconds lock_timeout_{5000};
  FileCalls calls_;
  bool pending_ = false;  // a flush not yet written: the lock was taken
  bool waiting_ = false;
  bool warned_waiting_ = false;
  std::chrono::steady_clock::time_point waiting_since_;
};

}  // namespace engine
