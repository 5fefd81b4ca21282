// The face spa played with world-space touches on a stepped clock: its layout, every step's
// move count, goal, sounds, log lines and completion, its timers, and the whole road to the
// end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/hub/level_screen.h"
#include "screens/spa/spa_screen_playarea.h"
#include "spa_tables.h"
#include "spa_world.h"
#include "state/shared_state.h"

namespace salon::testing {
namespace {

using V = engine::Vec2;

struct FaceSpa : SpaWorld<spa_screen_playarea> {
  // For the row tables (spa_tables.h).
  static constexpr V kIdle{700, 900};  // over nothing
  void reach(int k) { play_to(k); }

  // n moves that put the working box (at `offset` from the in-hand sprite) on `target`.
  void work(const engine::Node* target, V offset, int n) {
    for (int i = 0; i < n; ++i)
      drive.move_frame(SpaDriver::finger_for(target, offset));
  }
  using SpaWorld::release;
  void release() { SpaWorld::release(kIdle); }
  // Past a completion's input lock (and the page advance that runs as long).
  void settle(double t = 1.1) { seconds(t); }

  // Plays step k with the moves its goal needs, ends the drag and waits out the lock.
  void play_step(int k) {
    spa_screen_playarea& f = *s;
    ASSERT_EQ(f.tool_needto_use, k);
    pick();
    switch (k) {
      case 1:
        work(f.face_mask, {}, 80);
        break;
      case 2:
        work(f.face_mask, {-80, 70}, 69);
        break;
      case 3:
        work(f.left_eye_shadow, {-45, 40}, 103);
        work(f.right_eye_shadow, {-45, 40}, 103);
        break;
      case 4:
        for (int i = 1; i <= 6; ++i)
          work(f.brow_hairs[i], {-50, 50}, 1);
        break;
      case 5:
      case 6: {
        auto& spots = k == 5 ? f.pimples : f.red_spots;
        V offset = k == 5 ? V{-120, 30} : V{-50, 20};
        for (int i = 1; i <= 6; ++i)
          work(spots[i], offset, 1);
        seconds(1.05);              // the last one shrinks for 1 s
        work(spots[6], offset, 1);  // the next move finds the goal
        break;
      }
      case 7:
        work(f.cream_mask, {}, 80);
        break;
      case 8:
        work(f.cream_mask, {-80, 40}, 24);
        break;
      case 9:
        work(f.left_slice_on_eye, {}, 1);
        break;
      case 10:
        work(f.right_slice_on_eye, {}, 1);
        break;
      case 11:
        work(f.face_mask, {}, 3);
        seconds(6.1);
        break;
    }
    release();
    settle(k == 10 ? 3.1 : 1.1);  // the slices end with cucumber_method2's own lock
  }
  void play_to(int k) {
    while (s->tool_needto_use < k && !::testing::Test::HasFatalFailure())
      play_step(s->tool_needto_use);
  }

  SpaDriver drive{*this};
};

TEST(FaceSpa, StartsAtStepOneWithItsLayoutPanelAndOverlay) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  EXPECT_EQ(w.scene_name(), "spa_screen_playarea");
  EXPECT_EQ(s.tool_needto_use, 1);
  EXPECT_EQ(s.tool_using, 0);
  EXPECT_EQ(s.loop_sound_state, 1);
  EXPECT_EQ(s.touch_lock_delay, 1.0f);
  EXPECT_EQ(s.steps.size(), 11u);
  EXPECT_TRUE(w.director->events().is_enabled());
  EXPECT_TRUE(s.keyboard_enabled());
  // The panel: a transparent container at (0, 10), z 100, icons at their page positions.
  ASSERT_NE(s.tool_panel, nullptr);
  EXPECT_EQ(s.tool_panel->position(), (V{0, 10}));
  EXPECT_EQ(s.tool_panel->z_order(), 100);
  EXPECT_EQ(s.tool_panel->fill_color().a, 0);
  EXPECT_EQ(s.eye_remover_icon->position(), (V{768 + 154, 192.55f}));
  EXPECT_EQ(s.steamer_icon->parent(), s.tool_panel);
  // The overlay lives in the face spa's global.
  ASSERT_NE(::Setting_Playarea, nullptr);
  EXPECT_EQ(::Setting_Playarea, s.overlay);
  EXPECT_EQ(s.overlay->parent(), &s);
  EXPECT_EQ(s.overlay->z_order(), 5);
  // Layout details: masks transparent, drops at their spots scaled to 0, pimples over red
  // spots, the steam 200 points below the parked steamer, the hidden slices on the eyes.
  EXPECT_EQ(s.face_mask->opacity(), 0);
  EXPECT_EQ(s.cream_mask->opacity(), 0);
  EXPECT_EQ(s.water_drops[2]->position(), (V{500, 480}));
  EXPECT_EQ(s.water_drops[2]->scale_x(), 0);
  EXPECT_EQ(s.pimples[4]->position(), s.red_spots[4]->position());
  EXPECT_EQ(s.brow_hairs[3]->rotation(), 180);
  EXPECT_EQ(s.steam_fx->position(), (V{665.54f, -2200}));
  EXPECT_EQ(s.steam_fx->z_order(), 501);
  EXPECT_FALSE(s.left_slice_on_eye->is_visible());
  EXPECT_EQ(s.bottom_panel_low->anchor_point(), (V{0.5f, 0}));
  EXPECT_EQ(s.applier_hit->scale_x(), 0.7f);
  EXPECT_EQ(s.rinse_hit->scale_x(), 0.6f);
  auto index_of = [&s](const engine::Node* n) {
    const auto& c = s.children();
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i].get() == n) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(index_of(s.red_spots[6]), index_of(s.pimples[1])) << "every red spot under its pimple";
}

TEST(FaceSpa, PickUpPutsTheToolAtItsIconAndHidesTheIcon) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.events.clear();
  w.pick();
  EXPECT_EQ(s.tool_using, 1);
  EXPECT_EQ(w.events.only({"effect"}), (std::vector<std::string>{"effect click.mp3"}));
  EXPECT_EQ(s.applier_in_hand->position(), (V{158.38f, 180}));
  EXPECT_EQ(s.applier_hit->position(), s.applier_in_hand->position());
  EXPECT_EQ(s.applier_icon->position(), (V{2000, 2000}));
  // The first move brings it under the finger; the marker stays on it.
  w.drive.move_frame({300, 500});
  EXPECT_EQ(s.applier_in_hand->position(), (V{300, 500}));
  EXPECT_EQ(s.applier_hit->position(), (V{300, 500}));
}

TEST(FaceSpa, FirstMaskCompletesOnTheEightiethMove) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.pick();
  w.events.clear();
  w.work(s.face_mask, {}, 79);
  EXPECT_EQ(s.face_mask->opacity(), 237);
  EXPECT_EQ(s.tool_needto_use, 1);
  // The loop starts inside the first hit, once.
  EXPECT_EQ(w.events.only({"effect", "stop"}),
            (std::vector<std::string>{"stop_effects", "effect Cream_playing.mp3 loop"}));
  EXPECT_EQ(w.events.count("log intersects...."), 79);
  w.events.clear();
  w.work(s.face_mask, {}, 1);
  EXPECT_EQ(s.face_mask->opacity(), 255);
  EXPECT_EQ(s.tool_needto_use, 2);
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log intersects....", "log opacity increase....",
                                      "stop_effects", "stop_effects", "effect ohwow.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(s.applier_in_hand->position(), (V{154.38f, -2000}));
  EXPECT_EQ(s.applier_hit->position(), (V{154.38f, -2000}));
  EXPECT_EQ(s.applier_icon->position(), (V{158.38f, 180}));
  ASSERT_NE(s.completion_effect, nullptr);
  EXPECT_EQ(s.completion_effect->file(), "attrection_star.plist");
  EXPECT_EQ(s.completion_effect->position(), (V{384, 512}));
  w.seconds(0.95);
  EXPECT_FALSE(w.director->events().is_enabled());
  w.seconds(0.1);
  EXPECT_TRUE(w.director->events().is_enabled());
}

TEST(FaceSpa, ReleaseBeforeTheGoalPlaysNothingAndALaterDragGoesOn) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.pick();
  w.work(s.face_mask, {}, 40);
  w.events.clear();
  w.release();
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(w.events.only({"effect"}), std::vector<std::string>{});
  EXPECT_EQ(s.applier_in_hand->position(), (V{154.38f, -2000}));
  EXPECT_EQ(s.applier_hit->position(), s.applier_in_hand->position());
  // Without the tool, moves change nothing.
  w.work(s.face_mask, {}, 5);
  EXPECT_EQ(s.face_mask->opacity(), 120);
  // The loop was armed by the constructor only: the second drag is silent.
  w.pick();
  w.events.clear();
  w.work(s.face_mask, {}, 40);
  EXPECT_EQ(s.tool_needto_use, 2);
  EXPECT_FALSE(w.events.has("effect Cream_playing.mp3 loop"));
}

TEST(FaceSpa, FirstWashEndsOnTheSixtyNinthMoveWithDropsAndDirt) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(2);
  w.pick();
  EXPECT_EQ(s.shower_hit->position(), s.shower_in_hand->position() + V(-80, 70));
  EXPECT_EQ(s.shower_fx->position(), s.shower_in_hand->position() + V(-80, 30));
  // A drop under the shower grows over 0.2 s (the mask fades in the same move).
  w.drive.move_frame(SpaDriver::finger_for(s.water_drops[2], {-80, 70}));
  EXPECT_EQ(s.shower_fx->position(), s.shower_in_hand->position() + V(-25, 45));
  w.seconds(0.25);
  EXPECT_EQ(s.water_drops[2]->scale_x(), 1);
  EXPECT_EQ(s.water_drops[1]->scale_x(), 0);
  w.work(s.face_mask, {-80, 70}, 67);
  EXPECT_EQ(s.face_mask->opacity(), 51);
  EXPECT_EQ(s.tool_needto_use, 2);
  EXPECT_TRUE(s.dirty_face->is_visible());
  w.events.clear();
  w.work(s.face_mask, {-80, 70}, 1);
  EXPECT_EQ(s.face_mask->opacity(), 0);
  EXPECT_EQ(s.tool_needto_use, 3);
  EXPECT_FALSE(s.dirty_face->is_visible());
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(s.water_drops[i]->scale_x(), 1) << i;
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{
                                "log intersects....", "log opacity decres....", "stop_effects",
                                "log water... drop....", "stop_effects", "effect cool.mp3",
                                "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(s.shower_fx->position(), (V{414.95f, -2000}));
  EXPECT_EQ(s.shower_icon->position(), (V{550.54f, 230.50f}));
  // The page slides one page left; water_drop_finish shrinks the drops from 2 s over 1 s.
  w.seconds(1.05);
  EXPECT_EQ(s.tool_panel->position(), (V{-768, 10}));
  EXPECT_TRUE(s.is_scheduled(&spa_screen_playarea::water_drop_finish));
  w.seconds(1.0);
  EXPECT_FALSE(s.is_scheduled(&spa_screen_playarea::water_drop_finish));
  EXPECT_GT(s.water_drops[3]->scale_x(), 0);
  w.seconds(1.0);
  EXPECT_EQ(s.water_drops[3]->scale_x(), 0);
}

TEST(FaceSpa, ShowerReleaseSoundsOnlyOnceItsCheckHolds) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(2);
  w.pick();
  w.events.clear();
  w.work(s.face_mask, {-80, 70}, 3);
  EXPECT_EQ(w.events.only({"effect", "stop"}),
            (std::vector<std::string>{"stop_effects", "effect shower.mp3 loop"}));
  w.events.clear();
  w.release();
  EXPECT_EQ(w.events.only({"effect", "stop"}), (std::vector<std::string>{"stop_effects"}));
  EXPECT_EQ(s.shower_in_hand->position(), (V{414.95f, -2000}));
  EXPECT_EQ(s.shower_hit->position(), (V{414.95f, -2000}));
  // The shower re-arms its loop at every pick-up.
  w.pick();
  w.events.clear();
  w.work(s.face_mask, {-80, 70}, 1);
  EXPECT_TRUE(w.events.has("effect shower.mp3 loop"));
}

TEST(FaceSpa, DarkCirclesFadeOneEyePerMoveAndTheRemoverStaysInHand) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(3);
  w.pick();
  EXPECT_EQ(s.eye_remover_hit->position(), s.eye_remover_in_hand->position() + V(-80, 70));
  w.work(s.left_eye_shadow, {-45, 40}, 103);
  EXPECT_EQ(s.left_eye_shadow->opacity(), 0);
  EXPECT_EQ(s.right_eye_shadow->opacity(), 255);
  w.events.clear();
  w.release();
  EXPECT_FALSE(w.events.has("stop_effects"));
  EXPECT_EQ(s.tool_using, 3) << "the release keeps the remover";
  EXPECT_EQ(s.eye_remover_icon->position(), (V{768 + 154, 192.55f}));
  EXPECT_EQ(s.eye_remover_hit->position(), (V{768 + 154, 192.55f}));
  // A drag that starts anywhere moves it again.
  w.down(700, 900);  // clear of the overlay's button
  w.frames(1);
  w.work(s.right_eye_shadow, {-45, 40}, 102);
  EXPECT_EQ(s.right_eye_shadow->opacity(), 51);
  EXPECT_EQ(s.tool_needto_use, 3);
  w.events.clear();
  w.work(s.right_eye_shadow, {-45, 40}, 1);
  EXPECT_EQ(s.tool_needto_use, 4);
  // Completion without stopping effects; the icon comes back 25 points lower.
  EXPECT_EQ(
      w.events.only({"effect", "stop"}),
      (std::vector<std::string>{"stop_effects", "effect ohwow.mp3", "effect Particle_sound.mp3"}));
  EXPECT_EQ(s.eye_remover_icon->position(), (V{768 + 154, 167.55f}));
  EXPECT_EQ(s.eye_remover_in_hand->position(), (V{154.38f, -2000}));
}

TEST(FaceSpa, TweezersRemoveEveryHairMetAndBurstOnEachHit) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(4);
  w.pick();
  EXPECT_EQ(s.tweezer_hit->position(), (V{665.54f, -2000})) << "not moved at pick-up";
  auto bursts = [&s] {
    int n = 0;
    for (const auto& c : s.children())
      if (auto* p = dynamic_cast<engine::ParticleSystem*>(c.get()))
        n += p->file() == "eyebrow.plist";
    return n;
  };
  // Over the first hair the marker also meets the second one.
  w.work(s.brow_hairs[1], {-50, 50}, 1);
  EXPECT_EQ(s.brow_hairs[1]->scale_x(), 0);
  EXPECT_EQ(s.brow_hairs[2]->scale_x(), 0);
  EXPECT_EQ(s.brow_hairs[3]->scale_x(), 1);
  EXPECT_EQ(bursts(), 2);
  ASSERT_NE(s.brow_effect, nullptr);
  EXPECT_EQ(s.brow_effect->position(), s.tweezer_hit->position());
  // A hair that is gone still counts as hit.
  w.work(s.brow_hairs[1], {-50, 50}, 1);
  EXPECT_EQ(bursts(), 4);
  for (int i = 3; i <= 5; ++i)
    w.work(s.brow_hairs[i], {-50, 50}, 1);
  EXPECT_EQ(s.tool_needto_use, 4);
  w.events.clear();
  w.work(s.brow_hairs[6], {-50, 50}, 1);
  EXPECT_EQ(s.tool_needto_use, 5);
  EXPECT_EQ(w.events.only({"effect", "stop"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3"}))
      << "no star burst after the tweezers";
  EXPECT_EQ(s.tweezer_icon->position(), (V{768 + 600, 177.55f}));
  EXPECT_EQ(s.tweezer_in_hand->position(), (V{660.54f, -2000}));
  w.settle();
  EXPECT_EQ(s.tool_panel->position(), (V{-1536, 10}));
}

TEST(FaceSpa, PimplesShrinkOnePerMoveAndTheGoalWaitsForTheNextDrag) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(5);
  w.pick();
  for (int i = 1; i <= 6; ++i)
    w.work(s.pimples[i], {-120, 30}, 1);
  w.seconds(1.05);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(s.pimples[i]->scale_x(), 0) << i;
  EXPECT_EQ(s.red_spots[1]->scale_x(), 1);
  // The goal holds now, but a release never completes a step.
  w.release();
  EXPECT_EQ(s.tool_needto_use, 5);
  EXPECT_EQ(s.pimple_remover_icon->position(), (V{1736, 177.55f}));
  w.pick();
  w.events.clear();
  w.drive.move_frame({600, 950});
  EXPECT_EQ(s.tool_needto_use, 6);
  EXPECT_TRUE(w.events.has("effect ohwow.mp3"));
}

TEST(FaceSpa, DotRemoverIsTouchedOnThePlateAndLeavesThePanelAlone) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(6);
  w.pick();
  EXPECT_EQ(s.tool_using, 6);
  EXPECT_EQ(s.dot_remover_icon->position(), (V{2000, 2000}));
  EXPECT_EQ(s.dot_plate_icon->position(), (V{2136, 192.55f}));
  w.release();
  EXPECT_EQ(s.dot_remover_icon->position(), (V{2139.64f, 222.48f}));
  w.play_to(7);
  w.settle();
  EXPECT_EQ(s.tool_panel->position(), (V{-2304, 10}));
}

TEST(FaceSpa, SecondMaskAndSecondWash) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(7);
  w.pick();
  w.events.clear();
  w.work(s.cream_mask, {}, 79);
  EXPECT_EQ(s.tool_needto_use, 7);
  EXPECT_EQ(w.events.count("log cream intersects...."), 79);
  EXPECT_TRUE(w.events.has("effect Cream_playing.mp3 loop"));
  w.work(s.cream_mask, {}, 1);
  EXPECT_EQ(s.tool_needto_use, 8);
  w.release();
  w.settle();

  // The wash: five passes of 2 per move; the 24th move ends it in its third pass.
  w.pick();
  w.work(s.cream_mask, {-80, 40}, 23);
  EXPECT_EQ(s.cream_mask->opacity(), 25);
  EXPECT_EQ(s.tool_needto_use, 8);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(s.water_drops[i]->scale_x(), 1) << i;
  w.events.clear();
  w.work(s.cream_mask, {-80, 40}, 1);
  EXPECT_EQ(s.tool_needto_use, 9);
  EXPECT_EQ(s.cream_mask->opacity(), 0);
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log water... drop....", "log intersects....",
                                      "log water... drop....", "log intersects....",
                                      "log water... drop....", "log intersects....",
                                      "log opacity decres....", "stop_effects", "effect cool.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(s.rinse_hit->position(), (V{414.95f, -2000}));
  EXPECT_EQ(s.rinse_icon->position(), (V{2699, 240.55f}));
  EXPECT_TRUE(s.is_scheduled(&spa_screen_playarea::water_drop_finish));
}

TEST(FaceSpa, CucumberSlicesMoveOnThroughTheirTimersOnly) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(9);
  w.pick();
  w.events.clear();
  w.work(s.left_slice_on_eye, {}, 1);
  EXPECT_TRUE(s.left_slice_on_eye->is_visible());
  EXPECT_EQ(s.left_slice_in_hand->position(), (V{2000, 2000}));
  EXPECT_EQ(s.left_slice_icon->position(), (V{2000, 2000})) << "a placed slice leaves the plate";
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(s.tool_needto_use, 9) << "until cucumber_method";
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"dispatch off"}));
  w.seconds(0.95);
  EXPECT_EQ(s.tool_needto_use, 9);
  w.seconds(0.1);
  EXPECT_EQ(s.tool_needto_use, 10);
  EXPECT_EQ(s.left_slice_icon->position(), (V{2000, 2000}));
  // The right slice's icon pulses until it is picked up, and never again.
  w.seconds(0.25);
  EXPECT_LT(s.right_slice_icon->scale_x(), 1);
  w.pick();
  EXPECT_EQ(s.right_slice_icon->running_action_count(), 0);
  w.release();
  EXPECT_EQ(s.tool_using, 10) << "a slice stays in hand after a release";
  EXPECT_EQ(s.right_slice_icon->position(), (V{2904, 200.42f}));
  w.down(700, 900);
  w.frames(1);
  w.work(s.right_slice_on_eye, {}, 1);
  EXPECT_TRUE(s.right_slice_on_eye->is_visible());
  w.events.clear();
  w.seconds(1.95);
  EXPECT_EQ(s.tool_needto_use, 10);
  w.seconds(0.1);
  EXPECT_EQ(s.tool_needto_use, 11);
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"dispatch on", "effect cool.mp3", "dispatch off"}));
  EXPECT_FALSE(s.left_slice_on_eye->is_visible());
  EXPECT_FALSE(s.right_slice_on_eye->is_visible());
  EXPECT_FALSE(s.right_slice_in_hand->is_visible());
  EXPECT_EQ(s.right_slice_icon->position(), (V{2904, -2000.42f}));
  w.seconds(0.7);
  EXPECT_FALSE(w.director->events().is_enabled());
  w.seconds(0.1);
  EXPECT_TRUE(w.director->events().is_enabled()) << "cucumber_method2 locks for 0.8 s";
  w.seconds(0.2);
  EXPECT_EQ(s.tool_panel->position(), (V{-3072, 10}));
}

// A finger lifted during the lock is dropped; the slice on the eye must stay there and off
// its plate whatever touches come before the timer moves the step on.
TEST(FaceSpa, APlacedSliceStaysPlaced) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(10);
  w.pick();
  w.work(s.right_slice_on_eye, {}, 1);
  ASSERT_TRUE(s.right_slice_on_eye->is_visible());
  w.up(700, 900);  // during the lock: dropped
  w.frames(1);
  w.seconds(1.05);
  ASSERT_TRUE(w.director->events().is_enabled());
  ASSERT_EQ(s.tool_needto_use, 10);
  w.events.clear();
  w.tap(700, 900);
  EXPECT_EQ(s.right_slice_icon->position(), (V{2000, 2000})) << "not back on the plate";
  // A drag over the eye places nothing again and locks nothing.
  w.down(700, 900);
  w.frames(1);
  w.work(s.right_slice_on_eye, {}, 2);
  w.drive.up();
  EXPECT_FALSE(w.events.has("dispatch off"));
  EXPECT_EQ(s.right_slice_in_hand->position(), (V{2000, 2000}));
  EXPECT_EQ(s.right_slice_icon->position(), (V{2000, 2000}));
  EXPECT_TRUE(s.right_slice_on_eye->is_visible());
  w.seconds(1);
  EXPECT_EQ(s.tool_needto_use, 11) << "cucumber_method2 moves on as before";
  EXPECT_EQ(s.right_slice_icon->position(), (V{2904, -2000.42f}));
}

TEST(FaceSpa, SteamerEndsSixSecondsAfterItsFirstMoveHoweverLongItMoves) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(11);
  w.pick();
  w.events.clear();
  w.work(s.face_mask, {}, 1);
  // The steam loop starts without stopping other effects.
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"effect steam_playing.mp3 loop"}));
  EXPECT_EQ(s.steam_fx->position(), s.steamer_in_hand->position() + V(0, 30));
  for (int i = 0; i < 5 * 60; ++i)
    w.drive.move_frame({300.0f + i % 50, 500});  // five seconds of moving
  w.events.clear();
  w.seconds(0.95);
  EXPECT_EQ(s.tool_needto_use, 11);
  w.work(s.face_mask, {}, 5);
  w.seconds(0.05);
  EXPECT_EQ(s.tool_needto_use, 12);
  EXPECT_EQ(s.tool_using, 500);
  EXPECT_EQ(w.events.only({"effect", "stop", "dispatch"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3"}))
      << "no burst and no lock";
  EXPECT_EQ(s.steamer_icon->position(), (V{3442, 230}));
  EXPECT_EQ(s.steamer_in_hand->position(), (V{190.95f, -2000}));
  EXPECT_EQ(s.steam_fx->position(), (V{170.95f, -2000}));
  // Over: no icon can be picked up and a release only writes the logs.
  w.release();
  w.drive.down_on(s.steamer_icon);
  w.frames(1);
  EXPECT_EQ(s.tool_using, 500);
  w.events.clear();
  w.release();
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log TOOL USING =500", "log tool_needto_use =12",
                                      "log x= 700.000000  y = 900.000000"}));
}

TEST(FaceSpa, SteamerReleaseKeepsItButStopsItsSound) {
  FaceSpa w;
  spa_screen_playarea& s = *w.s;
  w.play_to(11);
  w.pick();
  w.work(s.face_mask, {}, 2);
  w.events.clear();
  w.release();
  EXPECT_EQ(w.events.only({"stop"}), (std::vector<std::string>{"stop_effects"}));
  EXPECT_EQ(s.tool_using, 11);
  EXPECT_EQ(s.steamer_in_hand->position(), (V{190.95f, -2000}));
  // A drag from anywhere moves the kept steamer and starts its hum again, once.
  w.events.clear();
  w.down(700, 900);
  w.frames(1);
  w.work(s.face_mask, {}, 2);
  EXPECT_EQ(s.steam_fx->position(), s.steamer_in_hand->position() + V(0, 30));
  EXPECT_EQ(w.events.only({"effect steam"}),
            (std::vector<std::string>{"effect steam_playing.mp3 loop"}));
  w.release();
  // A drag from the icon re-arms the loop; the timer still runs from the first move.
  w.seconds(2);
  w.pick();
  w.events.clear();
  w.work(s.face_mask, {}, 1);
  EXPECT_TRUE(w.events.has("effect steam_playing.mp3 loop"));
  w.seconds(4.1);
  EXPECT_EQ(s.tool_needto_use, 12);
}

// Each step's goal is met on exactly the move its numbers give, and not one move earlier.
// The moves are finger spots; the working box follows the tool at the step's move offset.
TEST(FaceSpa, EachStepCompletesOnTheMoveItsRulesImplyAndNotOneEarlier) {
  using S = spa_screen_playarea;
  auto times = [](int n, V p) { return moves_to(n, p); };
  auto over_each = [](auto& sprites, V offset) {
    std::vector<Move> m;
    for (int i = 1; i <= 6; ++i)
      m.push_back({SpaDriver::finger_for(sprites[i], offset)});
    return m;
  };
  // The last of six shrinks for 1 s; the move after it finds the goal.
  auto after_the_last_shrink = [](std::vector<Move> m) {
    m.back().then_wait = 1.05;
    m.push_back({m.back().at});
    return m;
  };
  auto on = [](auto f) { return [f](FaceSpa& w) { return f(*w.s); }; };
  expect_completions<FaceSpa>({
      {1, "mask +3 a move: 0, 3, ..., 240, then 255 on the 80th",
       on([&](S& s) { return times(80, SpaDriver::finger_for(s.face_mask)); })},
      {2, "mask -3 a move from 255: 48 on the 69th, below the floor of 50", on([&](S& s) {
         return times(69, SpaDriver::finger_for(s.face_mask, {-80, 70}));
       })},
      {3, "each circle -2 a move from 255: below 51 on its 103rd, one eye a move", on([&](S& s) {
         std::vector<Move> m = times(103, SpaDriver::finger_for(s.left_eye_shadow, {-45, 40}));
         add_moves(m, times(103, SpaDriver::finger_for(s.right_eye_shadow, {-45, 40})));
         return m;
       })},
      {4, "one move a hair, the sixth hair last", on([&](S& s) {
         return over_each(s.brow_hairs, {-50, 50});
       })},
      {5, "one pimple a move; the move after the last 1 s shrink finds the goal", on([&](S& s) {
         return after_the_last_shrink(over_each(s.pimples, {-120, 30}));
       })},
      {6, "one red spot a move, the same way", on([&](S& s) {
         return after_the_last_shrink(over_each(s.red_spots, {-50, 20}));
       })},
      {7, "second mask +3 a move: 255 on the 80th",
       on([&](S& s) { return times(80, SpaDriver::finger_for(s.cream_mask)); })},
      {8, "second mask -10 a move (five passes of 2): 19 in the 24th move's third pass",
       on([&](S& s) {
         return times(24, SpaDriver::finger_for(s.cream_mask, {-80, 40}));
       })},
  });
}

// Every step's release branch: effects stopped or not, its icon put back, its objects parked,
// the tool cleared or kept in hand.
TEST(FaceSpa, ReleasesPutBackParkAndKeepOrClearTheToolAsEachStepSays) {
  using S = spa_screen_playarea;
  const V far{2000, 2000};
  expect_releases<FaceSpa>({
      {1,
       true,
       &S::applier_icon,
       {158.38f, 180},
       {{node_of(&S::applier_in_hand), {154.38f, -2000}},
        {node_of(&S::applier_hit), {154.38f, -2000}}},
       false},
      {2,
       true,
       &S::shower_icon,
       {550.54f, 230.50f},
       {{node_of(&S::shower_in_hand), {414.95f, -2000}},
        {node_of(&S::shower_hit), {414.95f, -2000}},
        {node_of(&S::shower_fx), {414.95f, -2000}}},
       false},
      {3,
       false,
       &S::eye_remover_icon,
       {768 + 154, 192.55f},
       {{node_of(&S::eye_remover_in_hand), {154.38f, -2000}},
        {node_of(&S::eye_remover_hit), {768 + 154, 192.55f}}},
       true},
      {4,
       true,
       &S::tweezer_icon,
       {768 + 600, 177.55f},
       {{node_of(&S::tweezer_in_hand), {660.54f, -2000}},
        {node_of(&S::tweezer_hit), {660.54f, -2000}}},
       false},
      {5,
       true,
       &S::pimple_remover_icon,
       {1736, 177.55f},
       {{node_of(&S::pimple_remover_in_hand), {665.54f, -2000}},
        {node_of(&S::pimple_remover_hit), {665.54f, -2000}}},
       false},
      // The plate is touched; the remover lying on it is what is parked and put back.
      {6,
       true,
       &S::dot_remover_icon,
       {2139.64f, 222.48f},
       {{node_of(&S::dot_remover_in_hand), {665.54f, -2000}},
        {node_of(&S::dot_remover_hit), {665.54f, -2000}}},
       false},
      {7,
       true,
       &S::cream_icon,
       {2458, 187.55f},
       {{node_of(&S::cream_in_hand), {154.38f, -2000}}, {node_of(&S::cream_hit), {154.38f, -2200}}},
       false},
      {8,
       true,
       &S::rinse_icon,
       {2699, 240.55f},
       {{node_of(&S::rinse_in_hand), {414.95f, -2000}},
        {node_of(&S::rinse_hit), {414.95f, -2000}},
        {node_of(&S::rinse_fx), {414.95f, -2000}}},
       false},
      {9,
       false,
       &S::left_slice_icon,
       {2854, 200.42f},
       {{node_of(&S::left_slice_in_hand), far}},
       true},
      {10,
       false,
       &S::right_slice_icon,
       {2904, 200.42f},
       {{node_of(&S::right_slice_in_hand), far}},
       true},
      {11,
       true,
       &S::steamer_icon,
       {3442, 230},
       {{node_of(&S::steamer_in_hand), {190.95f, -2000}},
        {node_of(&S::steam_fx), {170.95f, -2000}}},
       true},
  });
}

// A release whose check holds plays the step's sound, but never completes the step.
TEST(FaceSpa, ReleaseSoundPlaysWhenItsCheckHoldsAndTheStepStaysDue) {
  expect_release_sounds<FaceSpa>({
      {1,
       [](FaceSpa& w) {
         w.work(w.s->face_mask, {}, 3);
         w.s->face_mask->set_opacity(255);  // as if an action had taken it there
       },
       "ohwow.mp3"},
  });
}

TEST(FaceSpa, BackKeyLeadsToTheHubAndANewVisitStartsAtStepOne) {
  expect_fresh_visits<FaceSpa>(::Setting_Playarea, [](spa_screen_playarea& again) {
    EXPECT_EQ(again.face_mask->opacity(), 0);
  });
}

TEST(FaceSpa, PlaysAllElevenStepsFromTheHubToTheEnd) {
  FaceSpa w;
  w.director->replace_scene(level_screen::scene(*w.director));
  w.frames(1);
  w.tap(w.screen<level_screen>()->face_spa_tile);
  w.seconds(1.05);
  ASSERT_EQ(w.scene_name(), "spa_screen_playarea");
  w.s = w.screen<spa_screen_playarea>();
  w.events.clear();
  w.play_to(12);
  spa_screen_playarea& s = *w.s;
  EXPECT_EQ(s.tool_needto_use, 12);
  EXPECT_EQ(s.face_mask->opacity(), 0);
  EXPECT_EQ(s.cream_mask->opacity(), 0);
  EXPECT_EQ(s.left_eye_shadow->opacity(), 0);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(s.brow_hairs[i]->scale_x(), 0) << i;
    EXPECT_EQ(s.pimples[i]->scale_x(), 0) << i;
    EXPECT_EQ(s.red_spots[i]->scale_x(), 0) << i;
  }
  // Completion sounds in step order; seven star bursts (not after the tweezers, the
  // slices or the steamer); the face spa never opens its overlay.
  std::vector<std::string> done;
  for (const std::string& l : w.events.only({"effect ohwow", "effect cool"}))
    done.push_back(l.substr(7));
  EXPECT_EQ(done, (std::vector<std::string>{"ohwow.mp3", "cool.mp3", "ohwow.mp3", "ohwow.mp3",
                                            "ohwow.mp3", "ohwow.mp3", "ohwow.mp3", "cool.mp3",
                                            "cool.mp3", "ohwow.mp3"}));
  EXPECT_EQ(w.events.count("effect Particle_sound.mp3"), 7);
  EXPECT_FALSE(s.overlay->is_open);
  EXPECT_FALSE(w.events.has("effect tap_sound.mp3"));
}

}  // namespace
}  // namespace salon::testing

namespace salon::testing {
namespace {

// However the spa is left with a tool's loop sounding, the loop ends with the spa; left with
// no loop sounding, leaving stops nothing.
TEST(FaceSpa, LeavingMidDragStopsTheToolsLoop) {
  struct Way {
    const char* name;
    std::function<void(FaceSpa&)> leave;
  };
  const Way ways[] = {
      {"back key", [](FaceSpa& w) { w.back(); }},
      {"overlay's hub button",
       [](FaceSpa& w) {
         w.s->overlay->panel_clicked(w.s->overlay->hub_item);
         w.seconds(0.6);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    FaceSpa w;
    w.play_to(2);
    w.pick();
    w.work(w.s->face_mask, {-80, 70}, 3);
    ASSERT_TRUE(w.events.has("effect shower.mp3 loop"));
    w.events.clear();
    way.leave(w);
    EXPECT_EQ(w.scene_name(), "level_screen");
    EXPECT_EQ(w.events.only({"stop"}), std::vector<std::string>{"stop_effects"});
  }
  // The shower's release stopped its loop already: the back key stops nothing more.
  FaceSpa w;
  w.play_to(2);
  w.pick();
  w.work(w.s->face_mask, {-80, 70}, 3);
  w.release();
  w.events.clear();
  w.back();
  EXPECT_EQ(w.scene_name(), "level_screen");
  EXPECT_FALSE(w.events.has("stop_effects"));
}

}  // namespace
}  // namespace salon::testing
