// The hair spa played through its five steps with world-space touches on a stepped clock:
// the shampoo's pour and second drag, the scrub's blob and foam, the shower's rinse and dust,
// the towel, the dryer's timer and the overlay it opens, the releases, locks and loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/hub/Setting_Playarea.h"
#include "screens/spa/Hair_Spa_Screen_Playarea.h"
#include "spa_tables.h"
#include "spa_world.h"
#include "state/shared_state.h"

namespace salon::testing {
namespace {

using Hair = Hair_Spa_Screen_Playarea;
using engine::Vec2;

struct HairWorld : SpaWorld<Hair> {
  // Waits out the lock (and any page slide) after a completion.
  void settle() { seconds(1.1); }

  // The bottle's hit marker sits (+100, +50) from the bottle: this puts it on the target.
  static constexpr Vec2 kPour{258, 850};

  void pour_shampoo() {
    press(s->shampoo_icon);
    move(kPour);
    release(kPour);
    seconds(0.6);
  }
  void finish_shampoo() {
    pour_shampoo();
    press(s->shampoo_icon);
    move(kPour);
    release(kPour);
    settle();
  }
  void spread_foam() {
    press(s->scrub_icon);
    for (int i = 1; i <= 30; ++i)
      move(s->soap_mask[i]->position());
  }
  void finish_scrub() {
    spread_foam();
    seconds(1.1);
    move({384, 600});
    release({384, 600});
    settle();
  }
  // The shower's hit marker sits (-80, +70) from the shower.
  static Vec2 shower_over(Vec2 target) { return {target.x + 80, target.y - 70}; }
  void rinse_all() {
    press(s->shower_icon);
    for (int i = 1; i <= 30; ++i)
      move(shower_over(s->soap_mask[i]->position()));
  }
  void finish_shower() {
    rinse_all();
    seconds(0.6);
    move({384, 600});
    release({384, 600});
    settle();
  }
  void dry_all() {
    press(s->towel_icon);
    for (int i = 1; i <= 25; ++i)
      move(s->water_drops[i]->position());
  }
  void finish_towel() {
    dry_all();
    seconds(0.6);
    move({384, 600});
    release({384, 600});
    settle();
  }
  void reach_dryer() {
    finish_shampoo();
    finish_scrub();
    finish_shower();
    finish_towel();
  }
  // Plays every step before `step` to its end.
  void reach(int step) {
    if (step > 1) finish_shampoo();
    if (step > 2) finish_scrub();
    if (step > 3) finish_shower();
    if (step > 4) finish_towel();
  }
  // Where a move of any tool meets nothing.
  static constexpr Vec2 kIdle{384, 150};
  int all_at(const std::array<engine::Sprite*, 31>& arr, float scale) const {
    int n = 0;
    for (int i = 1; i <= 30; ++i)
      n += arr[i]->scale_x() == scale;
    return n;
  }
};

TEST(HairSpa, StartsAtStepOneWithItsOverlayAndPanel) {
  HairWorld w;
  ASSERT_NE(w.s, nullptr);
  EXPECT_EQ(w.s->tool_needto_use, 1);
  EXPECT_EQ(w.s->loop_sound_state, 1);
  EXPECT_EQ(w.s->touch_lock_delay, 1.0f);
  ASSERT_NE(Setting_Playareahair, nullptr);
  EXPECT_EQ(Setting_Playareahair->parent(), w.s);
  EXPECT_EQ(Setting_Playareahair->z_order(), 5);
  EXPECT_EQ(w.s->tool_panel->z_order(), 100);
  EXPECT_EQ(w.s->tool_panel->position(), (Vec2{0, 10}));
  // Icons on their pages, panel-local.
  EXPECT_EQ(w.s->shampoo_icon->position(), (Vec2{158.38f, 230}));
  EXPECT_EQ(w.s->shower_icon->position(), (Vec2{768 + 175, 230.50f}));
  EXPECT_EQ(w.s->dryer_icon->position(), (Vec2{1920, 230.50f}));
  // The arrays first stood at (2000, 2000) and then went to their spots, unscaled.
  EXPECT_EQ(w.s->soap_mask[30]->position(), (Vec2{648.57f, 637.79f}));
  EXPECT_EQ(w.s->soap_mask[1]->scale_x(), 0);
  EXPECT_EQ(w.s->water_drops[25]->position(), (Vec2{594.65f, 787.55f}));
  EXPECT_EQ(w.s->shampoo_in_hand->rotation(), 30);
  EXPECT_FALSE(w.s->shampoo_target->is_visible());
  EXPECT_EQ(w.s->shower_hit->scale_x(), 0.8f);
  EXPECT_TRUE(w.director->events().is_enabled());
}

TEST(HairSpa, PourEndsTheDragAndTheNextDragOnTheTargetCompletes) {
  HairWorld w;
  w.press(w.s->shampoo_icon);
  EXPECT_EQ(w.s->tool_using, 1);
  EXPECT_EQ(w.s->shampoo_hit->position(), (Vec2{158.38f + 100, 230 + 50}));
  EXPECT_EQ(w.s->shampoo_icon->position(), (Vec2{2000, 2000}));
  w.move({300, 400});  // not on the target: only follows the finger
  EXPECT_EQ(w.s->tool_using, 1);
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{300, 400}));
  w.events.clear();
  w.move(HairWorld::kPour);
  // The pour: the drag does nothing more, the bottle tilts at the blob and the blob grows.
  EXPECT_EQ(w.s->tool_using, 500);
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{300, 920}));
  EXPECT_TRUE(w.events.has("log intersects...."));
  w.move({100, 100});
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{300, 920}));
  // A release at once: no sound, nothing completes, but the blob goes on growing.
  w.events.clear();
  w.release({100, 100});
  EXPECT_FALSE(w.events.has("effect ohwow.mp3"));
  EXPECT_EQ(w.s->tool_needto_use, 1);
  EXPECT_EQ(w.s->tool_using, 500);
  EXPECT_EQ(w.s->shampoo_icon->position(), (Vec2{158.38f, 230}));
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{154.38f, -2000}));
  EXPECT_EQ(w.s->shampoo_hit->position(), (Vec2{254.38f, -1950}));
  w.seconds(0.6);
  EXPECT_EQ(w.s->shampoo_on_hand->scale_x(), 1);
  EXPECT_EQ(w.s->shampoo_in_hand->rotation(), 60);

  // The second drag: a move off the target does not complete; the first on it does.
  w.press(w.s->shampoo_icon);
  w.move({300, 400});
  EXPECT_EQ(w.s->tool_needto_use, 1);
  w.events.clear();
  w.move(HairWorld::kPour);
  EXPECT_EQ(w.s->tool_needto_use, 2);
  EXPECT_EQ(w.s->tool_using, 501);
  EXPECT_FALSE(w.events.has("log intersects....")) << "a full blob does not grow again";
  EXPECT_EQ(w.events.only({"effect", "stop_effects", "dispatch"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{154.38f, -2000}));
  EXPECT_EQ(w.s->shampoo_hit->position(), (Vec2{154.38f, -2000}));
  EXPECT_EQ(w.s->shampoo_icon->position(), (Vec2{158.38f, 230}));
  ASSERT_NE(w.s->completion_effect, nullptr);
  EXPECT_EQ(w.s->completion_effect->position(), (Vec2{384, 512}));
}

TEST(HairSpa, ReleaseLateAfterThePourSoundsWithoutCompleting) {
  HairWorld w;
  w.press(w.s->shampoo_icon);
  w.move(HairWorld::kPour);
  w.seconds(0.6);
  w.events.clear();
  w.release(HairWorld::kPour);
  EXPECT_EQ(w.events.only({"effect", "stop_effects"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3"}));
  EXPECT_EQ(w.s->tool_needto_use, 1);
  EXPECT_TRUE(w.events.has("log TOOL USING =500"));
  EXPECT_TRUE(w.events.has("log tool_needto_use =1"));
}

TEST(HairSpa, ScrubShrinksTheBlobUnderItsMarkerAndGrowsFoamUnderItsOwnBox) {
  HairWorld w;
  w.finish_shampoo();
  w.press(w.s->scrub_icon);
  EXPECT_EQ(w.s->scrub_hit->position(), w.s->scrub_in_hand->position());
  // Over the blob, clear of every foam patch's point.
  w.move(w.s->shampoo_on_hand->position());
  EXPECT_EQ(w.s->scrub_hit->position(), w.s->scrub_in_hand->position());
  w.seconds(1.1);
  EXPECT_EQ(w.s->shampoo_on_hand->scale_x(), 0);
  w.move(w.s->soap_mask[6]->position());
  w.seconds(1.1);
  EXPECT_EQ(w.s->soap_mask[6]->scale_x(), 1);
  EXPECT_EQ(w.s->tool_needto_use, 2);
}

TEST(HairSpa, ScrubCompletesOnTheFirstMoveAfterTheLastPatchIsFullAndTurnsThePage) {
  HairWorld w;
  w.finish_shampoo();
  w.spread_foam();
  w.move({384, 600});
  EXPECT_EQ(w.s->tool_needto_use, 2) << "the last patches are still growing";
  w.seconds(1.1);
  EXPECT_EQ(w.all_at(w.s->soap_mask, 1), 30);
  w.events.clear();
  w.move({384, 600});
  EXPECT_EQ(w.s->tool_needto_use, 3);
  EXPECT_EQ(w.s->tool_using, 500);
  EXPECT_EQ(w.events.only({"effect", "stop_effects", "dispatch"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(w.s->scrub_in_hand->position(), (Vec2{154.38f, -2000}));
  EXPECT_EQ(w.s->scrub_icon->position(), (Vec2{550, 200}));
  w.seconds(1.1);
  EXPECT_EQ(w.s->tool_panel->position(), (Vec2{-768, 10}));
}

TEST(HairSpa, ShowerRinsesFoamIntoDropsButPatchesPastTwentyFiveLeaveNone) {
  HairWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.events.clear();
  w.press(w.s->shower_icon);
  EXPECT_EQ(w.s->loop_sound_state, 1);
  // The loop starts on the first move, before the dust is touched.
  // Patch 29 lies clear of every other patch.
  w.move(HairWorld::shower_over(w.s->soap_mask[29]->position()));
  EXPECT_EQ(w.s->loop_sound_state, 2);
  std::vector<std::string> first = w.events.only({"effect", "stop_effects", "log intersects"});
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[1], "stop_effects");
  EXPECT_EQ(first[2], "effect shower.mp3 loop");
  EXPECT_EQ(first[3], "log intersects....");
  EXPECT_EQ(w.s->shower_hit->position(), w.s->shower_in_hand->position() + Vec2(-80, 70));
  EXPECT_EQ(w.s->shower_fx->position(), w.s->shower_in_hand->position() + Vec2(-20, 50));
  w.seconds(0.6);
  EXPECT_EQ(w.s->soap_mask[29]->scale_x(), 0);
  EXPECT_EQ(w.all_at(w.s->soap_mask, 0), 1);
  for (int i = 1; i <= 25; ++i)
    EXPECT_EQ(w.s->water_drops[i]->scale_x(), 0) << i;
  w.move(HairWorld::shower_over(w.s->soap_mask[25]->position()));
  w.seconds(0.6);
  EXPECT_EQ(w.s->water_drops[25]->scale_x(), 1);
}

TEST(HairSpa, DustHidesOnTheThirtySixthRinseAndNeedNotBeGoneForTheShowerToComplete) {
  HairWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.press(w.s->shower_icon);
  // Over the dust but off every foam patch.
  const Vec2 dust_only{384 + 80, 420 - 70};
  for (int i = 0; i < 35; ++i)
    w.move(dust_only);
  EXPECT_EQ(w.s->hair_dust->opacity(), 150);
  EXPECT_TRUE(w.s->hair_dust->is_visible());
  w.events.clear();
  w.move(dust_only);
  EXPECT_EQ(w.s->hair_dust->opacity(), 0);
  EXPECT_FALSE(w.s->hair_dust->is_visible());
  EXPECT_EQ(w.events.only({"log opacity", "stop_effects"}),
            (std::vector<std::string>{"log opacity decres....", "stop_effects"}));
  w.release(dust_only);

  // A fresh screen: rinse the foam with only a little dust washed off.
  HairWorld v;
  v.finish_shampoo();
  v.finish_scrub();
  v.rinse_all();
  v.seconds(0.6);
  v.events.clear();
  v.move({700, 300});
  EXPECT_EQ(v.s->tool_needto_use, 4);
  EXPECT_TRUE(v.s->hair_dust->is_visible());
  const uint8_t left = v.s->hair_dust->opacity();
  EXPECT_GT(left, 0);
  EXPECT_EQ(v.events.only({"log water", "effect", "dispatch"}),
            (std::vector<std::string>{"log water... drop....", "effect cool.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(v.s->shower_fx->position(), (Vec2{2000, -2000}));
  EXPECT_EQ(v.s->shower_hit->position(), (Vec2{414.95f, -2000}));
  v.seconds(1.2);
  EXPECT_EQ(v.s->tool_panel->position(), (Vec2{-768, 10})) << "no page after the shower";
  EXPECT_EQ(v.s->hair_dust->opacity(), left);
}

TEST(HairSpa, TowelDriesTheDropsKeepsItsLoopToTheDragAndTurnsThePage) {
  HairWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.finish_shower();
  w.events.clear();
  w.press(w.s->towel_icon);
  EXPECT_EQ(w.s->loop_sound_state, 1);
  w.move(w.s->water_drops[1]->position());
  EXPECT_EQ(w.events.only({"effect", "stop_effects"}),
            (std::vector<std::string>{"effect click.mp3", "stop_effects",
                                      "effect towel_playing.mp3 loop"}));
  w.events.clear();
  w.release(w.s->water_drops[1]->position());
  EXPECT_EQ(w.events.only({"stop_effects"}), (std::vector<std::string>{"stop_effects"}))
      << "the towel's loop ends with its drag";
  EXPECT_EQ(w.s->towel_in_hand->position(), (Vec2{414.95f, -2000}));
  EXPECT_EQ(w.s->tool_using, 500);

  w.dry_all();
  w.seconds(0.6);
  w.move({384, 600});
  EXPECT_EQ(w.s->tool_needto_use, 5);
  w.seconds(1.2);
  EXPECT_EQ(w.s->tool_panel->position(), (Vec2{-1536, 10}));
}

// The steps whose goal a running action reaches: the step completes on the first move after
// the last action ends (the frames of its duration after the last hit) and not on the one
// before. The finger stays down throughout; the probing moves meet nothing.
TEST(HairSpa, EachStepCompletesOnTheFirstMoveAfterItsGoalHoldsAndNotOneEarlier) {
  auto over = [](std::array<engine::Sprite*, 31> Hair::*a, int n, Vec2 (*spot)(Vec2)) {
    return [a, n, spot](HairWorld& w) {
      std::vector<Move> m;
      for (int i = 1; i <= n; ++i)
        m.push_back({spot(((*w.s).*a)[i]->position())});
      return m;
    };
  };
  auto then_idle = [](std::function<std::vector<Move>(HairWorld&)> hits, int frames) {
    return [hits, frames](HairWorld& w) {
      std::vector<Move> m = hits(w);
      add_moves(m, moves_to(frames, HairWorld::kIdle));
      return m;
    };
  };
  auto same = [](Vec2 p) { return p; };
  expect_completions<HairWorld>({
      {2, "scrub: every patch grows over 1 s", then_idle(over(&Hair::soap_mask, 30, same), 60)},
      {3, "shower: every patch shrinks over 0.5 s",
       then_idle(over(&Hair::soap_mask, 30, &HairWorld::shower_over), 30)},
      {4, "towel: every drop shrinks over 0.5 s",
       then_idle(
           [](HairWorld& w) {
             std::vector<Move> m;
             for (int i = 1; i <= 25; ++i)
               m.push_back({w.s->water_drops[i]->position()});
             return m;
           },
           30)},
  });
}

TEST(HairSpa, EachReleasePutsTheToolBackAndKeepsOrClearsItAsItsRowSays) {
  const Vec2 shampoo_park{154.38f, -2000};
  const Vec2 shower_park{414.95f, -2000};
  expect_releases<HairWorld>({
      {1,
       true,
       &Hair::shampoo_icon,
       {158.38f, 230},
       {{node_of(&Hair::shampoo_in_hand), shampoo_park},
        {node_of(&Hair::shampoo_hit), {254.38f, -1950}}},
       false},
      {2,
       true,
       &Hair::scrub_icon,
       {550, 200},
       {{node_of(&Hair::scrub_in_hand), shampoo_park}, {node_of(&Hair::scrub_hit), shampoo_park}},
       false},
      {3,
       true,
       &Hair::shower_icon,
       {768 + 175, 230.50f},
       {{node_of(&Hair::shower_in_hand), shower_park},
        {node_of(&Hair::shower_hit), shower_park},
        {node_of(&Hair::shower_fx), shower_park}},
       false},
      // The towel's release stops the effects too: its loop ends with its drag.
      {4,
       true,
       &Hair::towel_icon,
       {768 + 550.54f, 200},
       {{node_of(&Hair::towel_in_hand), shower_park}},
       false},
      {5,
       true,
       &Hair::dryer_icon,
       {1920, 230.50f},
       {{node_of(&Hair::dryer_in_hand), {190.95f, -2000}},
        {node_of(&Hair::dryer_fx), {170.95f, -2000}}},
       true},
  });
}

TEST(HairSpa, AReleaseSoundsOnceItsStepsGoalHolds) {
  expect_release_sounds<HairWorld>({
      {2,
       [](HairWorld& w) {
         for (int i = 1; i <= 30; ++i)
           w.move(w.s->soap_mask[i]->position());
         w.seconds(1.1);
         ASSERT_EQ(w.all_at(w.s->soap_mask, 1), 30);
       },
       "ohwow.mp3"},
  });
}

TEST(HairSpa, DryerEndsSixSecondsAfterItsFirstMoveAndOpensTheOverlay) {
  HairWorld w;
  w.reach_dryer();
  w.events.clear();
  w.press(w.s->dryer_icon);
  EXPECT_EQ(w.s->dryer_in_hand->position(), (Vec2{1920, 230.50f}));
  const Vec2 fx_before = w.s->dryer_fx->position();
  EXPECT_EQ(fx_before, (Vec2{550, -1000})) << "the warm air is not moved at pick-up";
  const double first_move = w.clock;
  w.move({384, 700});
  EXPECT_EQ(w.s->dryer_fx->position(), (Vec2{284, 720}));
  // Its loop comes without stopping other effects.
  EXPECT_EQ(w.events.only({"effect", "stop_effects"}),
            (std::vector<std::string>{"effect click.mp3", "effect steam_playing.mp3 loop"}));
  // A release keeps it in hand and stops its hum; a drag starting anywhere moves it again,
  // humming from its first move.
  w.events.clear();
  w.release({384, 700});
  EXPECT_EQ(w.events.only({"effect", "stop_effects"}), (std::vector<std::string>{"stop_effects"}));
  EXPECT_EQ(w.s->tool_using, 5);
  EXPECT_EQ(w.s->dryer_in_hand->position(), (Vec2{190.95f, -2000}));
  EXPECT_EQ(w.s->dryer_fx->position(), (Vec2{170.95f, -2000}));
  w.down(500, 600);
  w.frames(1);
  // Moving on past six seconds does not put the end off.
  while (w.clock < first_move + 5.9) {
    w.move({500, 600});
    EXPECT_EQ(w.s->tool_needto_use, 5);
  }
  EXPECT_EQ(w.s->dryer_in_hand->position(), (Vec2{500, 600}));
  EXPECT_EQ(w.events.count("effect steam_playing.mp3 loop"), 1);
  w.seconds(0.2);
  EXPECT_EQ(w.s->tool_needto_use, 6);
  EXPECT_EQ(w.s->tool_using, 500);
  EXPECT_NEAR(w.events.time_of("effect ohwow.mp3") - first_move, 6.0, 1.5 / 60);
  EXPECT_EQ(w.s->dryer_icon->position(), (Vec2{1920, 230.50f}));
  EXPECT_EQ(w.s->dryer_in_hand->position(), (Vec2{190.95f, -2000}));
  EXPECT_TRUE(Setting_Playareahair->is_open);
  EXPECT_TRUE(w.events.has("effect tap_sound.mp3"));
  // After the end a release only logs; a move does nothing.
  w.events.clear();
  w.move({300, 300});
  w.release({300, 300});
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log TOOL USING =500", "log tool_needto_use =6",
                                      "log x= 300.000000  y = 300.000000"}));
}

TEST(HairSpa, BackKeyLeadsToTheHubAndANewVisitStartsAtStepOne) {
  expect_fresh_visits<HairWorld>(
      Setting_Playareahair, [](Hair& again) { EXPECT_EQ(again.shampoo_on_hand->scale_x(), 0); });
}

}  // namespace
}  // namespace salon::testing
