// The hair and nail spas in the real desktop window, played with the mouse: each spa's
// headless road (tests/e2e/scripts/*_spa_road.script) is replayed line by line through
// xdotool on a private display, from the main menu through every tool to the end and back to
// the hub through the overlay. Each line gets the frames the headless runner gives it, on the
// window's held clock (window_session.h), so the window plays the road in the same game time.
#include <cmath>
#include <sstream>
#include <string>

#include "e2e_support.h"
#include "window_session.h"

namespace e2e {
namespace {

class SpaWindow : public WindowTestBase {
 protected:
  // Plays the road in the window and returns the game's log (its standard error).
  std::string play_in_window(const std::string& road);
};

// The window shows the design space at half size, so that it fits a 1024 x 768 screen.
constexpr int kSpaWidth = 384;
constexpr int kSpaHeight = 512;

std::string SpaWindow::play_in_window(const std::string& road) {
  set_window_size(kSpaWidth, kSpaHeight);
  launch({"--window", std::to_string(kSpaWidth) + "x" + std::to_string(kSpaHeight)});
  std::istringstream lines(read_file(std::string(E2E_SCRIPTS_DIR) + "/" + road));
  // The touches between two waits go to the window in one xdotool run; the game takes them
  // one a frame, as many frames as the headless runner gives them.
  std::string actions;
  long frames_owed = 0;
  auto send = [&] {
    if (!actions.empty()) act(actions, frames_owed);
    actions.clear();
    frames_owed = 0;
  };
  std::string line;
  while (std::getline(lines, line) && !HasFailure()) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string command;
    float x = 0, y = 0;
    if (!(words >> command)) continue;
    if (command == "wait") {
      double seconds = 0;
      words >> seconds;
      send();
      wait(seconds);
    } else if (command == "back") {
      actions += " key --delay 0 Escape";
      frames_owed += 1;
    } else if (words >> x >> y) {
      // The headless runner: one frame after each event, two for a tap.
      actions += ' ';
      actions += move_to(x, y);
      if (command == "tap") actions += " click --delay 0 1";
      if (command == "down") actions += " mousedown 1";
      if (command == "up") actions += " mouseup 1";
      frames_owed += command == "tap" ? 2 : 1;
    }
  }
  send();
  run.terminate();  // the window closes as if the user closed it
  int code = -1;
  EXPECT_TRUE(run.wait_exit(20, &code));
  EXPECT_EQ(code, 0) << run.err();
  return run.err();
}

int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream lines(text);
  std::string l;
  while (std::getline(lines, l))
    n += l == line;
  return n;
}

// The hub shows up twice, from the main menu and then from the overlay's hub button, which
// the spa's last step uncovers by opening the overlay's panel.
constexpr const char* kHubShown = "Android full screen called";

TEST_F(SpaWindow, HairSpaPlaysWithTheMouse) {
  const std::string err = play_in_window("hair_spa_road.script");
  EXPECT_EQ(count_lines(err, "water... drop...."), 1) << err;
  EXPECT_EQ(count_lines(err, "tool_needto_use =6"), 1) << err;
  EXPECT_EQ(count_lines(err, kHubShown), 2) << err;
}

TEST_F(SpaWindow, NailSpaPlaysWithTheMouse) {
  const std::string err = play_in_window("nail_spa_road.script");
  EXPECT_EQ(count_lines(err, "water... drop...."), 1) << err;
  EXPECT_EQ(count_lines(err, "tool_needto_use =7"), 1) << err;
  EXPECT_EQ(count_lines(err, kHubShown), 2) << err;
}

}  // namespace
}  // namespace e2e
