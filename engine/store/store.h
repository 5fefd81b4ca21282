// The persistent key-value store of integers. Reads of an absent key give the default (0).
// Writes stay in memory until flush(), which writes a temporary file beside the store file,
// syncs it and renames it over the old one, so a crash leaves either the old or the new file.
// A store file that cannot be read is moved aside (never overwritten) and the store starts
// empty, with a warning in the log.
#pragma once

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/recorder.h"

namespace engine {

class Store {
 public:
  // path: the store file; an empty path keeps the store in memory only.
  Store(std::string path, Log* log, Recorder* recorder = nullptr);

  int get_integer(const std::string& key, int default_value = 0) const;
  void set_integer(const std::string& key, int value);
  // Returns false (and logs why) when the file could not be written.
  bool flush();

  const std::string& path() const { return path_; }
  // Where an unreadable file was moved, empty if none was.
  const std::string& moved_aside_to() const { return moved_aside_to_; }
  void set_recorder(Recorder* r) { recorder_ = r; }

 private:
  void load();

  std::string path_;
  Log* log_;
  Recorder* recorder_;
  std::map<std::string, int> values_;
  std::string moved_aside_to_;
  // An unreadable file that could not be moved aside: flush refuses to overwrite it.
  bool blocked_ = false;
};

}  // namespace engine
