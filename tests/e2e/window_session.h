// The built `salon` program in its desktop window on a private virtual X display (Xvfb),
// driven by xdotool from the test on a clock the test holds, its trace read between steps.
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

// The window's title, by which xdotool finds it.
inline constexpr const char* kWindowTitle = "Pearlbox Salon";
// xdotool's search for the game's window (with --sync: waiting until it is shown).
std::string window_search(bool sync = false);

class WindowRun {
 public:
  ~WindowRun();
  // Starts salon in a window on `display`, with these arguments (the environment gets
  // DISPLAY, SDL_VIDEODRIVER=x11, SDL_AUDIODRIVER=dummy and `env`, NAME=VALUE each). The
  // game runs on the test's held clock (engine/tooling/held_clock.h): no game time passes
  // but what command() asks for.
  bool start(const VirtualDisplay& display, const std::string& dir,
             const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  // Sends one held-clock command ("step N", "sync K") and waits for the game's answer; false
  // and *why when the game ends or gives none within `seconds`.
  bool command(const std::string& line, double seconds, std::string* why);
  // The steps the game has run, as it said in its last answer.
  long steps() const { return steps_; }
  // Waits for the program to end; false if it is still running after `seconds`.
  bool wait_exit(double seconds, int* exit_code);
  // SIGTERM, as a desktop session that ends sends it (SDL turns it into a quit).
  void terminate();
  bool running() const { return pid_ > 0; }
  bool started() const { return !dir_.empty(); }
  std::string out() const;
  std::string err() const;

 private:
  pid_t pid_ = 0;
  int clock_ = -1;  // the test's end of the held clock's socket
  long steps_ = 0;
  std::string dir_;
};

// A point of the design space (origin bottom left).
struct Point {
  float x, y;
};

// The fixture of the window tests: a private display, the program on it in a window of
// kWidth x kHeight pixels (three quarters of the design space on each axis) writing its
// trace, and the mouse and keys aimed in design points. Skips when Xvfb or xdotool is missing.
//
// The game's clock is held: each action is sent through xdotool with a marker after it, the
// game is told to wait for the marker (so the action has reached it) and then to run as many
// frames as the headless runner gives the same script line. Game time passes only in those
// frames and in wait(), so a slow machine or a stalled game changes nothing the test sees.
class WindowTestBase : public SalonTest {
 protected:
  static constexpr int kWidth = 576, kHeight = 768;

  void SetUp() override;
  void TearDown() override;
  // Starts the program (--window kWidth x kHeight unless `extra` gives one or `sized` is
  // false, --trace, --data-dir, then `extra`; the environment as WindowRun::start), waits
  // for its window and puts the pointer in it.
  void launch(const std::vector<std::string>& extra = {}, const std::vector<std::string>& env = {},
              bool sized = true);
  // Runs `frames` steps of the game.
  void frames(long frames);
  // Lets `seconds` of game time pass, in frames as the headless `wait` counts them.
  void wait(double seconds);
  // Runs xdotool `actions` (with "%1" for the game's window) and a marker, waits until the
  // game has had them, then runs `then` frames.
  void act(const std::string& actions, long then);
  // A click at a design point (the headless `tap`: two frames); the window is taken to be
  // `size` pixels (set_window_size).
  void click(float x, float y);
  // A press at `from`, `steps` moves on the way to `to`, a release there (the headless `drag`).
  void drag(Point from, Point to, int steps = 6);
  // A key pressed and released (the headless `back` for Escape: one frame).
  void key(const std::string& name);
  // xdotool's "mousemove" to the design point, in the game's window.
  std::string move_to(float x, float y) const;
  // Fails the test (with the trace) unless a record matches now.
  Trace expect_record(const std::string& pattern);
  std::string trace_path() const { return path("window.jsonl"); }
  // The size the mouse is aimed by, after the window was resized.
  void set_window_size(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // The game's window, as xdotool names it.
  const std::string& window() const { return window_; }

  VirtualDisplay display;
  WindowRun run;

 private:
  // Under SALON_STALLS (the *_with_stalls ctest entries): the run just ended said as many
  // stalls on stderr as its steps call for, so the stalls did happen.
  void check_stalls();

  int width_ = kWidth, height_ = kHeight;
  std::string window_;
  long markers_ = 0;
};

}  // namespace e2e
