// Two aids for the window's tests, both set through the environment so that a player never
// meets them.
//
// The held clock (SALON_HELD_CLOCK=FD): game time in the window moves only when the test
// says so. FD is a stream socket the test holds; it writes one command a line and the game
// answers each with "ok STEPS" (the steps run so far) once it is carried out:
//
//   step N   run N steps of 1/60 s, each with the next queued input, as the headless runner
//            runs a frame after each event; then draw once
//   sync K   wait until the window has seen K marker events in all (a turn of the mouse
//            wheel, which the game never uses): the X server delivers a client's input in
//            order, so input the test sent before its K-th marker has reached the game
//
// A test can then send its clicks and keys, a marker, "sync", and step exactly the frames the
// headless script would, whatever the machine's load: a stall of the game or of the test
// costs time but moves nothing in game time. The socket closing ends the game.
//
// Stalls (SALON_STALLS=LIST): the game process sleeps before chosen steps, to show that what
// drives the window waits for the game. LIST is comma-separated: "S@N" sleeps S seconds
// before step N, "S%P" before every P-th step (P, 2P, ...); e.g. "0.3@90,1%400".
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class HeldClock {
 public:
  enum class Kind { None, Step, Sync, Closed };
  struct Command {
    Kind kind = Kind::None;
    long count = 0;
  };

  // The clock on file descriptor `fd`, which it owns from then on.
  explicit HeldClock(int fd);
  ~HeldClock();
  HeldClock(const HeldClock&) = delete;
  HeldClock& operator=(const HeldClock&) = delete;

  // From SALON_HELD_CLOCK: null when it is unset; null and *error when it is not a usable
  // file descriptor.
  static std::unique_ptr<HeldClock> from_environment(std::string* error);

  // The next command, waiting at most `wait_ms` for it to come: Kind::None when none has come
  // whole, Kind::Closed once the test has closed its end. A line that is no command is
  // answered "error LINE" at once and passed over.
  Command next(int wait_ms);
  // Answers the command carried out.
  void answer(long steps_so_far);

  // Parses one command line ("step N", "sync K"); false for anything else.
  static bool parse(const std::string& line, Command* out);

 private:
  void write_line(const std::string& line);

  int fd_;
  std::string pending_;  // bytes read past the last whole line
  bool closed_ = false;
};

class StallInjector {
 public:
  StallInjector() = default;
  // Parses LIST (see the top of the file); false and *error naming the bad entry.
  static bool parse(const std::string& list, StallInjector* out, std::string* error);
  // From SALON_STALLS (none when unset); false and *error when it is malformed.
  static bool from_environment(StallInjector* out, std::string* error);

  // The seconds to stall before step `n` (1-based), 0 for none.
  double seconds_before(long n) const;
  // Sleeps those seconds, saying each stall on stderr ("SALON_STALLS: stalled S s before step N").
  void before_step(long n) const;
  bool empty() const { return stalls_.empty(); }

 private:
  struct Stall {
    double seconds;
    long step;  // the step, or the period when `every`
    bool every;
  };
  std::vector<Stall> stalls_;
};

}  // namespace engine
