// The activity hub: tiles, bursts, scene changes, the video lock and the hand-over tables.
#include <gtest/gtest.h>

#include "game_world.h"
#include "screens/hub/hand_over.h"
#include "screens/hub/level_screen.h"

namespace salon::testing {
namespace {

// The hub pointer is fetched once, after the first frame. A test that leaves the hub and comes
// back gets a new screen and must fetch the pointer again before using it.
struct HubWorld : GameWorld {
  HubWorld() {
    run<level_screen>();
    frames(1);
    hub = screen<level_screen>();
  }
  level_screen* hub = nullptr;
};

TEST(Hub, AsksForAFullScreenAdAndLaysOutItsTiles) {
  HubWorld w;
  ASSERT_NE(w.hub, nullptr);
  // No host method is registered in this world, so the lookup is recorded as missing, and the log
  // line is still expected.
  EXPECT_TRUE(w.events.has("host showFullAd missing"));
  EXPECT_TRUE(w.events.has("log Android full screen called"));
  EXPECT_EQ(w.hub->photo_view_tile->scale_x(), 1.05f);
  EXPECT_EQ(w.hub->photo_view_tile->scale_y(), 1.0f);
  EXPECT_EQ(w.hub->face_spa_tile->position(), (engine::Vec2{383.00f, 806.52f}));
  EXPECT_EQ(w.hub->children().back().get(), w.hub->home_button);
  EXPECT_TRUE(w.hub->keyboard_enabled());
}

// The tile is a pointer to member because the table is built before any hub exists; each case
// applies it to the hub of its own world.
struct TileCase {
  engine::Sprite* level_screen::*tile;
  int effect_kind;
  const char* activity;
};

TEST(Hub, TileTapSoundsBurstsAndOpensItsActivityAfterOneSecond) {
  const TileCase cases[] = {
      {&level_screen::face_spa_tile, 1, "spa_screen_playarea"},
      {&level_screen::hair_spa_tile, 3, "Hair_Spa_Screen_Playarea"},
      {&level_screen::nail_spa_tile, 1, "Nail_Spa_Playarea"},
      {&level_screen::makeup_tile, 2, "Makeup_screen_playarea"},
      {&level_screen::dress_up_tile, 3, "Dressup_playarea"},
      {&level_screen::photo_view_tile, 4, "photo_view_playarea"},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.activity);
    HubWorld w;
    // Drops the lines written while the hub opened, so the sound list below holds only what the
    // tap caused.
    w.events.clear();
    w.tap(w.hub->*c.tile);
    EXPECT_EQ(w.hub->effect_kind, c.effect_kind);
    EXPECT_EQ(w.events.only({"effect"}), (std::vector<std::string>{"effect level_viewtap.mp3"}));
    EXPECT_TRUE(w.hub->is_scheduled(&level_screen::particle));
    // The waits bracket two timers started by the tap. At 0.9 s the burst callback has run and is
    // no longer scheduled, while the scene has not changed; 0.15 s more makes 1.05 s, just past
    // the one-second scene change.
    w.seconds(0.9);
    EXPECT_FALSE(w.hub->is_scheduled(&level_screen::particle)) << "the burst comes at 0.1 s";
    EXPECT_EQ(w.scene_name(), "level_screen");
    w.seconds(0.15);
    EXPECT_EQ(w.scene_name(), c.activity);
    // The stand-in leads back to the hub on the back key.
    w.back();
    EXPECT_EQ(w.scene_name(), "level_screen");
  }
}

TEST(Hub, BurstFollowsTheLastTappedTileKind) {
  struct BurstCase {
    engine::Sprite* level_screen::*tile;
    int kind;
  };
  for (BurstCase c :
       {BurstCase{&level_screen::face_spa_tile, 1}, BurstCase{&level_screen::makeup_tile, 2},
        BurstCase{&level_screen::photo_view_tile, 4}}) {
    SCOPED_TRACE(c.kind);
    HubWorld w;
    w.tap(w.hub->*c.tile);
    // The tap only schedules the burst, so there is no effect node yet; 0.12 s is just enough to
    // pass the 0.1 s delay.
    EXPECT_EQ(w.hub->tap_effect, nullptr);
    w.seconds(0.12);
    ASSERT_NE(w.hub->tap_effect, nullptr);
    EXPECT_EQ(w.hub->tap_effect->position(), (engine::Vec2{384, 512}));
    EXPECT_EQ(w.hub->tap_effect->z_order(), 5);
  }
  // Two tiles within 0.1 s: one burst, of the kind of the later tap.
  HubWorld w;
  // The first tap sets kind 2 and the second overwrites it with 1 before the burst comes, so the
  // one burst uses kind 1.
  w.tap(w.hub->makeup_tile);
  w.tap(w.hub->face_spa_tile);
  w.seconds(0.12);
  EXPECT_EQ(w.hub->effect_kind, 1);
  // Bursts are recognised by z-order 5 alone, so another hub child given that z-order would be
  // counted as well.
  int bursts = 0;
  for (const auto& child : w.hub->children())
    if (child->z_order() == 5) ++bursts;
  EXPECT_EQ(bursts, 1);
}

TEST(Hub, VideoButtonLocksTheTilesForPointEightSeconds) {
  HubWorld w;
  w.tap(720.43f, 968.25f);
  EXPECT_TRUE(w.events.has("host displayVideoAds missing"));
  EXPECT_FALSE(w.director->events().is_enabled());
  // The tile is tapped 0.5 s into the 0.8 s lock. The 1.2 s wait that follows outlasts both the
  // rest of the lock and a tile's one-second delay, so a tap that had got through would have
  // changed the scene by then.
  w.seconds(0.5);
  w.tap(w.hub->face_spa_tile);
  w.seconds(1.2);
  EXPECT_EQ(w.scene_name(), "level_screen") << "a tile tap in the lock does nothing";
  EXPECT_TRUE(w.director->events().is_enabled());
  w.tap(w.hub->face_spa_tile);
  w.seconds(1.1);
  EXPECT_EQ(w.scene_name(), "spa_screen_playarea");
}

TEST(Hub, HomeButtonAndBackKeyLeadToAFreshMainMenu) {
  {
    HubWorld w;
    w.tap(w.hub->home_button);
    EXPECT_TRUE(w.events.has("effect click.mp3"));
    // The scene is checked with no wait after the tap: the home button does not have the
    // one-second delay of the tiles.
    EXPECT_EQ(w.scene_name(), "HelloWorld");
  }
  {
    HubWorld w;
    w.back();
    EXPECT_TRUE(w.events.has("log You pressed back button"));
    EXPECT_EQ(w.scene_name(), "HelloWorld");
  }
}

// --- hand-over ---------------------------------------------------------------------------

struct MakeupCase {
  const char* name;
  // This value gates the whole hand-over. With 1 nothing is carried even when a change flag is
  // set, as the last row shows: blusher 3 is chosen and the carried value stays 10.
  int makeup_set;
  std::vector<std::pair<int*, int>> chosen;  // change flag set, count written
  std::vector<std::pair<int*, int>> expect;  // carried values after opening dress-up
};

TEST(HandOver, MakeupCopiesEveryChangedCategory) {
  const MakeupCase cases[] = {
      {"makeup never opened", 1, {}, {{&pass_blush_count, 10}, {&pass_lips_count, 10}}},
      {"blusher and lipstick",
       2,
       {{&blush_count, 4}, {&lips_count, 6}},
       {{&pass_blush_count, 4}, {&pass_lips_count, 6}}},
      {"all five",
       2,
       {{&blush_count, 6},
        {&lash_count, 2},
        {&shadow_count, 5},
        {&lence_count, 8},
        {&lips_count, 3}},
       {{&pass_blush_count, 6},
        {&pass_lash_count, 2},
        {&pass_shadow_count, 5},
        {&pass_lence_count, 8},
        {&pass_lips_count, 3}}},
      {"lipstick alone", 2, {{&lips_count, 6}}, {{&pass_lips_count, 6}, {&pass_blush_count, 10}}},
      {"eye shadow before lens",
       2,
       {{&lence_count, 2}, {&shadow_count, 9}},
       {{&pass_shadow_count, 9}, {&pass_lence_count, 2}}},
      {"item 10 carried as 10", 2, {{&lash_count, 10}}, {{&pass_lash_count, 10}}},
      {"chosen, but makeup_set still 1", 1, {{&blush_count, 3}}, {{&pass_blush_count, 10}}},
  };
  for (const MakeupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts, flags and carried values are globals shared by all rows. Without the reset, "all
    // five" would leave a carried blusher of 6 and "lipstick alone", which expects the untouched
    // value 10, would fail.
    reset_shared_state();
    makeup_set = c.makeup_set;
    for (auto [count, value] : c.chosen) {
      *count = value;
      // The change flag is found through the hand-over table itself, by the address of the count,
      // so the rows need not name it. The table holds pointers to const; the cast is valid because
      // the flags are ordinary writable globals. A count absent from the table would set no flag.
      for (const MakeupHandOverRow& row : kMakeupHandOver)
        if (row.count == count) *const_cast<int*>(row.change) = 1;
    }
    makeup_hand_over();
    for (auto [carried, value] : c.expect)
      EXPECT_EQ(*carried, value);
  }
  reset_shared_state();
}

TEST(HandOver, DressUpCopiesEveryChangedCategoryWithItsLogLine) {
  HubWorld w;
  change_dress = 1;
  dress_count = 3;
  change_shoes = 1;
  shoes_count = 8;
  change_braclate = 1;
  braclate_count = 10;
  hair_count = 5;  // never changed: not carried
  dress_set = 2;
  w.events.clear();
  w.tap(w.hub->photo_view_tile);
  // The prefixes also cover hair, earing and neckless, which were not changed, so a log line for
  // any of them would break the comparison. The expected order is dress, shoes, braclate, whatever
  // the order of the assignments above.
  EXPECT_EQ(w.events.only({"log Dress", "log dress", "log hair", "log earing", "log neckless",
                           "log shoes", "log braclate"}),
            (std::vector<std::string>{"log Dress Class Variable=2", "log Dress Class Item",
                                      "log dress for photoview=3", "log shoes for photoview=8",
                                      "log braclate for photoview=10"}));
  EXPECT_EQ(pass_dress_count, 3);
  EXPECT_EQ(pass_shoes_count, 8);
  EXPECT_EQ(pass_braclate_count, 10);
  EXPECT_EQ(pass_hair_count, 10);
  EXPECT_EQ(pass_earing_count, 10);
  EXPECT_EQ(w.hub->effect_kind, 4);
}

TEST(HandOver, TheHubRunsTheMakeupHandOverOnlyForTheDressUpTile) {
  HubWorld w;
  makeup_set = 2;
  change_blush = 1;
  blush_count = 7;
  change_lips = 1;
  lips_count = 2;
  w.tap(w.hub->photo_view_tile);
  EXPECT_EQ(pass_blush_count, 10) << "the photo view carries no makeup choices";
  // Lets the photo view open, so that the back key returns from it to a new hub. The makeup
  // choices are globals and outlast the trip, which is why the dress-up tap can still carry 7 and
  // 2.
  w.seconds(1.1);
  w.back();
  w.hub = w.screen<level_screen>();
  w.tap(w.hub->dress_up_tile);
  EXPECT_EQ(pass_blush_count, 7);
  EXPECT_EQ(pass_lips_count, 2);
  EXPECT_EQ(w.hub->effect_kind, 3);
}

// Addresses are compared, not values, so a row pointing at the wrong global is caught even when
// both hold the same number. Row 3 of the dress table joins two names spelled differently,
// neckless_count and pass_neckles_count.
TEST(HandOver, TablesFollowTheHubsOrder) {
  const int* makeup_flags[] = {&change_blush, &change_lash, &change_shadow, &change_lence,
                               &change_lips};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(kMakeupHandOver[i].change, makeup_flags[i]);
  EXPECT_EQ(kDressHandOver[3].carried, &pass_neckles_count);
  EXPECT_EQ(kDressHandOver[3].count, &neckless_count);
}

}  // namespace
}  // namespace salon::testing
