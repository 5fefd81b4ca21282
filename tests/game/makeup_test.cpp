// The makeup table: creation, the tool pages, opening and paging every category, item taps
// with their globals, the interstitial counter, pulses and reward effects.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "game_world.h"
#include "screens/styling/Makeup_screen_playarea.h"
#include "styling_world.h"

namespace salon::testing {
namespace {

using M = Makeup_screen_playarea;
using Row5 = std::array<float, 5>;
using Row10 = std::array<float, 10>;

struct MakeupWorld : GameWorld {
  MakeupWorld() {
    run<M>();
    frames(1);
    s = screen<M>();
  }
  // Turns the tool panel to `page` with the next arrow.
  void to_tool_page(int page) {
    while (s->tool_page < page)
      tap(s->tool_next_arrow);
  }
  M* s = nullptr;
};

// The rows as the makeup table's categories give them, written out once more here.
struct MakeupCase {
  const char* name;
  int M::*open;
  engine::Sprite* M::*button;
  Thumbnails M::*thumbs;
  int tool_page;
  Row10 parking;
  Row5 column;
  float next_arrow_y;  // on opening
  Row10 closing;
  bool closes_at_once;
  const char* open_sound;
  Row5 next_in, next_out, back_in;
  float back_out_x;
  Row5 back_out;
  engine::Sprite* M::*worn;
  const char* worn_prefix;  // the worn image is prefix + n + "_Use.png"
  int* count;
  int* change;
  float rest;  // the thumbnail scale
};

const Row10 kCloseLashShadowBlush = {810, 710, 610, 510, 410, 310, 810, 710, 610, 510};
const Row10 kCloseLipsEarNeck = {810, 710, 610, 510, 410, 310, 810, 710, 610, 465};
const Row10 kHairRow = {770, 605, 580, 480, 380, 280, 780, 680, 580, 580};
const Row10 kParkOthers = {780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
const Row5 kCol = {925, 810, 695, 580, 465};

const MakeupCase kCases[] = {
    {"lens",
     &M::lence_open,
     &M::lence_button,
     &M::lence_thumbnails,
     1,
     kHairRow,
     kCol,
     370,
     {810, 710, 610, 510, 510, 810, 710, 610, 510, 510},
     false,
     "tap_sound.mp3",
     kCol,
     {810, 710, 610, 510, 410},
     kCol,
     7150,
     {925, 810, 695, 580, 580},
     &M::lence_layer,
     "Lence ",
     &lence_count,
     &change_lence,
     1.0f},
    {"hair",
     &M::hair_open,
     &M::hair_button,
     &M::hair_thumbnails,
     2,
     kHairRow,
     kCol,
     375,
     kHairRow,
     true,
     "tap_sound.mp3",
     {915, 800, 685, 570, 455},
     {780, 680, 580, 480, 380},
     kCol,
     1500,
     {800, 650, 524, 390, 265},
     &M::hair_worn,
     "makeupHair ",
     nullptr,
     nullptr,
     0.6f},
    {"eye lash",
     &M::lash_open,
     &M::lash_button,
     &M::lash_thumbnails,
     1,
     {770, 605, 580, 480, 380, 280, 780, 680, 580, 480},
     {915, 810, 695, 580, 465},
     375,
     kCloseLashShadowBlush,
     false,
     "tap_sound.mp3",
     {920, 810, 695, 580, 465},
     {770, 605, 455, 295, 380},
     {915, 810, 695, 580, 465},
     1500,
     {705, 590, 483, 381, 240},
     &M::lash_layer,
     "Eye Lash ",
     &lash_count,
     &change_lash,
     0.8f},
    {"eye shadow",
     &M::shadow_open,
     &M::shadow_button,
     &M::shadow_thumbnails,
     2,
     kParkOthers,
     kCol,
     375,
     kCloseLashShadowBlush,
     false,
     "tap_sound.mp3",
     kCol,
     {800, 650, 524, 414, 265},
     kCol,
     1500,
     {800, 650, 524, 390, 265},
     &M::shadow_layer,
     "Eye Shadow ",
     &shadow_count,
     &change_shadow,
     0.7f},
    {"lips",
     &M::lips_open,
     &M::lips_button,
     &M::lips_thumbnails,
     2,
     {780, 680, 580, 480, 380, 280, 780, 680, 580, 580},
     kCol,
     375,
     kCloseLipsEarNeck,
     false,
     "tap_sound.mp3",
     kCol,
     {780, 680, 580, 480, 380},
     kCol,
     1500,
     {780, 780, 680, 580, 465},
     &M::lips_layer,
     "Lips ",
     &lips_count,
     &change_lips,
     0.6f},
    {"blusher",
     &M::blush_open,
     &M::blush_button,
     &M::blush_thumbnails,
     3,
     kParkOthers,
     kCol,
     375,
     kCloseLashShadowBlush,
     false,
     "tap_sound.mp3",
     kCol,
     {790, 650, 518, 376, 248},
     kCol,
     1500,
     {730, 620, 500, 370, 260},
     &M::blush_layer,
     "Blusher ",
     &blush_count,
     &change_blush,
     0.7f},
    {"earring",
     &M::earing_open,
     &M::earing_button,
     &M::earing_thumbnails,
     3,
     kParkOthers,
     kCol,
     375,
     kCloseLipsEarNeck,
     false,
     "click.mp3",
     kCol,
     {790, 650, 518, 376, 248},
     kCol,
     1500,
     {730, 620, 500, 370, 260},
     &M::earing_worn,
     "Earing ",
     nullptr,
     nullptr,
     0.7f},
    {"necklace",
     &M::neckless_open,
     &M::neckless_button,
     &M::neckless_thumbnails,
     3,
     kParkOthers,
     kCol,
     375,
     kCloseLipsEarNeck,
     false,
     "tap_sound.mp3",
     {915, 810, 695, 580, 450},
     {790, 650, 518, 376, 248},
     {920, 810, 695, 580, 465},
     1500,
     {730, 620, 500, 370, 260},
     &M::neckless_worn,
     "Neckless ",
     nullptr,
     nullptr,
     0.6f},
};

std::vector<int*> every_count_and_flag() {
  return {&lence_count,  &change_lence,  &lash_count,     &change_lash,
          &shadow_count, &change_shadow, &lips_count,     &change_lips,
          &blush_count,  &change_blush,  &hair_count,     &change_hair,
          &earing_count, &change_earing, &neckless_count, &change_neckless};
}

TEST(Makeup, CreationShowsTheFirstImagesPageOneAndParkedThumbnails) {
  MakeupWorld w;
  ASSERT_NE(w.s, nullptr);
  EXPECT_EQ(makeup_set, 2);
  EXPECT_EQ(w.s->tool_page, 1);
  EXPECT_EQ(w.s->panel_page, 0);
  EXPECT_EQ(w.s->lence_layer->file(), "Lence 1_Use.png");
  EXPECT_EQ(w.s->shadow_layer->file(), "Eye Shadow 5_Use.png");
  EXPECT_EQ(w.s->hair_worn->file(), "makeupHair 5_Use.png");
  EXPECT_EQ(w.s->neckless_worn->file(), "Neckless 1_Use.png");
  expect_at(w.s->lence_button, 150, 180, "lens button");
  expect_at(w.s->lash_button, 620, 230, "lash button");
  expect_at(w.s->tool_back_arrow, -30, 300, "tool back arrow");
  expect_at(w.s->item_panel, 1500, 520, "item panel");
  EXPECT_FLOAT_EQ(w.s->item_panel->scale_y(), 0.9f);
  EXPECT_EQ(w.s->bottom_panel_low->anchor_point(), (engine::Vec2{0.5f, 0}));
  for (const MakeupCase& c : kCases) {
    const Thumbnails& t = w.s->*c.thumbs;
    expect_row(t, 1, 1500, c.parking, c.name);
    EXPECT_FLOAT_EQ(t[1]->scale_x(), c.rest) << c.name;
    EXPECT_EQ(t[0], nullptr);
  }
  EXPECT_EQ(w.s->lips_thumbnails[4]->file(), "Lip 4_Penal.png");
  EXPECT_EQ(w.s->earing_thumbnails[10]->file(), "Earing 10_Penal 2.png");
  // The overlay lies above everything.
  EXPECT_EQ(w.s->children().back()->z_order(), 500);
}

TEST(Makeup, OpeningMovesExactlyItsColumnAndEveryOtherCategorysClosingRow) {
  for (const MakeupCase& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeupWorld w;
    w.to_tool_page(c.tool_page);
    w.events.clear();
    w.tap(w.s->*c.button);
    EXPECT_EQ(w.events.only({"effect", "dispatch"}),
              (std::vector<std::string>{"dispatch off", std::string("effect ") + c.open_sound}));
    for (const MakeupCase& k : kCases)
      EXPECT_EQ(w.s->*k.open, &k == &c ? 1 : 0) << k.name;
    // Nothing slides but the panel, its arrows, the category's items 1-5 and the thumbnails
    // of the categories that leave by sliding.
    std::set<const engine::Node*> slides = {w.s->item_panel, w.s->page_next_arrow,
                                            w.s->page_back_arrow};
    for (int i = 1; i <= 5; ++i)
      slides.insert((w.s->*c.thumbs)[i]);
    for (const MakeupCase& k : kCases) {
      const bool at_once = k.closes_at_once || (c.open == &M::hair_open && k.open == &M::lash_open);
      if (&k == &c || at_once) continue;
      for (int i = 1; i <= 10; ++i)
        slides.insert((w.s->*k.thumbs)[i]);
    }
    EXPECT_EQ(moving(*w.s), slides);
    w.seconds(0.65);
    EXPECT_FALSE(w.events.has("dispatch on"));
    w.seconds(0.1);
    EXPECT_TRUE(w.events.has("dispatch on")) << "input comes back at 0.7 s";
    w.seconds(0.2);
    expect_at(w.s->item_panel, 700, 680, "item panel");
    expect_at(w.s->page_next_arrow, 725.44f, c.next_arrow_y, "next arrow");
    expect_at(w.s->page_back_arrow, 1500, 970, "back arrow");
    const Thumbnails& mine = w.s->*c.thumbs;
    expect_row(mine, 1, 715, c.column, "own column");
    expect_row(
        mine, 6, 1500,
        std::array<float, 5>{c.parking[5], c.parking[6], c.parking[7], c.parking[8], c.parking[9]},
        "own items 6-10 stay parked");
    for (const MakeupCase& k : kCases) {
      if (&k == &c) continue;
      // Opening hair sends the eye-lash thumbnails to hair's own row.
      const Row10& row =
          (c.open == &M::hair_open && k.open == &M::lash_open) ? kHairRow : k.closing;
      expect_row(w.s->*k.thumbs, 1, 1500, row, std::string(k.name) + " leaving");
    }
  }
}

TEST(Makeup, HairAndTheLashesItPushesLeaveAtOnceTheOthersSlide) {
  MakeupWorld w;
  w.tap(w.s->lash_button);
  w.seconds(1);
  w.to_tool_page(2);
  w.tap(w.s->hair_button);
  // One frame after the tap the slides have barely begun; the at-once moves are done.
  expect_row(w.s->lash_thumbnails, 1, 1500, kHairRow, "lash pushed to hair's row");
  EXPECT_GT(w.s->hair_thumbnails[1]->position().x, 1400) << "hair itself slides in";
  w.seconds(1);
  w.tap(w.s->shadow_button);
  expect_row(w.s->hair_thumbnails, 1, 1500, kHairRow, "hair leaves at once");
  EXPECT_GT(w.s->shadow_thumbnails[1]->position().x, 1400) << "shadow slides in";
  w.seconds(1);
  w.tap(w.s->lips_button);
  EXPECT_LT(w.s->shadow_thumbnails[1]->position().x, 800) << "shadow slides out";
}

TEST(Makeup, HairClosedWhileItsThumbnailsStillSlideInStaysOffThePanel) {
  MakeupWorld w;
  w.to_tool_page(2);
  w.tap(w.s->hair_button);
  w.seconds(0.72);  // input is back, the 0.8 s slide is not over
  ASSERT_LT(w.s->hair_thumbnails[1]->position().x, 800);
  w.tap(w.s->shadow_button);
  w.seconds(1);
  expect_row(w.s->hair_thumbnails, 1, 1500, kHairRow, "hair");
}

TEST(Makeup, TappingTheOpenCategorysButtonDoesNothing) {
  MakeupWorld w;
  w.tap(w.s->lence_button);
  w.seconds(1);
  w.events.clear();
  w.tap(w.s->lence_button);
  EXPECT_EQ(w.events.only({"effect", "dispatch"}), std::vector<std::string>{});
}

TEST(Makeup, PagingSlidesTheHalvesAndAQuickSecondTapOnlyClicks) {
  for (const MakeupCase& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeupWorld w;
    w.to_tool_page(c.tool_page);
    w.tap(w.s->*c.button);
    w.seconds(1);
    const Thumbnails& t = w.s->*c.thumbs;
    w.events.clear();
    // Twice before the arrow has left: the page stays 1, both click, only the first slides.
    w.tap(w.s->page_next_arrow);
    w.tap(w.s->page_next_arrow);
    EXPECT_EQ(w.s->panel_page, 1);
    EXPECT_EQ(w.events.only({"effect", "dispatch"}),
              (std::vector<std::string>{"effect click.mp3", "effect click.mp3"}));
    expect_slides(t, 1);
    w.seconds(1);
    expect_row(t, 6, 715, c.next_in, "next in");
    expect_row(t, 1, 1500, c.next_out, "next out");
    expect_at(w.s->page_next_arrow, 1500, 170, "next arrow away");
    expect_at(w.s->page_back_arrow, 716, 1000, "back arrow in");

    // Back three times quickly: the first slides the halves back, the others only click.
    w.events.clear();
    w.tap(w.s->page_back_arrow);
    EXPECT_EQ(w.s->panel_page, 0);
    expect_slides(t, 1);
    w.tap(w.s->page_back_arrow);
    w.tap(w.s->page_back_arrow);
    EXPECT_EQ(w.s->panel_page, 0);
    expect_slides(t, 1);
    EXPECT_EQ(w.events.only({"effect"}), (std::vector<std::string>(3, "effect click.mp3")));
    w.seconds(1);
    expect_row(t, 1, 715, c.back_in, "back in");
    expect_row(t, 6, c.back_out_x, c.back_out, "back out");
    expect_at(w.s->page_back_arrow, 1500, 970, "back arrow away");
    expect_at(w.s->page_next_arrow, 726.44f, 370, "next arrow in");

    // The next single tap shows items 6 to 10 again.
    w.tap(w.s->page_next_arrow);
    EXPECT_EQ(w.s->panel_page, 1);
    w.seconds(1);
    expect_row(t, 6, 715, c.next_in, "next in again");
    EXPECT_FALSE(w.events.has("dispatch off")) << "the arrows never lock";
  }
}

TEST(Makeup, ToolArrowsMoveButtonsAtOnceOnlyForTheirPagesAndStayWithinThem) {
  MakeupWorld w;
  // The sliver of the back arrow that shows on page 1 clicks and moves nothing.
  w.tap(3, 300);
  EXPECT_EQ(w.s->tool_page, 1);
  EXPECT_TRUE(w.events.has("effect click.mp3"));
  expect_at(w.s->lence_button, 150, 180, "lens stays");
  expect_at(w.s->tool_back_arrow, -30, 300, "back arrow stays");
  // So one tap on the next arrow lays out page 2.
  w.tap(w.s->tool_next_arrow);
  EXPECT_EQ(w.s->tool_page, 2);
  expect_at(w.s->tool_back_arrow, 30, 270.33f, "back arrow on");
  expect_at(w.s->lence_button, -1500, 200, "lens away");
  expect_at(w.s->lash_button, -370, 230, "lash away");
  expect_at(w.s->shadow_button, 160, 230, "shadow");
  expect_at(w.s->hair_button, 380, 200, "hair");
  expect_at(w.s->lips_button, 650, 220, "lips");
  w.tap(w.s->tool_next_arrow);
  EXPECT_EQ(w.s->tool_page, 3);
  expect_at(w.s->tool_next_arrow, 7350.42f, 270.33f, "next arrow away");
  expect_at(w.s->blush_button, 160, 200, "blush");
  expect_at(w.s->earing_button, 380, 200, "earring");
  expect_at(w.s->neckless_button, 650, 190, "necklace");
  expect_at(w.s->lips_button, -3800, 230, "lips away");
  // Where the next arrow stood nothing answers now.
  w.tap(735.42f, 270.33f);
  EXPECT_EQ(w.s->tool_page, 3);
  // Were it reachable, the next arrow would click on page 3 and move nothing.
  w.s->tool_next_arrow->set_position(735.42f, 270.33f);
  w.tap(w.s->tool_next_arrow);
  EXPECT_EQ(w.s->tool_page, 3);
  expect_at(w.s->blush_button, 160, 200, "page 3 stays");
  w.tap(w.s->tool_back_arrow);
  EXPECT_EQ(w.s->tool_page, 2);
  expect_at(w.s->tool_next_arrow, 735.42f, 270.33f, "next arrow back");
  expect_at(w.s->earing_button, 1500, 200, "earring away");
  expect_at(w.s->neckless_button, 6500, 200, "necklace away");
  expect_at(w.s->hair_button, 370, 200, "hair");
  w.tap(w.s->tool_back_arrow);
  EXPECT_EQ(w.s->tool_page, 1);
  expect_at(w.s->tool_back_arrow, -30, 270.33f, "back arrow away");
  expect_at(w.s->lips_button, 3700, 200, "lips away");
  expect_at(w.s->shadow_button, 6500, 200, "shadow away");
  expect_at(w.s->lash_button, 620, 230, "lash");
  EXPECT_FALSE(w.events.has("dispatch off"));
}

TEST(Makeup, AnItemTapWritesItsGlobalsCountsPulsesAndChangesTheWornImage) {
  for (const MakeupCase& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeupWorld w;
    w.to_tool_page(c.tool_page);
    w.tap(w.s->*c.button);
    w.seconds(1);
    std::vector<int> before;
    for (int* g : every_count_and_flag())
      before.push_back(*g);
    w.events.clear();
    engine::Sprite* thumb = (w.s->*c.thumbs)[3];
    w.tap(thumb);
    if (c.count) {
      EXPECT_EQ(*c.count, 3);
      EXPECT_EQ(*c.change, 1);
    }
    std::vector<int> after;
    for (int* g : every_count_and_flag())
      after.push_back(*g);
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
      changed += before[i] != after[i];
    EXPECT_EQ(changed, c.count ? 2 : 0) << "hair, earrings and necklace record nothing";
    EXPECT_EQ(FullScreen_ad, 1);
    EXPECT_EQ((w.s->*c.worn)->file(), std::string(c.worn_prefix) + "3_Use.png");
    const std::vector<std::string> seen = w.events.only({"effect", "dispatch", "log case"});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "effect texture_change.mp3");
    EXPECT_EQ(seen[1], "dispatch off");
    EXPECT_EQ(seen[2].rfind("log case", 0), 0u);
    EXPECT_EQ(seen[3].rfind("effect ", 0), 0u);
    w.seconds(0.1);
    EXPECT_LT(thumb->scale_x(), c.rest) << "pulsing";
    w.seconds(0.4);
    EXPECT_FLOAT_EQ(thumb->scale_x(), c.rest);
    EXPECT_FLOAT_EQ(thumb->scale_y(), c.rest);
    EXPECT_FALSE(w.events.has("dispatch on"));
    w.seconds(0.25);
    EXPECT_TRUE(w.events.has("dispatch on")) << "the reward effect's lock ends at 0.7 s";
  }
}

TEST(Makeup, ItemTenOnTheSecondPageIsRecordedAsTen) {
  MakeupWorld w;
  w.to_tool_page(2);
  w.tap(w.s->lips_button);
  w.seconds(1);
  w.tap(w.s->page_next_arrow);
  w.seconds(1);
  w.tap(w.s->lips_thumbnails[10]);
  EXPECT_EQ(lips_count, 10);
  EXPECT_EQ(w.s->lips_layer->file(), "Lips 10_Use.png");
}

TEST(Makeup, TheThirtyFirstCountedTapAsksForAnInterstitialAndLeavesOne) {
  MakeupWorld w;
  w.tap(w.s->lence_button);
  w.seconds(1);
  FullScreen_ad = 29;
  w.tap(w.s->lence_thumbnails[2]);
  EXPECT_EQ(FullScreen_ad, 30);
  EXPECT_FALSE(w.events.has("host AppLovin_FullAd missing"));
  w.seconds(0.8);
  w.tap(w.s->lence_thumbnails[2]);
  EXPECT_EQ(FullScreen_ad, 1);
  EXPECT_EQ(w.events.count("host AppLovin_FullAd missing"), 1);
  EXPECT_EQ(w.events.count("log AppLovin_FullAd CALLED"), 1);
  // The ad is asked for before the item's sound.
  std::vector<std::string> order = w.events.only({"host AppLovin", "effect texture"});
  EXPECT_EQ(order.back(), "effect texture_change.mp3");
  EXPECT_EQ(order[order.size() - 2], "host AppLovin_FullAd missing");
}

TEST(Makeup, ItemTapsFallIntoTheirOwnLock) {
  MakeupWorld w;
  w.tap(w.s->lence_button);
  w.seconds(1);
  w.tap(w.s->lence_thumbnails[1]);
  w.seconds(0.3);
  w.tap(w.s->lence_thumbnails[2]);
  EXPECT_EQ(lence_count, 1) << "dropped while input is off";
  w.seconds(0.5);
  w.tap(w.s->lence_thumbnails[2]);
  EXPECT_EQ(lence_count, 2);
}

TEST(Makeup, RewardEffectIsTheRandomRowPlacedAboveTheLayout) {
  MakeupWorld w;
  w.tap(w.s->lence_button);
  w.seconds(1);
  const char* logs[] = {"log case1", "log case2", "log case3"};
  const char* sounds[] = {"effect pretty.mp3", "effect ohwow.mp3", "effect Perfect.mp3"};
  engine::ParticleSystem* last = nullptr;
  for (int i = 1; i <= 6; ++i) {
    w.events.clear();
    w.tap(w.s->lence_thumbnails[i > 5 ? 5 : i]);
    int row = -1;
    for (int r = 0; r < 3; ++r)
      if (w.events.has(logs[r])) row = r;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(w.events.has(sounds[row]));
    ASSERT_NE(w.s->reward_particle, nullptr);
    EXPECT_NE(w.s->reward_particle, last);
    last = w.s->reward_particle;
    expect_at(last, 358, 560, "effect");
    EXPECT_EQ(last->z_order(), 5);
    w.seconds(0.8);
  }
  // Earlier effects stay on the screen.
  int effects = 0;
  for (const auto& child : w.s->children())
    effects += dynamic_cast<engine::ParticleSystem*>(child.get()) != nullptr;
  EXPECT_EQ(effects, 6);
}

TEST(Makeup, OneTouchActsOnEveryElementItHitsInOrder) {
  MakeupWorld w;
  // The next arrow's left edge lies over where the lips button lands on page 2: the arrow's
  // at-once move is seen by the button test of the same touch.
  w.tap(710, 270);
  EXPECT_EQ(w.s->tool_page, 2);
  EXPECT_EQ(w.s->lips_open, 1);
  EXPECT_EQ(w.events.only({"effect", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "dispatch off", "effect tap_sound.mp3"}));
}

TEST(Makeup, VideoButtonAsksTheHostAndLocksForPointEightSeconds) {
  MakeupWorld w;
  w.events.clear();
  w.tap(w.s->video_button);
  EXPECT_EQ(w.events.only({"effect", "host", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing",
                                      "dispatch off"}));
  w.seconds(0.75);
  EXPECT_FALSE(w.events.has("dispatch on"));
  w.seconds(0.1);
  EXPECT_TRUE(w.events.has("dispatch on"));
}

TEST(Makeup, BackKeyLeadsToTheHubAndAnotherVisitStartsFresh) {
  MakeupWorld w;
  w.tap(w.s->lence_button);
  w.seconds(1);
  w.tap(w.s->lence_thumbnails[4]);
  w.seconds(1);
  w.director->events().key_released(7);
  w.frames(1);
  EXPECT_EQ(w.scene_name(), "Makeup_screen_playarea") << "only the back key acts";
  w.back();
  EXPECT_TRUE(w.events.has("log You pressed back button"));
  EXPECT_EQ(w.scene_name(), "level_screen");
  w.director->replace_scene(M::scene(*w.director));
  w.frames(1);
  M* again = w.screen<M>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->lence_layer->file(), "Lence 1_Use.png");
  EXPECT_EQ(again->lence_open, 0);
  EXPECT_EQ(lence_count, 4);
  EXPECT_EQ(change_lence, 1);
}

TEST(Makeup, PulseEndsUniformWhenTheScalesDiffer) {
  GameWorld w;
  auto view = std::make_unique<engine::GLView>("test", engine::Size{768, 1280});
  view->set_design_resolution({768, 1280}, engine::ResolutionPolicy::ExactFit);
  w.director->set_gl_view(std::move(view));
  w.run<M>();
  w.frames(1);
  M* s = w.screen<M>();
  ASSERT_FLOAT_EQ(s->y_scale, 1.25f);
  EXPECT_FLOAT_EQ(s->lash_thumbnails[1]->scale_y(), 0.8f * 1.25f);
  w.tap(s->lash_button);
  w.seconds(1);
  expect_at(s->lash_thumbnails[1], 715, 915 * 1.25f, "column scaled");
  w.tap(s->lash_thumbnails[1]);
  w.seconds(0.5);
  EXPECT_FLOAT_EQ(s->lash_thumbnails[1]->scale_x(), 0.8f * 1.125f);
  EXPECT_FLOAT_EQ(s->lash_thumbnails[1]->scale_y(), 0.8f * 1.125f);
}

}  // namespace
}  // namespace salon::testing
