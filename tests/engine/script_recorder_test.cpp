// The window's recording reads back as the headless script of what the game saw: every event
// with its step, the steps between events as waits the runner turns back into the same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/events.h"
#include "engine/tooling/script.h"
#include "engine/tooling/script_recorder.h"

namespace engine::testing {
namespace {

// The frames the runner plays for each command: one per event, round(S x 60) per wait.
long long frames_of(const ScriptCommand& c) {
  switch (c.op) {
    case ScriptOp::Wait:
      return std::llround(c.seconds * 60);
    case ScriptOp::Background:
    case ScriptOp::Foreground:
      return 0;
    default:
      return 1;
  }
}

std::vector<ScriptCommand> read_back(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_TRUE(parse_script(text, "recording", &commands, &error)) << error << "\n" << text;
  return commands;
}

TEST(ScriptRecorder, ASessionReadsBackAsItsEventsAndTheirFrames) {
  std::ostringstream out;
  ScriptRecorder r(&out, "# recorded for a test\n# seed 7");
  // 7 idle steps, a touch on a 64th of a point, 1 idle step, a move off the grid (any float
  // reads back), a release, the back key, the background, 1000 idle steps (two waits).
  for (int i = 0; i < 7; ++i)
    r.idle_step();
  r.down({384.015625f, 299.5f});
  r.idle_step();
  r.move({0.1f, 1023.984375f});
  r.up({-3.25f, 2000});
  r.key(kKeyBack);
  r.key(42);
  r.background();
  r.foreground();
  r.note("the question ended a touch");
  for (int i = 0; i < 1000; ++i)
    r.idle_step();
  r.finish();
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.steps(), 7u + 1 + 1 + 1 + 1 + 1 + 1 + 1000);

  const std::string text = out.str();
  EXPECT_EQ(
      text.rfind("# recorded for a test\n# seed 7\nwait 0.116667\ndown 384.015625 299.5\n", 0), 0u)
      << text;
  std::vector<ScriptCommand> c = read_back(text);
  const std::vector<ScriptOp> ops = {ScriptOp::Wait, ScriptOp::Down,       ScriptOp::Wait,
                                     ScriptOp::Move, ScriptOp::Up,         ScriptOp::Key,
                                     ScriptOp::Key,  ScriptOp::Background, ScriptOp::Foreground,
                                     ScriptOp::Wait, ScriptOp::Wait};
  ASSERT_EQ(c.size(), ops.size()) << text;
  long long frames = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].op, ops[i]) << "line " << c[i].line;
    frames += frames_of(c[i]);
  }
  EXPECT_EQ(frames, (long long)r.steps());
  EXPECT_EQ(c[1].a, (Vec2{384.015625f, 299.5f}));
  EXPECT_EQ(c[3].a, (Vec2{0.1f, 1023.984375f}));
  EXPECT_EQ(c[4].a, (Vec2{-3.25f, 2000}));
  EXPECT_EQ(c[5].key, kKeyBack);
  EXPECT_EQ(c[6].key, 42);
  EXPECT_EQ(frames_of(c[9]), ScriptRecorder::kMaxIdleFrames);
  EXPECT_EQ(frames_of(c[10]), 1000 - ScriptRecorder::kMaxIdleFrames);
}

TEST(ScriptRecorder, EveryWaitLengthComesBackAsItsFrames) {
  for (int n = 1; n <= ScriptRecorder::kMaxIdleFrames; ++n) {
    std::vector<ScriptCommand> c = read_back("wait " + ScriptRecorder::format_frames(n) + "\n");
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(frames_of(c[0]), n) << ScriptRecorder::format_frames(n);
  }
}

TEST(ScriptRecorder, EachLineIsOnDiskAsItIsWrittenAndAFailedStreamIsReported) {
  std::ostringstream out;
  ScriptRecorder r(&out, "");
  r.down({1, 2});
  EXPECT_EQ(out.str(), "down 1 2\n");  // not held back for later
  r.idle_step();
  EXPECT_EQ(out.str(), "down 1 2\n");  // idle steps wait for the next line
  out.setstate(std::ios::badbit);
  r.up({1, 2});
  EXPECT_FALSE(r.ok());
}

}  // namespace
}  // namespace engine::testing
