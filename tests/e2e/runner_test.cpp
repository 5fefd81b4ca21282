// The headless runner end to end, on the engine's demo scene: script and flag errors, the
// trace of touches, timers, input locks, background and foreground, the store across runs,
// seeded randomness and screenshots.
#include <filesystem>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// Each test starts the real program with a script or bare flags, then judges it only from outside:
// the exit code, its standard error, the trace and the files it leaves in the test's folders. A
// script or flag error ends with code 2, a played script with 0. Runs within one test share the
// data folder, which the store test relies on. A trace pattern names just the fields that matter,
// so a record may hold more than the pattern shows.
class RunnerTest : public SalonTest {};

TEST_F(RunnerTest, MalformedLineStopsTheRunBeforeAnythingPlays) {
  std::string script = std::string(E2E_SCRIPTS_DIR) + "/malformed.script";
  RunResult r = play_file("malformed.script", {"--demo"});
  EXPECT_EQ(r.exit_code, 2);
  // Searching backwards from position 0 can match only at the very start, so the error must be the
  // first thing on standard error.
  EXPECT_EQ(r.err.rfind(script + ":3: tap takes 2 arguments, got 1", 0), 0u) << r.err;
  EXPECT_EQ(r.trace.size(), 0u) << "no trace is written";
  EXPECT_FALSE(fs::exists(data_dir() + "/store.txt")) << "the game never started";
}

TEST_F(RunnerTest, MalformedSecondLineNamesFileAndLine) {
  RunResult r = play("tap 1 2\nwait soon\n", {"--demo"});
  EXPECT_EQ(r.exit_code, 2);
  // Inline script text is reported under a file name too, here script-1.script. The first line is
  // valid, so the 2 also shows that lines count from 1.
  EXPECT_NE(r.err.find(path("script-1.script") + ":2: wait: S is not a number"), std::string::npos)
      << r.err;
}

TEST_F(RunnerTest, ShotNamesCannotLeaveTheShotsFolder) {
  RunResult r = play("shot ../../escape.png\n", {"--demo"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find(":1: shot: "), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(path("escape.png")));
}

TEST_F(RunnerTest, BadFlagsExitWithTwoAndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown flag --bogus"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--headless", "--script", "x.script", "--seed", "abc"}, "--seed needs a whole number"},
      {{"--headless", "--script", "x.script", "--host", "none"}, "--host takes only \"all\""},
  };
  for (const auto& c : cases) {
    RunResult r = run_program(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // These flags are complete and nothing has written none.script, so the run gets past the flag
  // checks and fails on reading the file.
  RunResult missing = run_program({"--headless", "--script", path("none.script")});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;

  // Help that was asked for is a success: code 0, with the text on standard output rather than
  // standard error.
  RunResult help = run_program({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--headless --script FILE"), std::string::npos) << help.out;
}

TEST_F(RunnerTest, DemoTouchesWriteTheTrace) {
  RunResult r = play_file("demo_touches.script", {"--demo", "--assets", demo_assets()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(r.trace_error.empty()) << r.trace_error;
  const Trace& t = r.trace;
  // Frames are a sixtieth of a second, so the timer at 0.5 s falls on frame 30. The record that
  // turns input back on carries no frame here; its time gets its own bounds below.
  EXPECT_IN_ORDER(t, R"({"t":0,"frame":0,"kind":"music","file":"mainmenu.mp3","loop":true})",
                  R"({"t":0,"frame":0,"kind":"store","key":"demo_launches","value":1})",
                  R"({"t":0,"frame":0,"kind":"flush"})",
                  R"({"t":0,"frame":0,"kind":"log","text":"demo: launch 1"})",
                  R"({"t":0,"frame":0,"kind":"scene","screen":"DemoLayer"})",
                  R"({"t":0.5,"frame":30,"kind":"log","text":"demo: timer"})",
                  R"({"frame":37,"kind":"log","text":"x= 100.000000  y = 100.000000"})",
                  R"({"frame":39,"kind":"log","text":"demo: button"})",
                  R"({"frame":39,"kind":"effect","file":"click.mp3","loop":false})",
                  R"({"frame":39,"kind":"dispatch","enabled":false})",
                  R"({"kind":"dispatch","enabled":true})",
                  R"({"frame":77,"kind":"log","text":"x= 300.000000  y = 700.000000"})",
                  R"({"frame":78,"kind":"state","globals":{}})");
  // Every record's t is the game time of its frame.
  for (const auto& rec : t.records())
    EXPECT_NEAR(rec.at("t").get<double>(), rec.at("frame").get<double>() * kFrame, 1e-5)
        << rec.dump();
  // The lock lasted 0.25 s: back on at the first frame at or after 0.9 s.
  const Json* on = t.first(R"({"kind":"dispatch","enabled":true})");
  // Stops the test here on a missing record, since the next lines dereference the pointer.
  ASSERT_NE(on, nullptr);
  // The button locks input on frame 39, which is 0.65 s, and 0.25 s more gives 0.9 s. One extra
  // frame is allowed above that, and 1e-6 absorbs rounding in the sums.
  EXPECT_GE(on->at("t").get<double>(), 0.9 - 1e-6);
  EXPECT_LE(on->at("t").get<double>(), 0.9 + kFrame + 1e-6);
  // The tap while input was off reached nobody.
  EXPECT_EQ(t.first(R"({"kind":"log","text":"x= 100.000000  y = 200.000000"})"), nullptr)
      << t.dump();
  // Touch-ups on the button are the menu's: no touch log for it.
  EXPECT_EQ(t.first(R"({"kind":"log","text":"x= 384.000000  y = 400.000000"})"), nullptr);
  EXPECT_NE(r.err.find("demo: button"), std::string::npos) << "log lines also go to stderr";
}

TEST_F(RunnerTest, BackgroundStopsGameTimeAndForegroundRestartsIt) {
  RunResult r = play_file("demo_background.script", {"--demo", "--assets", demo_assets()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const Trace& t = r.trace;
  // Four records share t 0.25 and frame 15 because the clock stands still in the background. The
  // timer still fires at 0.5 s of game time, so the pause costs it nothing.
  EXPECT_IN_ORDER(t, R"({"t":0.25,"frame":15,"kind":"log","text":"demo: background"})",
                  R"({"t":0.25,"frame":15,"kind":"state"})",
                  R"({"t":0.25,"frame":15,"kind":"log"})",  // the dropped tap's warning
                  R"({"t":0.25,"frame":15,"kind":"log","text":"demo: foreground"})",
                  R"({"t":0.5,"frame":30,"kind":"log","text":"demo: timer"})",
                  R"({"t":0.75,"frame":45,"kind":"state"})");
  // The frozen clock puts the background and foreground lines at 0.25 too, so the loop looks
  // through all of them for the warning.
  auto warnings = t.all(R"({"kind":"log","t":0.25})");
  bool saw_drop = false;
  for (const Json* w : warnings)
    saw_drop |= w->value("text", "").find("`tap 10 10` dropped") != std::string::npos;
  EXPECT_TRUE(saw_drop) << t.dump();
  // The tap is not held back and replayed after the return to the foreground either.
  EXPECT_EQ(t.first(R"({"kind":"log","text":"x= 10.000000  y = 10.000000"})"), nullptr);
}

TEST_F(RunnerTest, StoreSurvivesARestartAndACorruptFileIsKeptAside) {
  RunResult first = play_demo("wait 0.1\n");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_NE(first.trace.first(R"({"kind":"log","text":"demo: launch 1"})"), nullptr);

  // Same data folder, so the launch counter read from the store goes from 1 to 2.
  RunResult second = play_demo("wait 0.1\n");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_NE(second.trace.first(R"({"kind":"store","key":"demo_launches","value":2})"), nullptr)
      << second.trace.dump();

  // Written between runs, while no game has the store open.
  write_file(data_dir() + "/store.txt", "not a store\n");
  RunResult third = play_demo("wait 0.1\n");
  ASSERT_EQ(third.exit_code, 0) << third.err;
  // Launch 1 again, not 3: a store that cannot be read counts as empty, and the run still ends
  // with 0.
  EXPECT_NE(third.trace.first(R"({"kind":"log","text":"demo: launch 1"})"), nullptr)
      << third.trace.dump();
  EXPECT_EQ(read_file(data_dir() + "/store.txt.corrupt-1"), "not a store\n");
  bool warned = false;
  // Frame 0 limits the search to what is logged at launch, when the store is loaded.
  for (const Json* l : third.trace.all(R"({"kind":"log","frame":0})"))
    warned |= l->value("text", "").find("store.txt.corrupt-1") != std::string::npos;
  EXPECT_TRUE(warned) << third.trace.dump();
}

TEST_F(RunnerTest, SeedMakesRunsRepeatable) {
  // Returns the demo's random line. The check inside is an EXPECT because a failing ASSERT returns
  // no value, which a lambda returning a string cannot do.
  auto random_line = [&](const std::vector<std::string>& extra) {
    RunResult r = play_demo("wait 0\n", extra);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const auto& rec : r.trace.records())
      if (rec.value("text", "").rfind("demo: random ", 0) == 0) return rec.value("text", "");
    // Without this failure, two runs that both lack the line would compare equal as empty strings.
    ADD_FAILURE() << "no random line:\n" << r.trace.dump();
    return std::string();
  };
  std::string a = random_line({"--seed", "42"});
  EXPECT_EQ(random_line({"--seed", "42"}), a);
  EXPECT_NE(random_line({"--seed", "43"}), a);
}

TEST_F(RunnerTest, ShotWritesAPictureIntoTheShotsFolder) {
  RunResult r = play_demo("wait 0.1\nshot demo.png\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The wait of 0.1 s is six frames, so the shot is recorded on frame 6.
  EXPECT_NE(r.trace.first(R"({"frame":6,"kind":"shot","file":"demo.png"})"), nullptr)
      << r.trace.dump();
  int w = 0, h = 0;
  ASSERT_TRUE(png_size(shots_dir() + "/demo.png", &w, &h));
  EXPECT_EQ(w, 768);
  EXPECT_EQ(h, 1024);
}

TEST_F(RunnerTest, RunEndsWhenTheGameAsksToQuit) {
  // Key 900 makes the demo ask to quit; the two lines after it are there to be left unplayed.
  RunResult r = play_demo("wait 0.1\nkey 900\nwait 1\nstate\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.trace.first(R"({"frame":6,"kind":"log","text":"demo: quit"})"), nullptr)
      << r.trace.dump();
  EXPECT_EQ(r.trace.first(R"({"kind":"state"})"), nullptr) << "nothing after the quit is played";
  // The timer is due at 0.5 s, which `wait 1` would have passed; its absence shows that game time
  // stopped at the quit.
  EXPECT_EQ(r.trace.first(R"({"kind":"log","text":"demo: timer"})"), nullptr);
  EXPECT_NE(r.err.find("asked to quit before line 3"), std::string::npos) << r.err;
}

TEST_F(RunnerTest, QuietKeepsLogLinesInTheTraceOnly) {
  // 0.6 s takes the run past the timer at 0.5 s, so there is a log line to silence.
  RunResult r = play_demo("wait 0.6\n", {"--quiet"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("demo: timer"), std::string::npos) << r.err;
  // Guards the check above, which would also pass if the timer had never fired.
  EXPECT_NE(r.trace.first(R"({"kind":"log","text":"demo: timer"})"), nullptr);
}

}  // namespace
}  // namespace e2e
