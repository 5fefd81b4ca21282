/*
 * Starts a private X server, runs the game in a window on it and plays it with xdotool while the
 * test holds the game's clock. Input goes through the X server; game time goes through a socket
 * pair, on which each command line gets one answer line. An action is sent with a marker behind
 * it, then "sync" waits for that marker and "step" lets frames pass, so machine speed does not
 * change the play. SetUp has to start the display before launch can start the game and find its
 * window, which the input methods need.
 */
#include "window_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// POSIX leaves this declaration to the program. Xvfb gets the environment as it is, the game an
// edited copy.
extern char** environ;

namespace e2e {

namespace {

// A steady clock, so a change of the system time cannot stretch or cut a deadline. The value means
// something only as a difference from another one.
double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The pointers borrow the strings' own storage: `strings` must outlive the spawn call and stay
// unchanged until then. The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Kills and reaps the child, so no zombie stays behind; a wait broken by a signal is taken up
// again. Setting the pid to 0 makes a second call harmless, and the first line matters because
// kill with 0 or -1 would reach a whole group of processes.
void stop(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGKILL);
  while (waitpid(*pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  *pid = 0;
}

void pause_for(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

// Asks the shell for each tool in turn and names the first one that is not found, so with both
// missing `missing` says Xvfb. It is left alone when both are there.
bool have_window_tools(std::string* missing) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) {
      *missing = tool;
      return false;
    }
  }
  return true;
}

VirtualDisplay::~VirtualDisplay() {
  stop(&pid_);
}

// Starts Xvfb with a pipe as its descriptor 3 and reads the display number from it. Returns once
// the server has said it is ready, so a client may connect at once; after a failure no server is
// left running.
bool VirtualDisplay::start(std::string* error) {
  int fds[2];
  if (pipe(fds) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // Xvfb picks a free display number itself and writes it on fd 3 once it is ready.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3",         "-screen",
                                   "0",    screen,       "-nolisten", "tcp"};
  std::vector<char*> argv = pointers(args);
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The test's copy of the write end has to go, or a server that dies early would never show as
  // end of file on the read end.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    // After a failed spawn the pid holds nothing usable, and the destructor would otherwise try to
    // kill it.
    pid_ = 0;
    *error = std::string("cannot start Xvfb: ") + std::strerror(rc);
    return false;
  }
  std::string number;
  double deadline = now_seconds() + 10;
  // The number may come in pieces, so reading goes on to the newline. The poll of 100 ms brings
  // the loop back to look at the deadline, and a read of 0 means the server has closed its end.
  while (number.find('\n') == std::string::npos && now_seconds() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
  }
  close(fds[0]);
  char* end = nullptr;
  long display = std::strtol(number.c_str(), &end, 10);
  // "99\n" leaves `end` on the newline and gives display 99. No digits, or digits with no newline
  // after them because the time ran out, are refused, as a cut number could name another display.
  if (end == number.c_str() || *end != '\n' || display < 0) {
    stop(&pid_);
    *error = "Xvfb did not say which display it opened";
    return false;
  }
  char name[32];
  std::snprintf(name, sizeof name, ":%ld", display);
  name_ = name;
  return true;
}

// Runs through the shell, so `args` may need quoting. The result is 0 when xdotool succeeded.
int VirtualDisplay::xdotool(const std::string& args) const {
  std::string command = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

// A failure is not reported apart: the text is then simply empty or short, which callers have to
// check.
std::string VirtualDisplay::xdotool_output(const std::string& args) const {
  std::string command = "DISPLAY=" + name_ + " xdotool " + args + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p))
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The anchors make the name match the whole title, and the single quotes keep the shell from
// touching '$'. With `sync`, xdotool waits until such a window turns up.
std::string window_search(bool sync) {
  return std::string("search ") + (sync ? "--sync " : "") + "--onlyvisible --name '^" +
         kWindowTitle + "$'";
}

WindowRun::~WindowRun() {
  stop(&pid_);
  if (clock_ >= 0) close(clock_);
}

// Gives the game an edited environment, its output files in `dir` and one end of a socket pair. It
// returns when the process is started, which is before its window exists.
bool WindowRun::start(const VirtualDisplay& display, const std::string& dir,
                      const std::vector<std::string>& args, const std::vector<std::string>& env) {
  dir_ = dir;
  steps_ = 0;
  if (clock_ >= 0) close(clock_);
  clock_ = -1;
  int sockets[2];
  // Close-on-exec keeps both ends out of other children such as xdotool. The game still gets its
  // end, because the copy that dup2 makes on descriptor 3 does not carry the flag.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
    ADD_FAILURE() << "socketpair: " << std::strerror(errno);
    return false;
  }
  std::vector<std::string> argv_s = {SALON_PROGRAM};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s;
  const std::vector<std::string> replaced = {
      "DISPLAY=",         "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
      "WAYLAND_DISPLAY=", "ASAN_OPTIONS=",    "SALON_HELD_CLOCK="};
  // The fixed names come first and those of `env` after them; the choice of drivers below searches
  // from replaced.size() on and so relies on this order.
  std::vector<std::string> dropped = replaced;
  // The '=' stays in the prefix: "LANG=fr_FR.UTF-8" drops "LANG=" but leaves "LANGUAGE=" alone.
  for (const std::string& set : env)
    dropped.push_back(set.substr(0, set.find('=') + 1));
  // Inherited entries are left out rather than added to, since with two entries of one name it is
  // not certain which of them a program reads.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool drop = false;
    for (const auto& prefix : dropped)
      drop = drop || entry.rfind(prefix, 0) == 0;
    if (!drop) env_s.push_back(entry);
  }
  // Under the sanitizers, no leak check for the windowed program: the X and GL (Mesa)
  // libraries that SDL's video loads keep allocations past exit. The same game code is
  // leak-checked headless.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The caller's own options are kept, and detect_leaks=0 comes last so that it wins over an
  // earlier setting.
  env_s.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  env_s.push_back("DISPLAY=" + display.name());
  static const std::vector<std::string> kDrivers = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
  // The drivers the test's own `env` does not set.
  for (const std::string& driver : kDrivers)
    if (std::find(dropped.begin() + replaced.size(), dropped.end(),
                  driver.substr(0, driver.find('=') + 1)) == dropped.end())
      env_s.push_back(driver);
  // The game's end of the socket is its descriptor 3.
  env_s.push_back("SALON_HELD_CLOCK=3");
  env_s.insert(env_s.end(), env.begin(), env.end());
  std::vector<char*> argv = pointers(argv_s);
  std::vector<char*> envp = pointers(env_s);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string out = dir + "/window.out", err = dir + "/window.err";
  // Truncated at each start, so out() and err() speak of the present run.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], 3);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, the game's end of the socket closes when the game ends, and command()
  // sees end of file instead of waiting out its time.
  close(sockets[1]);
  clock_ = sockets[0];
  if (rc != 0) {
    pid_ = 0;
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
    return false;
  }
  return true;
}

// Sends one line and waits for one line back; "ok N" is success and N the game's count of steps.
// Commands go one at a time, since whatever follows the newline of an answer is thrown away.
bool WindowRun::command(const std::string& line, double seconds, std::string* why) {
  if (clock_ < 0 || pid_ <= 0) {
    *why = "the game is not running";
    return false;
  }
  const std::string text = line + "\n";
  // MSG_NOSIGNAL turns a write to a game that has ended into an error; the SIGPIPE it would raise
  // otherwise ends the whole test program.
  if (send(clock_, text.data(), text.size(), MSG_NOSIGNAL) != ssize_t(text.size())) {
    *why = "the game's clock is gone (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  std::string answer;
  const double deadline = now_seconds() + seconds;
  while (answer.find('\n') == std::string::npos) {
    const double left = deadline - now_seconds();
    if (left <= 0) {
      *why = "no answer to `" + line + "` in " + std::to_string(seconds) + " s";
      return false;
    }
    pollfd p{clock_, POLLIN, 0};
    // The extra millisecond keeps a remainder under 1 ms from becoming a poll of 0, which would
    // spin. A timeout or an interrupted poll goes back to the deadline check.
    if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
    char buf[64];
    ssize_t n = read(clock_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *why = "the game ended before it answered `" + line + "`";
      return false;
    }
    answer.append(buf, size_t(n));
  }
  answer.erase(answer.find('\n'));
  if (answer.rfind("ok ", 0) != 0) {
    *why = "the game answered `" + line + "` with `" + answer + "`";
    return false;
  }
  // Skips the three characters of "ok ": "ok 120" gives 120, which check_stalls uses later.
  steps_ = std::strtol(answer.c_str() + 3, nullptr, 10);
  return true;
}

// Looks every 20 ms without blocking, so a game that hangs costs `seconds` and not the whole test
// run. With no process to wait for it returns true and leaves `exit_code` as it was, so callers
// set that to -1 first.
bool WindowRun::wait_exit(double seconds, int* exit_code) {
  double deadline = now_seconds() + seconds;
  while (pid_ > 0) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the number may be given to another process, so it is forgotten before
      // terminate or the destructor could signal it. A game ended by a signal reports 128 plus its
      // number, as shells do: 137 for SIGKILL.
      pid_ = 0;
      *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (now_seconds() > deadline) return false;
    pause_for(0.02);
  }
  return true;
}

// Asks the game to close and returns at once; wait_exit has to follow before its last output is
// read.
void WindowRun::terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

std::string WindowRun::out() const {
  return read_file(dir_ + "/window.out");
}
std::string WindowRun::err() const {
  return read_file(dir_ + "/window.err");
}

void WindowTestBase::SetUp() {
  SalonTest::SetUp();
  std::string missing, error;
  // A machine without the tools skips the test rather than failing it. The order counts, as a
  // missing Xvfb would otherwise show up as a failed start.
  if (!have_window_tools(&missing)) GTEST_SKIP() << missing << " is missing (scripts/setup.sh)";
  ASSERT_TRUE(display.start(&error)) << error;
}

void WindowTestBase::TearDown() {
  check_stalls();
  SalonTest::TearDown();
}

// Compares the stalls the game reported with those that SALON_STALLS asks for at the steps it has
// taken. It looks at the present run, so it has to come before the next start resets the steps and
// the error file.
void WindowTestBase::check_stalls() {
  const char* list = std::getenv("SALON_STALLS");
  if (!list || !list[0] || !run.started()) return;
  // "S@N" stalls once before step N, "S%P" before every P-th step.
  long want = 0;
  for (const char* at = list; *at;) {
    const char* mark = std::strpbrk(at, "@%");
    if (!mark) break;
    const long n = std::strtol(mark + 1, nullptr, 10);
    // For "0.5@10,1%25" after 60 steps, the first entry adds 1 (60 is at least 10) and the second
    // 2 (60 / 25 rounded down), so 3 are expected. The check on n also keeps a zero from being
    // divided by.
    if (n > 0) want += *mark == '%' ? run.steps() / n : run.steps() >= n;
    at = std::strchr(mark, ',');
    if (!at) break;
    ++at;
  }
  const std::string err = run.err();
  long said = 0;
  for (size_t at = err.find("SALON_STALLS: stalled "); at != std::string::npos;
       at = err.find("SALON_STALLS: stalled ", at + 1))
    ++said;
  EXPECT_EQ(said, want) << "SALON_STALLS=" << list << ", " << run.steps() << " steps:\n" << err;
}

void WindowTestBase::launch(const std::vector<std::string>& extra,
                            const std::vector<std::string>& env, bool sized) {
  std::vector<std::string> args = {"--trace", trace_path(), "--data-dir", data_dir()};
  // A test that passes its own "--window" gets no second one, and `sized` false leaves the size to
  // the program.
  for (const std::string& a : extra)
    sized = sized && a != "--window";
  if (sized)
    args.insert(args.end(), {"--window", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
  args.insert(args.end(), extra.begin(), extra.end());
  check_stalls();  // the run before this one, if any
  // A new process has seen no markers yet, so the count starts again with it.
  markers_ = 0;
  ASSERT_TRUE(run.start(display, dir(), args, env));
  window_ = display.xdotool_output(window_search(/*sync=*/true));
  // xdotool prints one window id per line; the first is kept, without its newline, because it is
  // put into later command lines.
  window_ = window_.substr(0, window_.find('\n'));
  ASSERT_FALSE(window_.empty()) << "no window named " << kWindowTitle << "\n" << run.err();
  // The markers are the mouse's: the pointer rests in the window from the start.
  ASSERT_EQ(display.xdotool(move_to(384, 512)), 0);
}

void WindowTestBase::frames(long frames) {
  std::string why;
  // Generous: a stall injected into the game, or a loaded machine, only costs time.
  EXPECT_TRUE(run.command("step " + std::to_string(frames), 120, &why)) << why << "\n" << run.err();
}

void WindowTestBase::wait(double seconds) {
  // Rounded to the nearest frame, so a quotient that lands a hair under a whole number does not
  // lose one.
  frames(std::llround(seconds / kFrame));
}

// Does the actions and a turn of the wheel (button 5) in one xdotool run. The X server keeps their
// order, so once the game has seen this marker the actions have reached it too; only then do
// `then` frames pass.
void WindowTestBase::act(const std::string& actions, long then) {
  std::string command = actions;
  // Puts the window's id wherever the actions say %1. The loop ends because the id itself holds no
  // "%1".
  for (size_t at; (at = command.find("%1")) != std::string::npos;)
    command.replace(at, 2, window_);
  // No pause after the marker's turn of the wheel (xdotool waits 100 ms after a click).
  EXPECT_EQ(display.xdotool(command + " click --delay 0 5"), 0) << command;
  std::string why;
  // Counted up before it is sent, so the first action of a run waits for marker 1. An action that
  // bypassed act() and turned the wheel would put the two counts out of step.
  EXPECT_TRUE(run.command("sync " + std::to_string(++markers_), 60, &why))
      << why << " (after `" << actions << "`)\n"
      << run.err();
  if (then > 0) frames(then);
}

// Design space is 768 by 1024 with y upwards, window pixels have y downwards. In a 384x512 window
// the point (650.74, 495.04) becomes x 325.37 and y 528.96 / 2 = 264.48, so pixel (325, 264).
// After a resize set_window_size has to be told, or clicks land elsewhere.
std::string WindowTestBase::move_to(float x, float y) const {
  long px = std::lround(x * width_ / 768), py = std::lround((1024 - y) * height_ / 1024);
  return "mousemove --window " + window_ + " " + std::to_string(px) + " " + std::to_string(py);
}

// No --sync on the moves: xdotool waits for the pointer to move, and a second click on the
// same spot would wait for ever; the X server keeps the move before the click all the same.
void WindowTestBase::click(float x, float y) {
  // Two frames, one for the press and one for the release.
  act(move_to(x, y) + " click --delay 0 1", 2);
}

// One xdotool run for the whole drag: the window queues its events and the game takes one a
// frame, as the headless runner plays them.
void WindowTestBase::drag(Point from, Point to, int steps) {
  std::string actions = move_to(from.x, from.y) + " mousedown 1";
  for (int i = 1; i <= steps; ++i) {
    float f = float(i) / float(steps);
    // The last point is `to` itself, so rounding in the fraction cannot end the drag beside it.
    // From x 384 to 520 in 4 steps the moves go to 418, 452, 486 and 520.
    Point p = i == steps ? to : Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
    actions += ' ';
    actions += move_to(p.x, p.y);
  }
  // One frame for the press, one for each move and one for the release: 4 steps take 6 frames.
  act(actions + " mouseup 1", steps + 2);
}

void WindowTestBase::key(const std::string& name) {
  // `name` is a key name as xdotool knows it, such as Escape or F11. One frame passes for it; a
  // test that needs the effect to play out waits further itself.
  act("key --delay 0 " + name, 1);
}

Trace WindowTestBase::expect_record(const std::string& pattern) {
  // On the held clock no game time passes while this waits; what may still be under way is
  // the program's own start (the window shows before the game's first scene is traced), and a
  // loaded machine can take a while over it.
  std::string error;
  Trace t = Trace::read(trace_path(), &error);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The whole trace is read anew each time, as the game is still writing it. The wait ends early
  // when the game has ended, since no record can follow then.
  while (!t.first(pattern) && run.running() && std::chrono::steady_clock::now() < give_up) {
    pause_for(0.02);
    t = Trace::read(trace_path(), &error);
  }
  EXPECT_NE(t.first(pattern), nullptr) << "no " << pattern << " in the trace (" << error << "):\n"
                                       << t.dump() << "\nstderr:\n"
                                       << run.err();
  // Returned even when the record is absent, because the check above does not stop the test.
  return t;
}

}  // namespace e2e
