// The nail spa played through its six steps with world-space touches on a stepped clock:
// the two-handed pour, the scrub, the shower that washes the hands before its loop starts,
// the towel, the dust remover (the right hand's fourth finger under the tool's own box) and
// the clipper with their sparkle timers, and the overlay opened by the last nail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/hub/Setting_Playarea.h"
#include "screens/spa/Nail_Spa_Playarea.h"
#include "spa_tables.h"
#include "spa_world.h"
#include "state/shared_state.h"

namespace salon::testing {
namespace {

using Nail = Nail_Spa_Playarea;
using engine::Vec2;

struct NailWorld : SpaWorld<Nail> {
  void settle() { seconds(1.1); }

  // The bottle's hit marker sits (+100, +50) from the bottle.
  static constexpr Vec2 kLeftPour{219.27f - 100, 478.06f - 50};
  static constexpr Vec2 kRightPour{544.74f - 100, 491.03f - 50};
  // The shower's hit marker sits (-80, +70) from the shower.
  static Vec2 shower_over(Vec2 t) { return {t.x + 80, t.y - 70}; }
  // The dust remover's, (-100, 0); the clipper's, (-20, -100).
  static Vec2 buffer_over(Vec2 t) { return {t.x + 100, t.y}; }
  static Vec2 cutter_over(Vec2 t) { return {t.x + 20, t.y + 100}; }
  // The finger spot that buffs dust i alone: under the marker, but for the right hand's
  // fourth finger, which the tool's own box buffs.
  Vec2 buff_spot_for(int i) const {
    const Vec2 d = s->nail_dusts[i]->position();
    return i == 9 ? d : buffer_over(d);
  }
  // Each nail's sparkle comes 0.1 s after its hit and takes input away for a second.
  void buff(int i) {
    move(buff_spot_for(i));
    seconds(1.2);
  }
  void clip(int i) {
    move(cutter_over(s->cut_nails[i]->position()));
    seconds(1.2);
  }

  void finish_shampoo() {
    press(s->shampoo_icon);
    move(kLeftPour);
    move(kRightPour);
    seconds(0.6);
    move(kRightPour);
    release(kRightPour);
    settle();
  }
  void finish_scrub() {
    spread_foam();
    seconds(1.1);
    move({384, 600});
    release({384, 600});
    settle();
  }
  void rinse_first_25() {
    press(s->shower_icon);
    for (int i = 1; i <= 25; ++i)
      move(shower_over(s->soap_mask[i]->position()));
  }
  void finish_shower() {
    rinse_first_25();
    seconds(0.6);
    move({700, 950});
    release({700, 950});
    settle();
  }
  void finish_towel() {
    dry_all();
    seconds(0.6);
    move({384, 950});
    release({384, 950});
    settle();
  }
  void reach_buffer() {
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
    if (step > 5) finish_buffer();
  }
  void spread_foam() {
    press(s->scrub_icon);
    for (int i = 1; i <= 40; ++i)
      move(s->soap_mask[i]->position());
  }
  void dry_all() {
    press(s->towel_icon);
    for (int i = 1; i <= 25; ++i)
      move(s->water_drops[i]->position());
  }
  // Where a move of any tool meets nothing.
  static constexpr Vec2 kIdle{384, 150};
  void finish_buffer() {
    press(s->buffer_icon);
    for (int i = 1; i <= 10; ++i)
      buff(i);
    move({384, 950});
    release({384, 950});
    settle();
  }
  int scaled(int first, int last, float scale) const {
    int n = 0;
    for (int i = first; i <= last; ++i)
      n += s->soap_mask[i]->scale_x() == scale;
    return n;
  }
};

TEST(NailSpa, StartsAtStepOneWithItsHandsNailsAndPanelAboveThem) {
  NailWorld w;
  ASSERT_NE(w.s, nullptr);
  EXPECT_EQ(w.s->tool_needto_use, 1);
  EXPECT_EQ(w.s->tool_panel->z_order(), 501);
  ASSERT_NE(Setting_Playareanail, nullptr);
  EXPECT_EQ(Setting_Playareanail->parent(), w.s);
  EXPECT_EQ(Setting_Playareanail->z_order(), 5);
  // Each finger's clipped nail, uncut nail and dust share one spot, drawn in that order.
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.s->cut_nails[i]->position(), w.s->nails[i]->position());
    EXPECT_EQ(w.s->nail_dusts[i]->position(), w.s->nails[i]->position());
    EXPECT_EQ(w.s->nails[i]->z_order(), 500);
  }
  EXPECT_EQ(w.s->nails[9]->position(), (Vec2{706.47f, 748.61f}));
  const auto& kids = w.s->children();
  auto at = [&kids](const engine::Node* n) {
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i].get() == n) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at(w.s->cut_nails[5]), at(w.s->nails[1]));
  EXPECT_LT(at(w.s->nails[5]), at(w.s->cut_nails[6]));
  EXPECT_LT(at(w.s->nails[10]), at(w.s->nail_dusts[1]));
  EXPECT_EQ(w.s->soap_mask[40]->position(), (Vec2{545.73f, 759.59f}));
  EXPECT_EQ(w.s->towel_in_hand->z_order(), 501);
  EXPECT_EQ(w.s->cutter_icon->position(), (Vec2{2086, 200.50f}));
}

// The steps whose goal a running action reaches: the step completes on the first move after
// the last action ends (the frames of its duration after the last hit) and not on the one
// before. The dust remover's last hit brings its sparkle 0.1 s later and a second without
// input: the dust is gone during it and the first move after it completes.
TEST(NailSpa, EachStepCompletesOnTheFirstMoveAfterItsGoalHoldsAndNotOneEarlier) {
  using Spots = std::vector<Move> (*)(NailWorld&);
  auto then_idle = [](Spots hits, int frames) {
    return [hits, frames](NailWorld& w) {
      std::vector<Move> m = hits(w);
      add_moves(m, moves_to(frames, NailWorld::kIdle));
      return m;
    };
  };
  const Spots foam = [](NailWorld& w) {
    std::vector<Move> m;
    for (int i = 1; i <= 40; ++i)
      m.push_back({w.s->soap_mask[i]->position()});
    return m;
  };
  const Spots rinse = [](NailWorld& w) {
    std::vector<Move> m;
    for (int i = 1; i <= 25; ++i)
      m.push_back({NailWorld::shower_over(w.s->soap_mask[i]->position())});
    return m;
  };
  const Spots dry = [](NailWorld& w) {
    std::vector<Move> m;
    for (int i = 1; i <= 25; ++i)
      m.push_back({w.s->water_drops[i]->position()});
    return m;
  };
  // Every dust but the last buffed and its second waited out, then the last one hit.
  const Spots buff = [](NailWorld& w) {
    std::vector<Move> m;
    for (int i = 1; i <= 9; ++i)
      m.push_back({w.buff_spot_for(i), 1.2});
    m.push_back({w.buff_spot_for(10)});
    return m;
  };
  expect_completions<NailWorld>({
      {2, "scrub: every patch grows over 1 s", then_idle(foam, 60)},
      {3, "shower: every drop grows over 0.5 s", then_idle(rinse, 30)},
      {4, "towel: every drop shrinks over 0.5 s", then_idle(dry, 30)},
      {5, "dust remover: the lock ends 1.1 s after the last hit", then_idle(buff, 66), false},
  });
}

TEST(NailSpa, EachReleasePutsTheToolBackAndKeepsOrClearsItAsItsRowSays) {
  const Vec2 shampoo_park{154.38f, -2000};
  const Vec2 shower_park{414.95f, -2000};
  const Vec2 kept_park{190.95f, -2000};
  expect_releases<NailWorld>({
      {1,
       true,
       &Nail::shampoo_icon,
       {158.38f, 230},
       {{node_of(&Nail::shampoo_in_hand), shampoo_park},
        {node_of(&Nail::shampoo_hit), {254.38f, -1950}}},
       false},
      {2,
       true,
       &Nail::scrub_icon,
       {550, 200},
       {{node_of(&Nail::scrub_in_hand), shampoo_park}, {node_of(&Nail::scrub_hit), shampoo_park}},
       false},
      {3,
       true,
       &Nail::shower_icon,
       {768 + 175, 230.50f},
       {{node_of(&Nail::shower_in_hand), shower_park},
        {node_of(&Nail::shower_hit), shower_park},
        {node_of(&Nail::shower_fx), {2000, -2000}}},
       false},
      // The towel's release stops the effects too: its loop ends with its drag.
      {4,
       true,
       &Nail::towel_icon,
       {768 + 550.54f, 200},
       {{node_of(&Nail::towel_in_hand), shower_park}},
       false},
      {5,
       true,
       &Nail::buffer_icon,
       {1786, 200.50f},
       {{node_of(&Nail::buffer_in_hand), kept_park}, {node_of(&Nail::buffer_hit), kept_park}},
       true},
      {6,
       true,
       &Nail::cutter_icon,
       {2086, 200.50f},
       {{node_of(&Nail::cutter_in_hand), kept_park}, {node_of(&Nail::cutter_hit), kept_park}},
       true},
  });
}

TEST(NailSpa, AReleaseSoundsOnceItsStepsGoalHolds) {
  expect_release_sounds<NailWorld>({
      {4,
       [](NailWorld& w) {
         for (int i = 1; i <= 25; ++i)
           w.move(w.s->water_drops[i]->position());
         w.seconds(0.6);
       },
       "cool.mp3"},
  });
}

TEST(NailSpa, PouringOnlyOnTheLeftNeverCompletes) {
  NailWorld w;
  w.press(w.s->shampoo_icon);
  w.events.clear();
  w.move(NailWorld::kLeftPour);
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{165, 470}));
  EXPECT_EQ(w.s->tool_using, 1) << "the bottle stays in hand";
  EXPECT_EQ(w.events.count("log intersects...."), 1);
  w.seconds(0.6);
  EXPECT_EQ(w.s->left_shampoo_on_hand->scale_x(), 1);
  EXPECT_EQ(w.s->shampoo_in_hand->rotation(), 60);
  for (int i = 0; i < 5; ++i)
    w.move(NailWorld::kLeftPour);
  EXPECT_EQ(w.s->tool_needto_use, 1);
  w.events.clear();
  w.release(NailWorld::kLeftPour);
  EXPECT_FALSE(w.events.has("effect ohwow.mp3"));
  EXPECT_EQ(w.s->shampoo_hit->position(), w.s->shampoo_in_hand->position() + Vec2(100, 50));
}

TEST(NailSpa, ShampooCompletesOnlyOverTheRightTargetOnceBothBlobsAreFull) {
  NailWorld w;
  w.press(w.s->shampoo_icon);
  w.move(NailWorld::kRightPour);
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{450, 490}));
  w.move(NailWorld::kLeftPour);
  w.seconds(0.3);
  w.move(NailWorld::kRightPour);
  EXPECT_EQ(w.s->tool_needto_use, 1) << "the left blob is still growing";
  w.seconds(0.6);  // the right blob's second grow, begun at 0.3 s, is over
  w.move(NailWorld::kLeftPour);
  w.move({384, 700});
  EXPECT_EQ(w.s->tool_needto_use, 1) << "full blobs count only over the right hand";
  w.events.clear();
  w.move(NailWorld::kRightPour);
  EXPECT_EQ(w.s->tool_needto_use, 2);
  EXPECT_EQ(w.s->tool_using, 501);
  EXPECT_EQ(w.events.only({"effect", "stop_effects", "dispatch"}),
            (std::vector<std::string>{"stop_effects", "effect ohwow.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(w.s->shampoo_in_hand->position(), (Vec2{154.38f, -2000}));
}

TEST(NailSpa, ScrubShrinksBothBlobsAndTurnsThePage) {
  NailWorld w;
  w.finish_shampoo();
  w.press(w.s->scrub_icon);
  w.move(w.s->left_shampoo_on_hand->position());
  w.move(w.s->right_shampoo_on_hand->position());
  w.seconds(1.1);
  EXPECT_EQ(w.s->left_shampoo_on_hand->scale_x(), 0);
  EXPECT_EQ(w.s->right_shampoo_on_hand->scale_x(), 0);
  w.release({384, 600});
  w.finish_scrub();
  EXPECT_EQ(w.s->tool_needto_use, 3);
  EXPECT_EQ(w.s->tool_panel->position(), (Vec2{-768, 10}));
}

TEST(NailSpa, ShowerWashesTheHandsBeforeItsLoopStartsAndLogsTheLastTenPatches) {
  NailWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.press(w.s->shower_icon);
  w.events.clear();
  // Patch 33 lies on the right hand's dust and clear of every other patch.
  w.move(NailWorld::shower_over(w.s->soap_mask[33]->position()));
  EXPECT_EQ(w.events.only({"log", "stop_effects", "effect"}),
            (std::vector<std::string>{"log intersects....", "stop_effects",
                                      "effect shower.mp3 loop", "log soap_mask[33]"}));
  EXPECT_EQ(w.s->shower_fx->position(), w.s->shower_in_hand->position() + Vec2(-50, 0));
  w.seconds(0.6);
  EXPECT_EQ(w.s->soap_mask[33]->scale_x(), 0);
  for (int i = 1; i <= 25; ++i)
    EXPECT_EQ(w.s->water_drops[i]->scale_x(), 0) << i;
  w.move(NailWorld::shower_over(w.s->soap_mask[1]->position()));
  w.seconds(0.6);
  EXPECT_EQ(w.s->water_drops[1]->scale_x(), 1);
}

TEST(NailSpa, ShowerCompletesWithTheDropsAndTakesEveryPatchAwayAtOnce) {
  NailWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.rinse_first_25();
  w.seconds(0.6);
  ASSERT_GT(w.scaled(26, 40, 1), 0) << "some late patches were never reached";
  const uint8_t left_dust = w.s->left_hand_dust->opacity();
  const uint8_t right_dust = w.s->right_hand_dust->opacity();
  w.events.clear();
  w.move({700, 950});  // clear of the hands
  EXPECT_EQ(w.s->tool_needto_use, 4);
  EXPECT_EQ(w.scaled(1, 40, 0), 40);
  EXPECT_EQ(w.events.only({"log water", "effect", "dispatch"}),
            (std::vector<std::string>{"log water... drop....", "effect cool.mp3",
                                      "effect Particle_sound.mp3", "dispatch off"}));
  EXPECT_EQ(w.s->shower_fx->position(), (Vec2{414.95f, -2000}));
  w.seconds(1.2);
  EXPECT_EQ(w.s->tool_panel->position(), (Vec2{-768, 10})) << "no page after the shower";
  EXPECT_EQ(w.s->left_hand_dust->opacity(), left_dust);
  EXPECT_EQ(w.s->right_hand_dust->opacity(), right_dust);
}

TEST(NailSpa, ShowerReleaseChecksTheFoamAndParksItsWater) {
  NailWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.press(w.s->shower_icon);
  w.move({384, 600});
  w.events.clear();
  w.release({384, 600});
  EXPECT_EQ(w.events.only({"effect", "stop_effects"}), (std::vector<std::string>{"stop_effects"}));
  EXPECT_EQ(w.s->shower_fx->position(), (Vec2{2000, -2000}));
  EXPECT_EQ(w.s->shower_hit->position(), (Vec2{414.95f, -2000}));
  EXPECT_EQ(w.s->shower_icon->position(), (Vec2{768 + 175, 230.50f}));
}

TEST(NailSpa, TowelDriesTheDropsAndTurnsToTheNailPage) {
  NailWorld w;
  w.finish_shampoo();
  w.finish_scrub();
  w.finish_shower();
  w.events.clear();
  w.press(w.s->towel_icon);
  w.move(w.s->water_drops[1]->position());
  EXPECT_EQ(w.events.only({"effect", "stop_effects"}),
            (std::vector<std::string>{"effect click.mp3", "stop_effects",
                                      "effect towel_playing.mp3 loop"}));
  w.release(w.s->water_drops[1]->position());
  w.finish_towel();
  EXPECT_EQ(w.s->tool_needto_use, 5);
  EXPECT_EQ(w.s->tool_panel->position(), (Vec2{-1536, 10}));
}

TEST(NailSpa, FourthRightFingerIsBuffedUnderTheToolsOwnBoxTheOthersUnderItsMarker) {
  NailWorld w;
  w.reach_buffer();
  w.press(w.s->buffer_icon);
  EXPECT_EQ(w.s->buffer_hit->position(), w.s->buffer_in_hand->position());
  // The tool covers dusts 8 and 9 here; its marker, 100 points to the left, neither.
  const Vec2 p{672, 790};
  w.move(p);
  ASSERT_TRUE(meets(w.s->buffer_in_hand, w.s->nail_dusts[8]));
  ASSERT_FALSE(meets(w.s->buffer_hit, w.s->nail_dusts[8]));
  ASSERT_FALSE(meets(w.s->buffer_hit, w.s->nail_dusts[9]));
  w.seconds(1.1);
  EXPECT_EQ(w.s->nail_dusts[9]->scale_x(), 0);
  EXPECT_EQ(w.s->nail_dusts[8]->scale_x(), 1);
}

TEST(NailSpa, EachBuffingGivesASparkleAtTheLastNailAndASecondWithoutInput) {
  NailWorld w;
  w.reach_buffer();
  w.press(w.s->buffer_icon);
  w.events.clear();
  const double t0 = w.clock;
  w.move(NailWorld::buffer_over(w.s->nail_dusts[6]->position()));
  w.move(NailWorld::buffer_over(w.s->nail_dusts[1]->position()));  // within the 0.1 s
  w.seconds(0.2);
  EXPECT_EQ(w.events.count("effect pretty.mp3"), 1);
  EXPECT_NEAR(w.events.time_of("effect pretty.mp3") - t0, 0.1, 1.5 / 60);
  EXPECT_EQ((w.s->buff_spot.x), 347);
  EXPECT_EQ((w.s->buff_spot.y), 817);
  ASSERT_NE(w.s->buff_effect, nullptr);
  EXPECT_EQ(w.s->buff_effect->position(), (Vec2{347, 817}));
  EXPECT_EQ(w.s->buff_effect->z_order(), 500);
  EXPECT_FALSE(w.director->events().is_enabled());
  // Moves during the second without input are lost.
  w.move(NailWorld::buffer_over(w.s->nail_dusts[7]->position()));
  EXPECT_EQ(w.s->nail_dusts[7]->scale_x(), 1);
  w.seconds(1.0);
  ASSERT_TRUE(w.director->events().is_enabled());
  EXPECT_NEAR(w.events.time_of("dispatch on") - t0, 1.1, 1.5 / 60);
  // The held finger goes on: passing over a nail already clean sparkles again.
  w.move(NailWorld::buffer_over(w.s->nail_dusts[6]->position()));
  w.seconds(0.2);
  EXPECT_EQ(w.events.count("effect pretty.mp3"), 2);
  EXPECT_EQ(w.s->buff_spot.x, 422);
  w.seconds(1.0);
  // A release keeps the tool: a drag starting anywhere moves it again.
  w.release({384, 950});
  EXPECT_EQ(w.s->tool_using, 5);
  EXPECT_EQ(w.s->buffer_in_hand->position(), (Vec2{190.95f, -2000}));
  EXPECT_EQ(w.s->buffer_hit->position(), (Vec2{190.95f, -2000}));
  w.down(600, 950);
  w.frames(1);
  w.move({610, 950});
  EXPECT_EQ(w.s->buffer_in_hand->position(), (Vec2{610, 950}));
  EXPECT_EQ(w.s->buffer_hit->position(), (Vec2{510, 950}));
}

TEST(NailSpa, BufferCompletesOnceEveryDustIsGoneLeavingItsMarkerWhereItIs) {
  NailWorld w;
  w.reach_buffer();
  w.press(w.s->buffer_icon);
  for (int i = 1; i <= 10; ++i)
    w.buff(i);
  w.events.clear();
  w.move({384, 950});
  EXPECT_EQ(w.s->tool_needto_use, 6);
  EXPECT_EQ(w.s->buffer_in_hand->position(), (Vec2{414.95f, -2000}));
  EXPECT_EQ(w.s->buffer_hit->position(), (Vec2{284, 950}));
  EXPECT_EQ(w.s->buffer_icon->position(), (Vec2{1786, 200.50f}));
  EXPECT_EQ(
      w.events.only({"effect", "stop_effects"}),
      (std::vector<std::string>{"stop_effects", "effect cool.mp3", "effect Particle_sound.mp3"}));
}

TEST(NailSpa, ClipperClipsEveryNailItMeetsWithOneSparkleAtTheLast) {
  NailWorld w;
  w.reach_buffer();
  w.finish_buffer();
  ASSERT_EQ(w.s->tool_needto_use, 6);
  w.press(w.s->cutter_icon);
  w.events.clear();
  // The marker between nails 1 and 6 meets both.
  w.move({385 + 20, 817.5f + 100});
  EXPECT_EQ(w.s->nails[1]->position(), (Vec2{2000, 2000}));
  EXPECT_EQ(w.s->nails[6]->position(), (Vec2{2000, 2000}));
  EXPECT_EQ(w.s->cut_spot.x, 422);
  EXPECT_EQ(w.s->cut_spot.y, 817);
  w.seconds(0.2);
  EXPECT_EQ(w.events.count("effect pretty.mp3"), 1);
  ASSERT_NE(w.s->completion_effect, nullptr);
  EXPECT_EQ(w.s->completion_effect->position(), (Vec2{422, 817}));
  // A clipped nail can't be hit again: its uncut sprite has left the hand.
  w.seconds(1.0);
  w.move({385 + 20, 817.5f + 100});
  w.seconds(0.2);
  EXPECT_EQ(w.events.count("effect pretty.mp3"), 1);
  w.release({384, 950});
  EXPECT_EQ(w.s->tool_using, 6) << "the clipper stays in hand";
  EXPECT_EQ(w.s->cutter_in_hand->position(), (Vec2{190.95f, -2000}));
}

TEST(NailSpa, LastNailLocksInputAndOpensTheOverlayAtOnce) {
  NailWorld w;
  w.reach_buffer();
  w.finish_buffer();
  w.press(w.s->cutter_icon);
  for (int i = 1; i <= 9; ++i)
    w.clip(i);
  ASSERT_EQ(w.s->tool_needto_use, 6);
  w.events.clear();
  const double t = w.clock;
  w.move(NailWorld::cutter_over(w.s->cut_nails[10]->position()));
  EXPECT_EQ(w.s->tool_needto_use, 7);
  EXPECT_EQ(
      w.events.only({"effect", "stop_effects", "dispatch"}),
      (std::vector<std::string>{"stop_effects", "effect cool.mp3", "effect Particle_sound.mp3",
                                "dispatch off", "effect tap_sound.mp3"}));
  EXPECT_TRUE(Setting_Playareanail->is_open);
  EXPECT_EQ(w.s->cutter_in_hand->position(), (Vec2{414.95f, -2000}));
  EXPECT_EQ(w.s->cutter_icon->position(), (Vec2{2086, 200.50f}));
  // The sparkle still comes; its own lock does not put the end of the first off.
  w.seconds(1.2);
  EXPECT_TRUE(w.events.has("effect pretty.mp3"));
  EXPECT_NEAR(w.events.time_of("dispatch on") - t, 1.0, 1.5 / 60);
  // Nothing more to pick up; a release only logs.
  w.events.clear();
  w.release({384, 950});
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"log TOOL USING =500", "log tool_needto_use =7",
                                      "log x= 384.000000  y = 950.000000"}));
}

TEST(NailSpa, BackKeyLeadsToTheHubAndANewVisitStartsAtStepOne) {
  expect_fresh_visits<NailWorld>(Setting_Playareanail, [](Nail& again) {
    EXPECT_EQ(again.left_shampoo_on_hand->scale_x(), 0);
  });
}

}  // namespace
}  // namespace salon::testing
