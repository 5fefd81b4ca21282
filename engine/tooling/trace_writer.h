// The headless runner's trace: one JSON object a line (JSON Lines). Every record has `t`
// (game seconds), `frame` (the director's frame count) and `kind`, then the kind's fields:
//
//   log{text} host{method,found} effect{file,loop} stop_effects music{file,loop}
//   resume_music volume{target,value} scene{screen} dispatch{enabled} store{key,value}
//   flush saved{file} state{globals} shot{file}
//
// Strings are escaped as JSON requires; bytes that are not UTF-8 become U+FFFD, so every
// line is valid JSON whatever the game logs. Each line is flushed when written, so a run
// that crashes leaves every record before the crash.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/recorder.h"

namespace engine {

class TraceWriter : public Recorder {
 public:
  // out may be null: the writer then writes nothing. The stream is not owned.
  explicit TraceWriter(std::ostream* out) : out_(out) {}

  // Where `t` and `frame` come from (until set, both are 0).
  void set_clock(std::function<double()> time, std::function<uint64_t()> frame) {
    time_ = std::move(time);
    frame_ = std::move(frame);
  }

  void log(const std::string& text) override;
  void host_call(const std::string& method, bool found) override;
  void effect(const std::string& file, bool loop) override;
  void stop_effects() override;
  void music(const std::string& file, bool loop) override;
  void resume_music() override;
  void volume(const std::string& target, float value) override;
  void scene(const std::string& screen) override;
  void dispatch(bool enabled) override;
  void store(const std::string& key, int value) override;
  void flush() override;
  void saved(const std::string& file) override;
  // globals_json: a JSON object's text, written as it is ("{}" when empty).
  void state(const std::string& globals_json);
  void shot(const std::string& file);

  // Whether every line so far was written.
  bool ok() const { return ok_; }

  // A JSON string literal (with its quotes).
  static std::string quote(const std::string& text);
  // Game seconds as written in `t`: at most 6 decimals, no trailing zeros ("0.5", "3").
  static std::string format_seconds(double t);
  // A float as the shortest text that reads back as the same float.
  static std::string format_float(float v);

 private:
  // Writes one record; `fields` is "" or `,"name":value...`.
  void record(const char* kind, const std::string& fields);

  std::ostream* out_;
  std::function<double()> time_;
  std::function<uint64_t()> frame_;
  bool ok_ = true;
};

}  // namespace engine
