// Both styling screens in the real desktop window, played with the mouse through xdotool on
// a private display: lips paged and put on at the makeup table, then a dress paged and put on
// in the wardrobe, which wears the lips the hub carried.
#include <string>

#include "e2e_support.h"
#include "picture.h"
#include "window_session.h"

namespace e2e {
namespace {

class StylingWindow : public WindowTestBase {
 protected:
  // A click on a design point, then `then` seconds of game time for the game's answer.
  void click_then(float x, float y, double then = 0.3) {
    click(x, y);
    wait(then);
  }
};

// The window shows the design space at half size.
constexpr int kStylingWidth = 384;
constexpr int kStylingHeight = 512;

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
  const std::string shot = path("last-frame.png");
  set_window_size(kStylingWidth, kStylingHeight);
  launch({"--window", std::to_string(kStylingWidth) + "x" + std::to_string(kStylingHeight)},
         {"SALON_SCREENSHOT=" + shot});

  wait(4.5);                          // the splash
  click_then(650.74f, 495.04f, 1.2);  // play
  click_then(615.62f, 803.52f, 1.8);  // the hub's makeup tile
  click_then(735.42f, 270.33f);       // tool page 2
  click_then(620, 220, 1.1);          // lips
  click_then(725.44f, 375, 1.0);      // items 6-10
  click_then(715, 810, 1.0);          // lips 7
  click_then(716, 1000, 1.0);         // items 1-5
  click_then(715, 580, 1.0);          // lips 4
  key("Escape");                      // the hub
  wait(0.5);
  click_then(383, 513, 2.2);          // the dress-up tile; the buttons come in
  click_then(70, 820, 1.3);           // dresses
  click_then(715, 620, 1.4);          // dress 2
  click_then(726.44f, 170.56f, 0.8);  // items 6-10
  click_then(715, 620, 1.4);          // dress 7

  run.terminate();  // the window closes as if the user closed it, keeping its last frame
  int code = -1;
  ASSERT_TRUE(run.wait_exit(20, &code));
  EXPECT_EQ(code, 0) << run.err();

  const std::string err = run.err();
  // Four items put on, each with its reward line; the back key once.
  EXPECT_EQ(count_lines_starting(err, "case"), 4) << err;
  EXPECT_EQ(count_lines_starting(err, "You pressed back button"), 1) << err;

  const Picture last = Picture::read(shot);
  ASSERT_EQ(last.width, kStylingWidth) << shot;
  // Dress 7 (purple in the generated art) and the carried lips 4 (green).
  EXPECT_GT(last.share_near(397, 700, 3, 3, {0x74, 0x56, 0xD8}), 0.8);
  EXPECT_GT(last.share_near(395.98f, 878.40f, 3, 1, {0x6C, 0xC0, 0x4A}), 0.5);
}

}  // namespace
}  // namespace e2e
