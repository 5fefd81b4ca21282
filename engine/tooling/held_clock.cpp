/*
 * Turns bytes from a test's socket into step and sync commands, and a list of stalls into sleeps
 * before chosen steps. HeldClock collects bytes in a buffer, hands out one whole line per call of
 * next(), and sends its replies on the same descriptor. The caller carries the command out and
 * then calls answer() with its own step count, as the clock counts nothing itself. StallInjector
 * is separate: it is parsed once and then only asked about step numbers.
 */
#include "engine/tooling/held_clock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {

namespace {

// A whole non-negative decimal number, nothing else.
bool parse_count(const std::string& text, long* out) {
  // Nine digits at most keep the value under 1000000000, which fits a long even where that has 32
  // bits. *out is written only on success.
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// The longest command line: anything longer is not one of ours.
constexpr size_t kMaxLine = 64;

}  // namespace

HeldClock::HeldClock(int fd) : fd_(fd) {}

HeldClock::~HeldClock() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<HeldClock> HeldClock::from_environment(std::string* error) {
  const char* value = std::getenv("SALON_HELD_CLOCK");
  // An empty variable counts as unset. This null leaves *error untouched, which is how a caller
  // tells it from the null below.
  if (!value || !value[0]) return nullptr;
  long fd = -1;
  if (!parse_count(value, &fd) || fcntl(int(fd), F_GETFD) == -1) {
    *error = std::string("SALON_HELD_CLOCK=") + value + " is not an open file descriptor";
    return nullptr;
  }
  // The game's own children (none today) do not get the test's socket.
  fcntl(int(fd), F_SETFD, FD_CLOEXEC);
  return std::make_unique<HeldClock>(int(fd));
}

// Splits at the first space and lets parse_count judge the rest, so "step 12" gives {Step, 12}
// while "step", "step  12" and "step 12 " all fail.
bool HeldClock::parse(const std::string& line, Command* out) {
  const size_t space = line.find(' ');
  if (space == std::string::npos) return false;
  const std::string word = line.substr(0, space);
  long count = 0;
  if (!parse_count(line.substr(space + 1), &count)) return false;
  if (word == "step")
    *out = {Kind::Step, count};
  else if (word == "sync")
    *out = {Kind::Sync, count};
  else
    return false;
  return true;
}

HeldClock::Command HeldClock::next(int wait_ms) {
  for (;;) {
    // The buffer is searched before the socket is read, so when one read brings several commands,
    // each later call returns the next one without waiting.
    const size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      Command c;
      if (parse(line, &c)) return c;
      write_line("error " + line);
      continue;
    }
    // Reached only when no newline is buffered, so this limits an unfinished line: 64 bytes still
    // wait for their end, 65 are dropped.
    if (pending_.size() > kMaxLine) {
      write_line("error a line longer than " + std::to_string(kMaxLine) + " bytes");
      pending_.clear();
    }
    // Checked after the buffer, so whole commands sent just before the socket closed are still
    // handed out first. After that, each call returns Closed.
    if (closed_) return {Kind::Closed, 0};
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, wait_ms);
    if (ready < 0 && errno == EINTR) return {};
    if (ready <= 0) return {};
    char buf[256];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
    if (n <= 0) {
      closed_ = true;
      continue;
    }
    pending_.append(buf, size_t(n));
    wait_ms = 0;  // what is already there is read at once, nothing more awaited
  }
}

void HeldClock::answer(long steps_so_far) {
  write_line("ok " + std::to_string(steps_so_far));
}

void HeldClock::write_line(const std::string& line) {
  // send may take only part of the text, so the loop goes on from the first unsent byte.
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    // No SIGPIPE when the test has gone: the next read sees the socket closed.
    ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

// Entries gather in a local result, so *out keeps its old value when an entry is bad.
// "0.3@90,1%400" gives {0.3, 90, false} and {1, 400, true}.
bool StallInjector::parse(const std::string& list, StallInjector* out, std::string* error) {
  StallInjector result;
  size_t from = 0;
  // The <= lets an empty list or a trailing comma yield an empty entry, which is then refused.
  while (from <= list.size()) {
    size_t end = list.find(',', from);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(from, end - from);
    const size_t mark = entry.find_first_of("@%");
    long step = 0;
    char* stop = nullptr;
    const std::string seconds_text = entry.substr(0, mark);
    const double seconds = std::strtod(seconds_text.c_str(), &stop);
    const bool seconds_ok = !seconds_text.empty() && stop && *stop == '\0' &&
                            std::isfinite(seconds) && seconds > 0 && seconds <= 60;
    // Refusing step 0 matters beyond tidiness: a period of 0 would make n % s.step below divide by
    // zero.
    if (mark == std::string::npos || !seconds_ok || !parse_count(entry.substr(mark + 1), &step) ||
        step < 1) {
      *error = "\"" + entry +
               "\" is not a stall: SECONDS@STEP or SECONDS%PERIOD (0 < SECONDS <= 60, STEP and "
               "PERIOD from 1)";
      return false;
    }
    result.stalls_.push_back({seconds, step, entry[mark] == '%'});
    from = end + 1;
  }
  *out = std::move(result);
  return true;
}

bool StallInjector::from_environment(StallInjector* out, std::string* error) {
  const char* value = std::getenv("SALON_STALLS");
  if (!value || !value[0]) return true;
  if (parse(value, out, error)) return true;
  *error = std::string("SALON_STALLS: ") + *error;
  return false;
}

// Stalls that meet on a step add up: with "0.3@400,1%400", step 400 gives 1.3 and step 800 gives
// 1.
double StallInjector::seconds_before(long n) const {
  double total = 0;
  for (const Stall& s : stalls_)
    if (s.every ? n % s.step == 0 : n == s.step) total += s.seconds;
  return total;
}

void StallInjector::before_step(long n) const {
  for (const Stall& s : stalls_) {
    if (s.every ? n % s.step != 0 : n != s.step) continue;
    // Said on stderr, not in the log: the trace stays what it is without the stall.
    std::fprintf(stderr, "SALON_STALLS: stalled %g s before step %ld\n", s.seconds, n);
    std::this_thread::sleep_for(std::chrono::duration<double>(s.seconds));
  }
}

}  // namespace engine
