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
  // Runs xdotool on this display; its exit status.
  int xdotool(const std::string& args) const;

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

}  // namespace e2e
