// The printf-style debug log. Each line goes to standard error (unless muted) and to the
// recorder. The platform log line (the phone's system log, with a tag and a priority) is
// written the same way, prefixed with its tag.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/recorder.h"

namespace engine {

class Log {
 public:
  void set_recorder(Recorder* r) { recorder_ = r; }
  void set_echo(bool on) { echo_ = on; }

  // A debug line, formatted as printf does.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A warning of the engine itself (missing asset, corrupt store file, ...).
  void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A line of the platform's system log, "D/tag: text".
  void platform(const char* tag, const std::string& text);

  void write_line(const std::string& line);

 private:
  Recorder* recorder_ = nullptr;
  bool echo_ = true;
  std::string line_;  // print's line, reused
  bool printing_ = false;
};

}  // namespace engine
