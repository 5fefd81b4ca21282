// The desktop window's own habits on a virtual display: a session played with the mouse and
// the keys is recorded (--record) and replays headless to the very trace the window wrote;
// the device language comes from the locale; the window keeps the exact fit when resized,
// remembers its size, and F11 makes it full screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "picture.h"
#include "window_session.h"

namespace e2e {
namespace {

class WindowRecordTest : public WindowTestBase {};

// The value after "# NAME " in the recording's header ("" when absent).
std::string header_value(const std::string& script, const std::string& name) {
  const std::string key = "# " + name + " ";
  size_t at = script.find(key);
  if (at == std::string::npos) return "";
  size_t end = script.find('\n', at);
  return script.substr(at + key.size(), end - at - key.size());
}

// The records from the first scene on, each as its text, less the window's own line about
// the test's screenshot (SALON_SCREENSHOT).
std::vector<std::string> from_first_scene(const Trace& t) {
  std::vector<std::string> out;
  bool on = false;
  for (const Json& r : t.records()) {
    on = on || r.value("kind", "") == "scene";
    if (r.value("text", "").rfind("salon: screenshot written", 0) == 0) continue;
    if (on) out.push_back(r.dump());
  }
  return out;
}

// How far apart two pictures of the design space are over a design box (mean difference
// per channel, sampled every 2 points).
struct Box {
  float left, bottom, right, top;
};
double difference(const Picture& a, const Picture& b, Box box) {
  double sum = 0;
  int n = 0;
  for (float y = box.bottom; y <= box.top; y += 2)
    for (float x = box.left; x <= box.right; x += 2) {
      auto at = [x, y](const Picture& p) {
        int px = std::min(p.width - 1, int(x * p.width / 768));
        int py = std::min(p.height - 1, int((1024 - y) * p.height / 1024));
        return &p.rgba[(size_t(py) * p.width + px) * 4];
      };
      const unsigned char *ca = at(a), *cb = at(b);
      for (int c = 0; c < 3; ++c)
        sum += std::abs(int(ca[c]) - int(cb[c]));
      n += 3;
    }
  return n ? sum / n : 1e9;
}

constexpr const char* kMenu = R"({"kind":"scene","screen":"HelloWorld"})";
constexpr const char* kHub = R"({"kind":"scene","screen":"level_screen"})";
constexpr const char* kAsked = R"({"kind":"host","method":"extiDialog"})";

TEST_F(WindowRecordTest, ARecordedSessionReplaysHeadlessToTheSameTrace) {
  const std::string recording = path("session.script");
  const std::string shot = path("window-last.png");
  // A French locale, and no --device-language: the game hears "fr" from the locale.
  launch({"--record", recording},
         {"LANG=fr_FR.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=", "SALON_SCREENSHOT=" + shot});
  wait(3.6);
  expect_record(kMenu);
  click(650.74f, 495.04f);  // play
  wait(0.2);
  expect_record(kHub);
  // A drag across the hub's background, its moves and its release.
  drag({384, 330}, {520, 260});
  click(615.62f, 803.52f);  // the makeup tile
  wait(1.2);
  expect_record(R"({"kind":"scene","screen":"Makeup_screen_playarea"})");
  wait(0.8);
  click(735.42f, 270.33f);  // tool page 2
  wait(0.4);
  click(620, 220);  // lips: the panel slides in
  wait(1.1);
  click(715, 580);  // lips 4, with a reward effect from the seeded random source
  wait(1.2);        // the item locks input for 0.7 s
  key("Escape");    // the hub
  expect_record(R"({"kind":"log","text":"You pressed back button"})");
  wait(0.5);
  key("Escape");  // the menu
  wait(1.5);
  key("Escape");  // the exit question, over the running menu
  expect_record(kAsked);
  click(700, 330);  // VIDEO, taken by the question
  key("Escape");    // "No"
  wait(0.5);
  run.terminate();  // the window is closed
  int code = -1;
  ASSERT_TRUE(run.wait_exit(20, &code));
  ASSERT_EQ(code, 0) << run.err();

  const std::string script = read_file(recording);
  ASSERT_NE(script.find("# Pearlbox Salon "), std::string::npos) << script;
  const std::string seed = header_value(script, "seed");
  ASSERT_FALSE(seed.empty()) << script;
  EXPECT_EQ(header_value(script, "device language"), "fr") << script;

  std::string error;
  Trace window = Trace::read(trace_path(), &error);
  ASSERT_TRUE(error.empty()) << error;
  constexpr const char* kFromLocale =
      R"j({"kind":"log","text":"salon: the device language is fr (from the locale)"})j";
  EXPECT_NE(window.first(kFromLocale), nullptr);
  ASSERT_EQ(window.all(kAsked).size(), 1u) << window.dump();

  // The replay from a fresh writable folder, as the window had, with one shot of its last
  // frame appended; in French, and once in English for the title's sake.
  auto replay = [&](const std::string& language) {
    const std::string name = "replay-" + language;
    write_file(path(name + ".script"), script + "shot " + name + ".png\n");
    RunResult r =
        run_program({"--headless", "--quiet", "--host", "all", "--seed", seed, "--device-language",
                     language, "--script", path(name + ".script"), "--trace", path(name + ".jsonl"),
                     "--data-dir", path(name + "-data"), "--shots", shots_dir()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    r.trace = Trace::read(path(name + ".jsonl"), &r.trace_error);
    return r;
  };
  RunResult french = replay("fr");
  ASSERT_EQ(french.trace_error, "");

  std::vector<std::string> want = from_first_scene(window);
  std::vector<std::string> got = from_first_scene(french.trace);
  ASSERT_FALSE(got.empty());
  ASSERT_NE(got.back().find(R"("kind":"shot")"), std::string::npos) << got.back();
  got.pop_back();  // the appended shot
  ASSERT_GT(want.size(), 40u) << window.dump();
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i)
    ASSERT_EQ(got[i], want[i]) << "record " << i << " of the window's trace from its first scene";
  EXPECT_EQ(got.size(), want.size());

  // The title the window showed is the French one: nearer the French replay's last frame
  // than the English one's, on the line that names the language.
  replay("en");
  const Picture seen = Picture::read(shot);
  const Picture fr = Picture::read(shots_dir() + "/replay-fr.png");
  const Picture en = Picture::read(shots_dir() + "/replay-en.png");
  ASSERT_GT(seen.width, 0) << shot;
  ASSERT_GT(fr.width, 0);
  ASSERT_GT(en.width, 0);
  const Box language_line{250, 845, 520, 885};
  EXPECT_LT(difference(seen, fr, language_line) * 2, difference(seen, en, language_line));
}

class WindowHabitsTest : public WindowTestBase {};

// The touch the game logged last ("x= X  y = Y"), or false.
bool last_touch(const Trace& t, float* x, float* y) {
  std::vector<const Json*> touches;
  for (const Json* line : t.all(R"({"kind":"log"})"))
    if (line->value("text", "").rfind("x= ", 0) == 0) touches.push_back(line);
  if (touches.empty()) return false;
  return std::sscanf(touches.back()->value("text", "").c_str(), "x= %f  y = %f", x, y) == 2;
}

TEST_F(WindowHabitsTest, AResizedWindowKeepsTheExactFitAndItsSizeForTheNextRun) {
  launch();
  expect_record(R"({"kind":"scene","screen":"Loading_Screen"})");
  // Squeezed to another shape: a click still lands on the design point under the pointer.
  ASSERT_EQ(display.xdotool("windowsize --sync " + window() + " 384 640"), 0);
  set_window_size(384, 640);
  click(200, 700);
  float x = 0, y = 0;
  std::string error;
  Trace t = Trace::read(trace_path(), &error);
  ASSERT_TRUE(last_touch(t, &x, &y)) << "no touch logged:\n" << t.dump();
  EXPECT_NEAR(x, 200, 1.5);
  EXPECT_NEAR(y, 700, 1.5);
  run.terminate();
  int code = -1;
  ASSERT_TRUE(run.wait_exit(10, &code));
  EXPECT_EQ(code, 0) << run.err();
  EXPECT_EQ(read_file(data_dir() + "/window.txt"), "384x640\n");

  // The next run, given no --window, opens at that size; F11 makes it full screen (the whole
  // virtual display), which is not kept as the window's size.
  const std::string shot = path("full-screen.png");
  launch({}, {"SALON_SCREENSHOT=" + shot}, /*sized=*/false);
  const std::string geometry = "getwindowgeometry " + window();
  EXPECT_NE(display.xdotool_output(geometry).find("Geometry: 384x640"), std::string::npos);
  key("F11");
  run.terminate();
  ASSERT_TRUE(run.wait_exit(10, &code));
  EXPECT_EQ(code, 0) << run.err();
  const Picture last = Picture::read(shot);
  EXPECT_EQ(last.width, VirtualDisplay::kWidth) << run.err();
  EXPECT_EQ(last.height, VirtualDisplay::kHeight);
  EXPECT_EQ(read_file(data_dir() + "/window.txt"), "384x640\n");
}

// A kept size far larger than the screen (a hand-edited or damaged window.txt) opens a window
// that fits the screen, with a warning, instead of one of gigabytes.
TEST_F(WindowHabitsTest, AKeptSizeLargerThanTheScreenIsFittedToIt) {
  std::filesystem::create_directories(data_dir());
  write_file(data_dir() + "/window.txt", "16384x16384\n");
  launch({}, {}, /*sized=*/false);
  expect_record(R"({"kind":"scene","screen":"Loading_Screen"})");
  const std::string geometry =
      display.xdotool_output("getwindowgeometry " + window());
  int w = 0, h = 0;
  const size_t at = geometry.find("Geometry: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h), 2) << geometry;
  EXPECT_LE(w, VirtualDisplay::kWidth);
  EXPECT_LE(h, VirtualDisplay::kHeight);
  EXPECT_EQ(w, h) << "the kept shape";
  run.terminate();
  int code = -1;
  ASSERT_TRUE(run.wait_exit(10, &code));
  EXPECT_EQ(code, 0) << run.err();
  EXPECT_NE(run.err().find("the kept window size 16384x16384 is larger than the screen's"),
            std::string::npos)
      << run.err();
}

}  // namespace
}  // namespace e2e
