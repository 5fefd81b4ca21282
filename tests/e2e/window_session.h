// The built `salon` program in its desktop window on a private virtual X display (Xvfb),
// driven by xdotool from the test while it runs in real time, its trace read as it grows.
// A private display keeps the test's keys and clicks away from a developer's own desktop.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts Xvfb and waits until it takes clients; false (and *error) if it cannot.
  bool start(std::string* error);
  // ":N"
  const std::string& name() const { return name_; }
  // The display's size in pixels.
  static constexpr int kWidth = 800, kHeight = 900;

  // Runs xdotool on this display; its exit status.
  int xdotool(const std::string& args) const;
  // Runs xdotool on this display; what it printed.
  std::string xdotool_output(const std::string& args) const;

 private:
  pid_t pid_ = 0;
  std::string name_;
};

// Whether Xvfb and xdotool are installed (scripts/setup.sh installs both).
bool have_window_tools(std::string* missing);

class WindowRun {
 public:
  ~WindowRun();
  // Starts salon in a window on `display`, with these arguments (the environment gets
  // DISPLAY, SDL_VIDEODRIVER=x11, SDL_AUDIODRIVER=dummy and `env`, NAME=VALUE each).
  bool start(const VirtualDisplay& display, const std::string& dir,
             const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // Waits for the program to end; false if it is still running after `seconds`.
  bool wait_exit(double seconds, int* exit_code);
  // SIGTERM, as a desktop session that ends sends it (SDL turns it into a quit).
  void terminate();
  bool running() const { return pid_ > 0; }
  std::string out() const;
  std::string err() const;

 private:
  pid_t pid_ = 0;
  std::string dir_;
};

// Reads the trace until a record matches `pattern` or `seconds` pass; the trace as read last.
Trace wait_for_record(const std::string& trace_path, const std::string& pattern, double seconds,
                      bool* found);

// Sleeps, in real time.
void pause_for(double seconds);

// A point of the design space (origin bottom left).
struct Point {
  float x, y;
};

// The fixture of the window tests: a private display, the program on it in a window of
// kWidth x kHeight pixels (three quarters of the design space on each axis) writing its
// trace, and the mouse and keys aimed in design points. Skips when Xvfb or xdotool is missing.
class WindowTestBase : public SalonTest {
 protected:
  static constexpr int kWidth = 576, kHeight = 768;

  void SetUp() override;
  // Starts the program (--window kWidth x kHeight unless `extra` gives one or `sized` is
  // false, --trace, --data-dir, then `extra`; the environment as WindowRun::start) and waits
  // for its window.
  void launch(const std::vector<std::string>& extra = {}, const std::vector<std::string>& env = {},
              bool sized = true);
  // A click at a design point; the window is taken to be `size` pixels (set_window_size).
  void click(float x, float y);
  // A press at `from`, `steps` moves on the way to `to`, a release there.
  void drag(Point from, Point to, int steps = 6);
  void key(const std::string& name);
  // Waits for the record; fails the test (with the trace) if it does not come.
  Trace expect_record(const std::string& pattern, double seconds = 10);
  std::string trace_path() const { return path("window.jsonl"); }
  // The size the mouse is aimed by, after the window was resized.
  void set_window_size(int width, int height) {
    width_ = width;
    height_ = height;
  }

  VirtualDisplay display;
  WindowRun run;

 private:
  // xdotool's "mousemove" to the design point, in the game's window.
  std::string move_to(float x, float y) const;
  int width_ = kWidth, height_ = kHeight;
};

}  // namespace e2e
