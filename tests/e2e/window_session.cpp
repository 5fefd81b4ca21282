#include "window_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

void stop(pid_t* pid) {
  if (*pid <= 0) return;
  kill(*pid, SIGKILL);
  while (waitpid(*pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  *pid = 0;
}

}  // namespace

void pause_for(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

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
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = 0;
    *error = std::string("cannot start Xvfb: ") + std::strerror(rc);
    return false;
  }
  std::string number;
  double deadline = now_seconds() + 10;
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

int VirtualDisplay::xdotool(const std::string& args) const {
  std::string command = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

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

WindowRun::~WindowRun() {
  stop(&pid_);
}

bool WindowRun::start(const VirtualDisplay& display, const std::string& dir,
                      const std::vector<std::string>& args, const std::vector<std::string>& env) {
  dir_ = dir;
  std::vector<std::string> argv_s = {SALON_PROGRAM};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s;
  const std::vector<std::string> replaced = {
      "DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS="};
  std::vector<std::string> dropped = replaced;
  for (const std::string& set : env)
    dropped.push_back(set.substr(0, set.find('=') + 1));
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
  env_s.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  env_s.push_back("DISPLAY=" + display.name());
  static const std::vector<std::string> kDrivers = {"SDL_VIDEODRIVER=x11",
                                                    "SDL_AUDIODRIVER=dummy"};
  env_s.insert(env_s.end(), kDrivers.begin(), kDrivers.end());
  env_s.insert(env_s.end(), env.begin(), env.end());
  std::vector<char*> argv = pointers(argv_s);
  std::vector<char*> envp = pointers(env_s);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string out = dir + "/window.out", err = dir + "/window.err";
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = 0;
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(rc);
    return false;
  }
  return true;
}

bool WindowRun::wait_exit(double seconds, int* exit_code) {
  double deadline = now_seconds() + seconds;
  while (pid_ > 0) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = 0;
      *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (now_seconds() > deadline) return false;
    pause_for(0.02);
  }
  return true;
}

void WindowRun::terminate() {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

std::string WindowRun::out() const {
  return read_file(dir_ + "/window.out");
}
std::string WindowRun::err() const {
  return read_file(dir_ + "/window.err");
}

Trace wait_for_record(const std::string& trace_path, const std::string& pattern, double seconds,
                      bool* found) {
  double deadline = now_seconds() + seconds;
  for (;;) {
    std::string error;  // a line half written is read on the next round
    Trace t = Trace::read(trace_path, &error);
    *found = t.first(pattern) != nullptr;
    if (*found || now_seconds() > deadline) return t;
    pause_for(0.02);
  }
}

void WindowTestBase::SetUp() {
  SalonTest::SetUp();
  std::string missing, error;
  if (!have_window_tools(&missing)) GTEST_SKIP() << missing << " is missing (scripts/setup.sh)";
  ASSERT_TRUE(display.start(&error)) << error;
}

void WindowTestBase::launch(const std::vector<std::string>& extra,
                            const std::vector<std::string>& env, bool sized) {
  std::vector<std::string> args = {"--trace", trace_path(), "--data-dir", data_dir()};
  for (const std::string& a : extra)
    sized = sized && a != "--window";
  if (sized)
    args.insert(args.end(), {"--window", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
  args.insert(args.end(), extra.begin(), extra.end());
  ASSERT_TRUE(run.start(display, dir(), args, env));
  ASSERT_EQ(display.xdotool("search --sync --onlyvisible --name '^pearlbox_salon$'"), 0);
}

std::string WindowTestBase::move_to(float x, float y) const {
  long px = std::lround(x * width_ / 768), py = std::lround((1024 - y) * height_ / 1024);
  return "mousemove --window %1 " + std::to_string(px) + " " + std::to_string(py);
}

// No --sync on the moves: xdotool waits for the pointer to move, and a second click on the
// same spot would wait for ever; the X server keeps the move before the click all the same.
void WindowTestBase::click(float x, float y) {
  EXPECT_EQ(display.xdotool("search --onlyvisible --name '^pearlbox_salon$' " + move_to(x, y) +
                            " click 1"),
            0);
}

void WindowTestBase::drag(Point from, Point to, int steps) {
  const std::string window = "search --onlyvisible --name '^pearlbox_salon$' ";
  EXPECT_EQ(display.xdotool(window + move_to(from.x, from.y) + " mousedown 1"), 0);
  for (int i = 1; i <= steps; ++i) {
    pause_for(0.03);
    float f = float(i) / float(steps);
    EXPECT_EQ(display.xdotool(window +
                              move_to(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f)),
              0);
  }
  pause_for(0.03);
  EXPECT_EQ(display.xdotool("mouseup 1"), 0);
}

void WindowTestBase::key(const std::string& name) {
  EXPECT_EQ(display.xdotool("key " + name), 0);
}

Trace WindowTestBase::expect_record(const std::string& pattern, double seconds) {
  bool found = false;
  Trace t = wait_for_record(trace_path(), pattern, seconds, &found);
  EXPECT_TRUE(found) << "no " << pattern << " in the trace:\n"
                     << t.dump() << "\nstderr:\n"
                     << run.err();
  return t;
}

}  // namespace e2e
