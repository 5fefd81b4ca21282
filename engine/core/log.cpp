#include "engine/core/log.h"

#include <cstdarg>
#include <vector>

namespace engine {

namespace {
std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return format;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

void Log::print(const char* format, ...) {
  // Formatted into the log's own line, whose room is kept from line to line: the game logs on
  // many touches, and a log line should not cost an allocation each time.
  va_list args;
  va_start(args, format);
  if (printing_) {  // a line written while one is being written (by a recorder)
    std::string nested = vformat(format, args);
    va_end(args);
    write_line(nested);
    return;
  }
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small)
    line_.assign(small, static_cast<size_t>(n));
  else
    line_ = vformat(format, args);
  va_end(args);
  printing_ = true;
  write_line(line_);
  printing_ = false;
}

void Log::warn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = "warning: " + vformat(format, args);
  va_end(args);
  write_line(line);
}

void Log::platform(const char* tag, const std::string& text) {
  write_line(std::string("D/") + tag + ": " + text);
}

void Log::write_line(const std::string& line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  if (recorder_) recorder_->log(line);
}

}  // namespace engine
