// A played session written down as a headless script (script.h), so that `salon --headless
// --script FILE` plays it again to the same trace.
//
// The window runs the game on the headless runner's fixed 60 Hz step and hands the game at
// most one input event before each step; the recorder is told about every step as it runs:
// a step with an event becomes that event's line (the runner plays an event, then one
// frame), steps without one add up into `wait` lines. Coordinates are world points.
//
// Each line is flushed as it is written, so a session that crashes keeps what came before;
// idle steps are written at the next event, at `finish`, and at least every kMaxIdleSeconds.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/geometry.h"

namespace engine {

class ScriptRecorder {
 public:
  // The longest `wait` written in one line (an idle hour still stays inside the runner's
  // limit, and a crash loses at most this much idling).
  static constexpr int kMaxIdleFrames = 600;

  // out: not owned, may be null (nothing is written). `header` goes first, as it is (the
  // caller writes it as `#` lines).
  ScriptRecorder(std::ostream* out, const std::string& header);

  // A step ran with no event before it.
  void idle_step();
  // An event the game saw, before the step that follows it.
  void down(Vec2 world) { event("down", &world); }
  void move(Vec2 world) { event("move", &world); }
  void up(Vec2 world) { event("up", &world); }
  // A key release (the back key is written `back`).
  void key(int code);
  // The lifecycle events; no step runs for them.
  void background() { plain("background"); }
  void foreground() { plain("foreground"); }
  // A comment line at this point (for what the script cannot say).
  void note(const std::string& text) { plain("# " + text); }
  // Writes the idle steps not yet written. Call when the session ends.
  void finish() { write_idle(); }

  // Whether every line so far was written.
  bool ok() const { return ok_; }
  // The number of steps recorded so far (events and idle ones).
  uint64_t steps() const { return steps_; }

  // A world coordinate as the script writes it: the shortest decimal that reads back as the
  // same float.
  static std::string format_coordinate(float v);
  // n frames of the 60 Hz clock as `wait` seconds that the runner rounds back to n frames.
  static std::string format_frames(int n);

 private:
  void event(const char* name, const Vec2* at);
  // A line after the idle steps before it.
  void plain(const std::string& text) {
    write_idle();
    line(text);
  }
  void line(const std::string& text);
  void write_idle();

  std::ostream* out_;
  int idle_ = 0;
  uint64_t steps_ = 0;
  bool ok_ = true;
};

}  // namespace engine
