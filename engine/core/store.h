// The game's persistent key-value store of integers, as the director hands it out. Reads of an
// absent key give the default. Writes stay in memory until flush(); a flush that cannot be
// done at once (another process holds the file) stays pending and is tried again after every
// frame's step, by the director, until it is done or finish() does it when the game ends.
// The file store (engine/file_store) is the one the front ends make.
#pragma once

#include <string>

namespace engine {

class Store {
 public:
  virtual ~Store() = default;

  virtual int get_integer(const std::string& key, int default_value = 0) const = 0;
  virtual void set_integer(const std::string& key, int value) = 0;
  // Writes the values out now, or as soon as that can be done (pending). False (and logged)
  // when they could not be written; they stay in memory and the next flush tries again.
  virtual bool flush() = 0;
  // A pending write tried again, without waiting (the director calls it once a frame).
  virtual void retry_pending() = 0;
  // A pending write done, waiting a little if need be (when the game ends). False (with a
  // warning) if it could not be done.
  virtual bool finish() = 0;
  virtual bool pending() const = 0;
};

}  // namespace engine
