// Both styling screens in the real desktop window, played with the mouse through xdotool on
// an X display: lips paged and put on at the makeup table, then a dress paged and put on in
// the wardrobe, which wears the lips the hub carried. ctest runs it through
// tests/render/with_display.sh with SALON_WINDOW_TESTS=1; elsewhere it skips itself.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e_support.h"
#include "picture.h"

extern char** environ;

namespace e2e {
namespace {

class StylingWindow : public SalonTest {};

// The window shows the design space at half size.
constexpr int kWidth = 384;
constexpr int kHeight = 512;

void pause(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A mouse click on a design point, then a pause for the game's answer.
void click(float x, float y, double then = 0.3) {
  const int vx = static_cast<int>(std::lround(x * kWidth / 768));
  const int vy = static_cast<int>(std::lround((1024 - y) * kHeight / 1024));
  const std::string cmd =
      "xdotool search --sync --onlyvisible --name '^pearlbox_salon$' mousemove --sync --window "
      "%1 " +
      std::to_string(vx) + " " + std::to_string(vy) + " click 1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  pause(then);
}

void key(const char* name, double then) {
  const std::string cmd =
      std::string(
          "xdotool search --sync --onlyvisible --name '^pearlbox_salon$' key --window %1 ") +
      name;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  pause(then);
}

int count_lines_starting(const std::string& text, const std::string& prefix) {
  int n = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    n += text.compare(at, prefix.size(), prefix) == 0;
    at = end + 1;
  }
  return n;
}

TEST_F(StylingWindow, MakeupAndDressUpPlayWithTheMouse) {
  if (!std::getenv("SALON_WINDOW_TESTS"))
    GTEST_SKIP() << "window tests run through ctest's own entry";
  if (!std::getenv("DISPLAY") || !std::getenv("DISPLAY")[0]) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "no X display and no xvfb-run";
    FAIL() << "no X display: run this through tests/render/with_display.sh (ctest does)";
  }
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing";

  const std::string shot = path("last-frame.png");
  const std::string log = path("stderr.txt");
  setenv("SALON_SCREENSHOT", shot.c_str(), 1);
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
  unsetenv("SALON_SCREENSHOT");
  ASSERT_EQ(spawned, 0);

  pause(4.5);                    // the splash
  click(650.74f, 495.04f, 1.2);  // play
  click(615.62f, 803.52f, 1.8);  // the hub's makeup tile
  click(735.42f, 270.33f);       // tool page 2
  click(620, 220, 1.1);          // lips
  click(725.44f, 375, 1.0);      // items 6-10
  click(715, 810, 1.0);          // lips 7
  click(716, 1000, 1.0);         // items 1-5
  click(715, 580, 1.0);          // lips 4
  key("Escape", 0.5);            // the hub
  click(383, 513, 2.2);          // the dress-up tile; the buttons come in
  click(70, 820, 1.3);           // dresses
  click(715, 620, 1.4);          // dress 2
  click(726.44f, 170.56f, 0.8);  // items 6-10
  click(715, 620, 1.4);          // dress 7

  kill(pid, SIGTERM);  // the window closes as if the user closed it, keeping its last frame
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const std::string err = read_file(log);
  // Four items put on, each with its reward line; the back key once.
  EXPECT_EQ(count_lines_starting(err, "case"), 4) << err;
  EXPECT_EQ(count_lines_starting(err, "You pressed back button"), 1) << err;

  const Picture last = Picture::read(shot);
  ASSERT_EQ(last.width, kWidth) << shot;
  // Dress 7 (purple in the generated art) and the carried lips 4 (green).
  EXPECT_GT(last.share_near(397, 700, 3, 3, {0x74, 0x56, 0xD8}), 0.8);
  EXPECT_GT(last.share_near(395.98f, 878.40f, 3, 1, {0x6C, 0xC0, 0x4A}), 0.5);
}

}  // namespace
}  // namespace e2e
