// Actions: exact end values, easing end points, start values taken on the first frame,
// sequences handing time on, and several actions on one property.
#include <gtest/gtest.h>

#include "test_world.h"

namespace engine {
namespace {

using testing::World;

// Members are built in the order written: the layer needs the world and the sprite needs the
// layer, so reordering them breaks the setup. Both pointers are borrowed from the scene tree.
struct ActionWorld : ::testing::Test {
  World w;
  Layer* layer = w.run_layer();
  Sprite* sprite = layer->add_child(Sprite::create(*w.director, "40x20.png"));
};

// Three actions of different lengths run side by side on one sprite. The rotation ends first, at
// 0.5 s, on 10 - 180 = -170. The checks compare floats without tolerance, so the last frame has to
// land on the target itself, not on a sum of small steps.
TEST_F(ActionWorld, EachActionEndsExactlyOnItsTarget) {
  sprite->set_position(3.3f, 7.7f);
  sprite->set_rotation(10);
  sprite->run_action(move_to(0.7, {101.37f, 903.11f}));
  sprite->run_action(scale_to(0.9, 0.9f));
  sprite->run_action(rotate_by(0.5, -180));
  w.seconds(0.5);
  EXPECT_EQ(sprite->rotation(), -170.0f);
  w.seconds(0.2);
  EXPECT_EQ(sprite->position(), (Vec2{101.37f, 903.11f}));
  w.seconds(0.2);
  EXPECT_EQ(sprite->scale_x(), 0.9f);
  EXPECT_EQ(sprite->scale_y(), 0.9f);
  EXPECT_EQ(sprite->running_action_count(), 0);
}

// A frame lasts 1/60 s, so this move covers one unit per frame. Had run_action() taken the start
// position itself, the first frame would give x = 1 instead of 101.
TEST_F(ActionWorld, NothingMovesInsideTheCallThatStartsIt) {
  sprite->set_position(0, 0);
  sprite->run_action(move_by(1.0, {60, 0}));
  EXPECT_EQ(sprite->position(), (Vec2{0, 0}));
  // Moved elsewhere before its first frame: move-by starts from there.
  sprite->set_position(100, 0);
  w.frames(1);
  EXPECT_NEAR(sprite->position().x, 101, 1e-3);
  w.frames(59);
  EXPECT_EQ(sprite->position(), (Vec2{160, 0}));
}

TEST_F(ActionWorld, EasedMovesOvershootButEndOnTarget) {
  EXPECT_EQ(ease_back_out_curve(0), 0.0f);
  EXPECT_EQ(ease_back_out_curve(1), 1.0f);
  EXPECT_GT(ease_back_out_curve(0.7f), 1.0f);
  EXPECT_NEAR(ease_back_in_out_curve(0), 0.0f, 1e-6);
  EXPECT_EQ(ease_back_in_out_curve(1), 1.0f);
  // The in-out curve first backs away from the target, hence a value below zero early on.
  EXPECT_LT(ease_back_in_out_curve(0.1f), 0.0f);
  EXPECT_NEAR(ease_back_in_out_curve(0.5f), 0.5f, 1e-6);

  sprite->set_position(60, 960);
  sprite->run_action(ease_back_out(move_by(0.7, {120, 0})));
  float highest = 0;
  // These 42 frames are the whole 0.7 s move. The overshoot past 60 + 120 = 180 exists only
  // between start and end, so the position is sampled after every frame.
  for (int i = 0; i < 42; ++i) {
    w.frames(1);
    highest = std::max(highest, sprite->position().x);
  }
  EXPECT_GT(highest, 180);
  EXPECT_EQ(sprite->position(), (Vec2{180, 960}));
}

TEST_F(ActionWorld, OpenAndCloseSpreadReturnsExactlyHome) {
  // The settings panels' spread: eased moves out and back must land on the start exactly.
  sprite->set_position(60, 960);
  float d = 0.5f, o = 0;
  // Only the fourth round starts a move: by then o is 360 and d about 1.1 s, so the sprite goes
  // from 60 to 420 within the 1.2 s that follow.
  for (int i = 0; i < 5; ++i, o += 120, d += 0.2f) {
    if (i == 3) sprite->run_action(ease_back_out(move_by(d, {o, 0})));
  }
  w.seconds(1.2);
  EXPECT_EQ(sprite->position(), (Vec2{420, 960}));
  sprite->run_action(ease_back_out(move_by(1.1, {-360, 0})));
  w.seconds(1.2);
  EXPECT_EQ(sprite->position(), (Vec2{60, 960}));
}

// The turn is never more than half a circle, and the angle may leave 0 to 360 on the way. From 350
// to 10 it adds 20, passing 360 and ending at 370; from 10 to 350 it takes off 20, passing 0 and
// ending at -10.
TEST_F(ActionWorld, RotateToTurnsTheShortWayRound) {
  struct Case {
    float from, to, halfway;
  };
  const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, -3, -1.5f}, {-3, 3, 0}};
  for (const Case& c : cases) {
    sprite->stop_all_actions();
    sprite->set_rotation(c.from);
    sprite->run_action(rotate_to(1.0, c.to));
    w.seconds(0.5);
    EXPECT_NEAR(sprite->rotation(), c.halfway, 1e-3) << c.from << " -> " << c.to;
    w.seconds(0.5);
    // The end angle may differ from the target by a full turn, so they are compared modulo 360:
    // 370 - 10 + 720 = 1080 leaves 0.
    EXPECT_NEAR(std::fmod(sprite->rotation() - c.to + 720, 360.0f), 0, 1e-4);
  }
}

// The zero delay and show() must use up no frame: the first scaling then starts in frame 1 and is
// done after frame 30. The rest takes 1.0 s and 0.5 s more.
TEST_F(ActionWorld, SequenceRunsPartsInTurnAndZeroLengthPartsFinishAtOnce) {
  sprite->set_visible(false);
  sprite->set_scale(1);
  sprite->run_action(
      sequence(delay_time(0), show(), scale_to(0.5, 0.5f), delay_time(1.0), scale_to(0.5, 2.0f)));
  w.frames(1);
  EXPECT_TRUE(sprite->is_visible());
  w.frames(29);
  EXPECT_EQ(sprite->scale(), 0.5f);
  w.seconds(1.0);
  EXPECT_EQ(sprite->scale(), 0.5f);
  w.seconds(0.5);
  EXPECT_EQ(sprite->scale(), 2.0f);
  EXPECT_EQ(sprite->running_action_count(), 0);
}

// Each half takes 42 frames. The checks are exact in all three cycles, so time lost when one part
// hands over to the next would show up as drift.
TEST_F(ActionWorld, RepeatForeverPulsesOnItsExactEndPoints) {
  sprite->run_action(repeat_forever(sequence(scale_to(0.7, 0.9f), scale_to(0.7, 1.0f))));
  for (int cycle = 0; cycle < 3; ++cycle) {
    w.seconds(0.7);
    EXPECT_EQ(sprite->scale(), 0.9f);
    w.seconds(0.7);
    EXPECT_EQ(sprite->scale(), 1.0f);
  }
  EXPECT_EQ(sprite->running_action_count(), 1);
}

// Each scaling lasts 12 frames and a new one starts every 2, so all five overlap, each beginning
// from a different scale. The last starts after frame 8 and ends by frame 20 of the 22 run.
TEST_F(ActionWorld, SeveralScaleActionsEachEndOnTheSameTarget) {
  sprite->set_scale(0);
  for (int i = 0; i < 5; ++i) {
    sprite->run_action(scale_to(0.2, 1.0f));
    w.frames(2);
  }
  w.seconds(0.2);
  EXPECT_EQ(sprite->scale(), 1.0f);
}

TEST_F(ActionWorld, FrameAnimationShowsEachImageForItsDelayAndKeepsTheLast) {
  sprite->run_action(animate({"10x10.png", "20x20.png", "30x30.png"}, 0.1));
  w.frames(1);
  EXPECT_EQ(sprite->file(), "10x10.png");
  // Each image stays for 6 frames; frame 7 in all is the first safely inside the second image's
  // time.
  w.frames(6);
  EXPECT_EQ(sprite->file(), "20x20.png");
  w.seconds(1);
  EXPECT_EQ(sprite->file(), "30x30.png");
  EXPECT_EQ(sprite->content_size(), (Size{30, 30}));
}

TEST_F(ActionWorld, ActionsOfNodesOutsideTheRunningSceneWait) {
  auto loose = Sprite::create(*w.director, "40x20.png");
  loose->run_action(move_to(0.1, {50, 50}));
  w.seconds(0.5);
  EXPECT_EQ(loose->position(), (Vec2{0, 0}));
  // The layer takes ownership here, so the sprite is reached through the returned pointer
  // afterwards. The full 0.1 s is still to run, as none of it passed while the sprite was loose.
  Sprite* attached = layer->add_child(std::move(loose));
  w.seconds(0.1);
  EXPECT_EQ(attached->position(), (Vec2{50, 50}));
}

// At 0.25 s the first scaling is half done. Stopping must keep that in-between scale, not jump to
// either end.
TEST_F(ActionWorld, StopAllActionsFreezesWhereItIs) {
  sprite->set_scale(1);
  sprite->run_action(repeat_forever(sequence(scale_to(0.5, 0.9f), scale_to(0.5, 1.0f))));
  w.seconds(0.25);
  sprite->stop_all_actions();
  float held = sprite->scale();
  w.seconds(1);
  EXPECT_EQ(sprite->scale(), held);
  EXPECT_EQ(sprite->running_action_count(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The second move starts 0.25 s before the first ends. Both must add their own change to the
// current position; +480 and -480 then cancel out. The tolerance on x leaves room for rounding.
TEST_F(ActionWorld, OverlappingMoveBysAddUpAndReturnHome) {
  // A panel closed again while its spread still runs: the two moves add up.
  sprite->set_position(60, 960);
  sprite->run_action(ease_back_out(move_by(1.3, {480, 0})));
  w.seconds(1.05);
  sprite->run_action(ease_back_out(move_by(1.3, {-480, 0})));
  w.seconds(1.5);
  EXPECT_NEAR(sprite->position().x, 60, 1e-3);
  EXPECT_EQ(sprite->position().y, 960);
}

// The action adds its progress to wherever the node is, so the y set halfway survives. Writing
// start plus progress would put y back to 0.
TEST_F(ActionWorld, MoveByGoesOnFromWhereTheGameMovedTheNode) {
  sprite->set_position(0, 0);
  sprite->run_action(move_by(1.0, {100, 0}));
  w.seconds(0.5);
  sprite->set_position(sprite->position().x, 300);
  w.seconds(0.5);
  EXPECT_EQ(sprite->position(), (Vec2{100, 300}));
}

}  // namespace
}  // namespace engine
