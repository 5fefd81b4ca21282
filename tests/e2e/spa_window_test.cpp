// The hair and nail spas in the real desktop window, played with the mouse: each spa's
// headless road (tests/e2e/scripts/*_spa_road.script) is turned into an xdotool script of
// mouse moves, presses and pauses and played on an X display, from the main menu through
// every tool to the end and back to the hub through the overlay. ctest runs it through
// tests/render/with_display.sh with SALON_WINDOW_TESTS=1; elsewhere it skips itself.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "e2e_support.h"

extern char** environ;

namespace e2e {
namespace {

class SpaWindow : public SalonTest {
 protected:
  // Plays the road in the window and returns the game's log (its standard error).
  std::string play_in_window(const std::string& road);
};

// The window shows the design space at half size, so that it fits a 1024 x 768 screen.
constexpr int kWidth = 384;
constexpr int kHeight = 512;

std::string window_point(const std::string& x, const std::string& y) {
  const long vx = std::lround(std::stod(x) * kWidth / 768);
  const long vy = std::lround((1024 - std::stod(y)) * kHeight / 1024);
  return "mousemove --window %1 " + std::to_string(vx) + " " + std::to_string(vy) + "\n";
}

// The xdotool script for a road: the game's window first, then each touch as the mouse and
// each wait as a pause. A move gets a frame's pause of its own, as the headless runner gives
// it a frame.
std::string mouse_script(const std::string& road) {
  std::string out = "search --sync --onlyvisible --name ^pearlbox_salon$\nsleep 0.8\n";
  std::istringstream lines(road);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string command, x, y;
    if (!(words >> command)) continue;
    if (command == "wait") {
      words >> x;
      out += "sleep " + x + "\n";
    } else if (command == "back") {
      out += "key --window %1 Escape\n";
    } else if (words >> x >> y) {
      out += window_point(x, y);
      if (command == "tap") out += "click 1\n";
      if (command == "down") out += "mousedown 1\n";
      if (command == "up") out += "mouseup 1\n";
      out += "sleep 0.02\n";
    }
  }
  return out;
}

int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream lines(text);
  std::string l;
  while (std::getline(lines, l))
    n += l == line;
  return n;
}

std::string SpaWindow::play_in_window(const std::string& road) {
  const std::string mouse = path("mouse.xdo");
  write_file(mouse, mouse_script(read_file(std::string(E2E_SCRIPTS_DIR) + "/" + road)));
  const std::string log = path("stderr.txt");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string window = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  const std::string data = data_dir();
  const char* argv[] = {SALON_PROGRAM, "--window",   window.c_str(),
                        "--data-dir",  data.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, SALON_PROGRAM, &files, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(spawned, 0);
  if (spawned != 0) return "";
  const std::string cmd = "timeout 150 xdotool " + mouse;
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  kill(pid, SIGTERM);  // the window closes as if the user closed it
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return read_file(log);
}

bool window_tests_can_run() {
  if (!std::getenv("SALON_WINDOW_TESTS")) return false;
  return std::getenv("DISPLAY") && std::getenv("DISPLAY")[0] &&
         std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// The hub shows up twice, from the main menu and then from the overlay's hub button, which
// the spa's last step uncovers by opening the overlay's panel.
constexpr const char* kHubShown = "Android full screen called";

TEST_F(SpaWindow, HairSpaPlaysWithTheMouse) {
  if (!window_tests_can_run()) GTEST_SKIP() << "needs SALON_WINDOW_TESTS, an X display, xdotool";
  const std::string err = play_in_window("hair_spa_road.script");
  EXPECT_EQ(count_lines(err, "water... drop...."), 1) << err;
  EXPECT_EQ(count_lines(err, "tool_needto_use =6"), 1) << err;
  EXPECT_EQ(count_lines(err, kHubShown), 2) << err;
}

TEST_F(SpaWindow, NailSpaPlaysWithTheMouse) {
  if (!window_tests_can_run()) GTEST_SKIP() << "needs SALON_WINDOW_TESTS, an X display, xdotool";
  const std::string err = play_in_window("nail_spa_road.script");
  EXPECT_EQ(count_lines(err, "water... drop...."), 1) << err;
  EXPECT_EQ(count_lines(err, "tool_needto_use =7"), 1) << err;
  EXPECT_EQ(count_lines(err, kHubShown), 2) << err;
}

}  // namespace
}  // namespace e2e
