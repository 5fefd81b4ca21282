// The game in its desktop window on a virtual display: the exit question is asked inside the
// window while the game goes on, takes every click and key while it is open, and lets none
// of them reach the game afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e_support.h"
#include "window_session.h"

namespace e2e {
namespace {

// The window is 576 x 768: three quarters of the design space on each axis.
constexpr int kWidth = 576, kHeight = 768;
constexpr double kScale = 0.75;

class WindowTest : public SalonTest {
 protected:
  void SetUp() override {
    SalonTest::SetUp();
    std::string missing, error;
    if (!have_window_tools(&missing)) GTEST_SKIP() << missing << " is missing (scripts/setup.sh)";
    ASSERT_TRUE(display.start(&error)) << error;
  }

  void launch(const std::vector<std::string>& extra = {},
              const std::vector<std::string>& env = {}) {
    std::vector<std::string> args = {
        "--window",   std::to_string(kWidth) + "x" + std::to_string(kHeight),
        "--trace",    trace_path(),
        "--data-dir", data_dir()};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(run.start(display, dir(), args, env));
    ASSERT_EQ(display.xdotool("search --sync --onlyvisible --name '^pearlbox_salon$'"), 0);
  }

  // A click at world point (x, y) of the design space. No --sync: xdotool waits for the
  // pointer to move, and a second click on the same spot would wait for ever; the X server
  // keeps the move before the click all the same.
  void click(float x, float y) {
    long px = std::lround(x * kScale), py = std::lround((1024 - y) * kScale);
    std::string args = "search --onlyvisible --name '^pearlbox_salon$' mousemove --window %1 " +
                       std::to_string(px) + " " + std::to_string(py) + " click 1";
    EXPECT_EQ(display.xdotool(args), 0);
  }
  void key(const std::string& name) { EXPECT_EQ(display.xdotool("key " + name), 0); }

  // Waits for the record; fails the test (with the trace) if it does not come.
  Trace expect_record(const std::string& pattern, double seconds = 10) {
    bool found = false;
    Trace t = wait_for_record(trace_path(), pattern, seconds, &found);
    EXPECT_TRUE(found) << "no " << pattern << " in the trace:\n"
                       << t.dump() << "\nstderr:\n"
                       << run.err();
    return t;
  }

  std::string trace_path() const { return path("window.jsonl"); }

  VirtualDisplay display;
  WindowRun run;
};

constexpr const char* kAsked = R"({"kind":"host","method":"extiDialog"})";
constexpr const char* kMenu = R"({"kind":"scene","screen":"HelloWorld"})";
constexpr const char* kVideo = R"({"kind":"host","method":"displayVideoAds"})";
// The menu's VIDEO button, in world points.
constexpr float kVideoX = 700, kVideoY = 330;

TEST_F(WindowTest, TheExitQuestionLetsTheGameRunAndKeepsItsInputFromIt) {
  launch();
  expect_record(R"({"kind":"scene","screen":"Loading_Screen"})");
  key("Escape");
  Trace asked = expect_record(kAsked);
  ASSERT_NE(asked.first(kAsked), nullptr);
  EXPECT_LT(asked.first(kAsked)->at("t").get<double>(), 3.5);

  // Clicks meant for the menu's VIDEO button and elsewhere while the question is open; the
  // splash gives way to the menu under the question all the same, at 3.5 s of game time.
  click(kVideoX, kVideoY);
  click(384, 300);
  Trace menu = expect_record(kMenu);
  ASSERT_NE(menu.first(kMenu), nullptr);
  EXPECT_NEAR(menu.first(kMenu)->at("t").get<double>(), 3.5, 0.1);
  click(kVideoX, kVideoY);
  pause_for(0.3);

  // "No" by Escape: the game gets none of what the question took.
  key("Escape");
  pause_for(0.6);
  std::string error;
  Trace after = Trace::read(trace_path(), &error);
  EXPECT_EQ(after.all(kAsked).size(), 1u) << after.dump();
  EXPECT_EQ(after.first(kVideo), nullptr) << after.dump();
  EXPECT_EQ(after.all(R"({"kind":"log","text":"You pressed back button"})").size(), 1u);
  for (const Json* line : after.all(R"({"kind":"log"})"))
    EXPECT_NE(line->value("text", "").rfind("x=", 0), 0u) << "a touch reached the game";
  EXPECT_NE(run.out().find("[host] the player chose to stay"), std::string::npos) << run.out();

  // Input reaches the game again: VIDEO works, and Escape asks again; Return says yes.
  click(kVideoX, kVideoY);
  expect_record(kVideo);
  pause_for(0.9);  // the menu takes no touches for 0.8 s after VIDEO
  key("Escape");
  pause_for(0.3);
  key("Return");
  int code = -1;
  ASSERT_TRUE(run.wait_exit(10, &code)) << "the game did not quit on yes";
  EXPECT_EQ(code, 0) << run.err();
  EXPECT_EQ(Trace::read(trace_path(), &error).all(kAsked).size(), 2u);
  EXPECT_NE(run.out().find("[host] the player chose to leave"), std::string::npos) << run.out();
}

}  // namespace
}  // namespace e2e
