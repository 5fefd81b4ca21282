// The game in its desktop window on a virtual display: the exit question is asked inside the
// window while the game goes on, takes every click and key while it is open, and lets none
// of them reach the game afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "e2e_support.h"
#include "window_session.h"

namespace e2e {
namespace {

class WindowTest : public WindowTestBase {};

constexpr const char* kAsked = R"({"kind":"host","method":"extiDialog"})";
constexpr const char* kMenu = R"({"kind":"scene","screen":"HelloWorld"})";
constexpr const char* kVideo = R"({"kind":"host","method":"displayVideoAds"})";
constexpr const char* kBackLog = R"({"kind":"log","text":"You pressed back button"})";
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
  wait(3.5);
  Trace menu = expect_record(kMenu);
  ASSERT_NE(menu.first(kMenu), nullptr);
  EXPECT_NEAR(menu.first(kMenu)->at("t").get<double>(), 3.5, 2 * kFrame);
  click(kVideoX, kVideoY);
  // The menu hears keys 1 s after it opens: the release of the Escape that says "No" would
  // reach it by then, and ask again.
  wait(1.3);

  // "No" by Escape: the game gets none of what the question took.
  key("Escape");
  wait(0.6);
  std::string error;
  Trace after = Trace::read(trace_path(), &error);
  EXPECT_EQ(after.all(kAsked).size(), 1u) << after.dump();
  EXPECT_EQ(after.first(kVideo), nullptr) << after.dump();
  EXPECT_EQ(after.all(kBackLog).size(), 1u);
  for (const Json* line : after.all(R"({"kind":"log"})"))
    EXPECT_NE(line->value("text", "").rfind("x=", 0), 0u) << "a touch reached the game";
  EXPECT_NE(run.out().find("[host] the player chose to stay"), std::string::npos) << run.out();

  // Input reaches the game again: VIDEO works, and Escape asks again; Return says yes.
  click(kVideoX, kVideoY);
  expect_record(kVideo);
  wait(0.9);  // the menu takes no touches for 0.8 s after VIDEO
  key("Escape");
  wait(0.5);
  expect_record(kAsked);
  // Yes ends the game while it waits for the next command: no marker, no step.
  ASSERT_EQ(display.xdotool("key Return"), 0);
  int code = -1;
  ASSERT_TRUE(run.wait_exit(10, &code)) << "the game did not quit on yes";
  EXPECT_EQ(code, 0) << run.err();
  EXPECT_EQ(Trace::read(trace_path(), &error).all(kAsked).size(), 2u);
  EXPECT_NE(run.out().find("[host] the player chose to leave"), std::string::npos) << run.out();
}

// Whether the machine shows ALSA a sound card.
bool has_sound_card() {
  const std::string cards = read_file("/proc/asound/cards");
  for (size_t at = 0; at < cards.size(); at = cards.find('\n', at) + 1) {
    size_t c = cards.find_first_not_of(' ', at);
    if (c != std::string::npos && std::isdigit(static_cast<unsigned char>(cards[c]))) return true;
    if (cards.find('\n', at) == std::string::npos) break;
  }
  return false;
}

int lines_with(const std::string& text, const std::string& words) {
  int n = 0;
  for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
    ++n;
  return n;
}

// With no SDL_AUDIODRIVER the window picks a sound device itself: where there is no sound
// card it says once that it plays silent, and libasound's complaints stay off the terminal.
TEST_F(WindowTest, WithoutASoundCardTheGameSaysOnceThatItPlaysSilent) {
  launch({}, {"SDL_AUDIODRIVER="});
  wait(0.5);
  run.terminate();
  int code = -1;
  ASSERT_TRUE(run.wait_exit(10, &code));
  EXPECT_EQ(code, 0) << run.err();
  const std::string err = run.err();
  EXPECT_EQ(lines_with(err, "ALSA lib"), 0) << err;
  EXPECT_EQ(lines_with(err, "the game plays silent"), has_sound_card() ? 0 : 1) << err;
}

}  // namespace
}  // namespace e2e
