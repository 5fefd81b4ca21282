// What the engine tells an observer about the game's outward behaviour: log lines, host
// calls, sounds, scene changes, the input switch, store writes and saved pictures. The
// headless runner writes these as its trace; tests collect them. Every method defaults to
// doing nothing, so an observer overrides only what it wants.
#pragma once

#include <string>

namespace engine {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void log(const std::string& /*text*/) {}
  virtual void host_call(const std::string& /*method*/, bool /*found*/) {}
  virtual void effect(const std::string& /*file*/, bool /*loop*/) {}
  virtual void stop_effects() {}
  virtual void music(const std::string& /*file*/, bool /*loop*/) {}
  virtual void resume_music() {}
  // target is "music" or "effects".
  virtual void volume(const std::string& /*target*/, float /*value*/) {}
  virtual void scene(const std::string& /*screen*/) {}
  virtual void dispatch(bool /*enabled*/) {}
  virtual void store(const std::string& /*key*/, int /*value*/) {}
  virtual void flush() {}
  virtual void saved(const std::string& /*file*/) {}
};

}  // namespace engine
