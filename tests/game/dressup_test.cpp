// The wardrobe: the carried makeup, the default outfit, opening and paging every category,
// item taps with their globals and reward spots, and the road from the makeup table.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "game_world.h"
#include "screens/hub/level_screen.h"
#include "screens/styling/Dressup_playarea.h"
#include "screens/styling/Makeup_screen_playarea.h"
#include "styling_world.h"

namespace salon::testing {
namespace {

using D = Dressup_playarea;
using Row5 = std::array<float, 5>;
using Row10 = std::array<float, 10>;

struct DressWorld : GameWorld {
  DressWorld() {
    run<D>();
    frames(1);
    s = screen<D>();
  }
  // Opens a category once the buttons have come in.
  void open(engine::Sprite* D::*button) {
    seconds(0.6);
    tap(s->*button);
    seconds(1.1);
  }
  D* s = nullptr;
};

struct DressCase {
  const char* name;
  int D::*open;
  engine::Sprite* D::*button;
  Thumbnails D::*thumbs;
  Row10 parking;
  Row5 column, back_in, next_in, next_out, back_out;
  float next_arrow_y;
  float pulse_step;
  engine::Sprite* D::*worn;
  const char* worn_prefix;  // the worn image: prefix + n + suffix
  const char* worn_suffix;
  int* count;
  int* change;
};

const Row10 kPark = {780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
const Row10 kPark12 = {770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
const Row10 kClosing = {810, 710, 610, 510, 410, 310, 810, 710, 610, 510};

const DressCase kCases[] = {
    {"hair",
     &D::hair_open,
     &D::hair_button,
     &D::hair_thumbnails,
     kPark12,
     {755, 650, 530, 400, 280},
     {750, 650, 530, 400, 280},
     {740, 630, 540, 400, 280},
     {770, 605, 455, 295, 380},
     {705, 590, 483, 381, 240},
     171.56f,
     0.5f,
     &D::hair_worn,
     "Hair-",
     "_Use.png",
     &hair_count,
     &change_hair},
    {"dress",
     &D::dress_open,
     &D::dress_button,
     &D::dress_thumbnails,
     kPark,
     {750, 620, 495, 375, 255},
     {750, 620, 495, 375, 255},
     {750, 620, 495, 375, 255},
     {800, 650, 524, 414, 265},
     {800, 650, 524, 390, 265},
     170.56f,
     0.2f,
     &D::dress_worn,
     "Dress ",
     "_Use.png",
     &dress_count,
     &change_dress},
    {"earrings",
     &D::earing_open,
     &D::earing_button,
     &D::earing_thumbnails,
     kPark,
     {750, 630, 515, 415, 300},
     {750, 630, 515, 415, 300},
     {750, 630, 515, 415, 300},
     {780, 680, 580, 480, 380},
     {280, 780, 680, 580, 480},
     171.56f,
     0.2f,
     &D::earing_worn,
     "Earing-",
     "_Use.png",
     &earing_count,
     &change_earing},
    {"necklace",
     &D::neckless_open,
     &D::neckless_button,
     &D::neckless_thumbnails,
     kPark,
     {730, 630, 530, 420, 300},
     {730, 630, 530, 420, 300},
     {730, 630, 530, 420, 300},
     {780, 680, 580, 480, 380},
     {780, 780, 680, 580, 480},
     171.56f,
     0.2f,
     &D::neckless_worn,
     "Neckless-",
     "_Use.png",
     &neckless_count,
     &change_neckless},
    {"shoes",
     &D::shoe_open,
     &D::shoe_button,
     &D::shoe_thumbnails,
     kPark,
     {745, 610, 485, 365, 250},
     {740, 610, 485, 365, 250},
     {725, 610, 485, 365, 260},
     {760, 610, 500, 375, 250},
     {760, 610, 500, 375, 250},
     171.56f,
     0.2f,
     &D::shoe_worn,
     "Shoe ",
     "_use.png",
     &shoes_count,
     &change_shoes},
    {"bracelet",
     &D::braclate_open,
     &D::braclate_button,
     &D::braclate_thumbnails,
     kPark12,
     {745, 610, 485, 365, 250},
     {740, 610, 485, 365, 250},
     {725, 610, 485, 365, 260},
     {760, 610, 500, 375, 250},
     {760, 610, 500, 375, 250},
     171.56f,
     0.2f,
     &D::braclate_worn,
     "Braclate ",
     "_Use.png",
     &braclate_count,
     &change_braclate},
};

TEST(DressUp, CreationShowsTheDefaultOutfitAndBringsTheButtonsIn) {
  DressWorld w;
  ASSERT_NE(w.s, nullptr);
  EXPECT_EQ(dress_set, 2);
  EXPECT_EQ(w.s->dress_worn->file(), "Dress 1_Use.png");
  EXPECT_EQ(w.s->hair_worn->file(), "Hair-2_Use.png");
  EXPECT_EQ(w.s->earing_worn->file(), "Earing-1_Use.png");
  EXPECT_EQ(w.s->neckless_worn->file(), "Neckless-1_Use.png");
  EXPECT_EQ(w.s->shoe_worn->file(), "Shoe 1_use.png");
  EXPECT_EQ(w.s->braclate_worn->file(), "Braclate 1_Use.png");
  EXPECT_EQ(w.s->dress_worn->z_order(), 5);
  EXPECT_EQ(w.s->hair_worn->z_order(), 6);
  EXPECT_EQ(w.s->braclate_worn->z_order(), 7);
  EXPECT_EQ(w.s->earing_worn->z_order(), 10);
  EXPECT_FLOAT_EQ(w.s->lips_layer->scale_x(), 0.25f);
  EXPECT_FLOAT_EQ(w.s->page_next_arrow->scale_x(), 0.5f);
  EXPECT_FLOAT_EQ(w.s->video_button->scale_x(), 0.7f);
  EXPECT_LT(w.s->hair_button->position().x, 0) << "still coming in";
  w.seconds(0.55);
  const std::pair<engine::Sprite * D::*, float> buttons[] = {
      {&D::dress_button, 820},    {&D::earing_button, 690}, {&D::hair_button, 560},
      {&D::neckless_button, 430}, {&D::shoe_button, 300},   {&D::braclate_button, 170}};
  for (const auto& [button, y] : buttons)
    expect_at(w.s->*button, 70, y, "button");
  for (const DressCase& c : kCases) {
    expect_row(w.s->*c.thumbs, 1, 1500, c.parking, c.name);
    EXPECT_FLOAT_EQ((w.s->*c.thumbs)[1]->scale_y(), 0.6f);
  }
  EXPECT_EQ(w.s->shoe_thumbnails[3]->file(), "Shoe_panel_3.png");
  EXPECT_EQ(w.s->children().back()->z_order(), 500);
}

TEST(DressUp, CarriedMakeupShowsItsItemAndATenShowsItemOne) {
  struct Layer {
    int* carried;
    engine::Sprite* D::*layer;
    const char* ten;
    const char* four;
  };
  const Layer layers[] = {
      {&pass_lence_count, &D::lence_layer, "Lence-1_Use.png", "Lence-4_Use.png"},
      {&pass_shadow_count, &D::shadow_layer, "Eye-Shadow-1_Use.png", "Eye-Shadow-4_Use.png"},
      {&pass_lash_count, &D::lash_layer, "Eye Lash 1_Use.png", "Eye Lash 4_Use.png"},
      {&pass_blush_count, &D::blush_layer, "Blusher-1_Use.png", "Blusher-4_Use.png"},
      {&pass_lips_count, &D::lips_layer, "Lips 1_Use.png", "Lips 4_Use.png"},
  };
  {
    DressWorld w;  // every carried value at its initial 10
    for (const Layer& l : layers)
      EXPECT_EQ((w.s->*l.layer)->file(), l.ten);
  }
  for (const Layer& l : layers) {
    GameWorld w;
    *l.carried = 4;
    w.run<D>();
    D* s = w.screen<D>();
    EXPECT_EQ((s->*l.layer)->file(), l.four);
    for (const Layer& other : layers)
      if (&other != &l) {
        EXPECT_EQ((s->*other.layer)->file(), other.ten);
      }
  }
}

TEST(DressUp, OpeningMovesItsColumnAndSendsTheOthersToTheClosingRow) {
  for (const DressCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DressWorld w;
    w.seconds(0.6);
    w.events.clear();
    w.tap(w.s->*c.button);
    EXPECT_EQ(w.events.only({"effect", "dispatch"}),
              (std::vector<std::string>{"dispatch off", "effect tap_sound.mp3"}));
    for (const DressCase& k : kCases)
      EXPECT_EQ(w.s->*k.open, &k == &c ? 1 : 0) << k.name;
    // Nothing moves but the button's pulse, the panel, its arrows, the category's items 1-5
    // and the other categories' thumbnails.
    std::set<const engine::Node*> moves = {w.s->*c.button, w.s->item_panel, w.s->page_next_arrow,
                                           w.s->page_back_arrow};
    for (int i = 1; i <= 5; ++i)
      moves.insert((w.s->*c.thumbs)[i]);
    for (const DressCase& k : kCases)
      for (int i = 1; &k != &c && i <= 10; ++i)
        moves.insert((w.s->*k.thumbs)[i]);
    EXPECT_EQ(moving(*w.s), moves);
    w.seconds(c.pulse_step);
    EXPECT_NEAR((w.s->*c.button)->scale_x(), 0.9f, 0.02) << "pulse at its low point";
    w.seconds(0.9 - c.pulse_step);
    EXPECT_FALSE(w.events.has("dispatch on"));
    w.seconds(0.15);
    EXPECT_TRUE(w.events.has("dispatch on")) << "input comes back at 1.0 s";
    EXPECT_FLOAT_EQ((w.s->*c.button)->scale_x(), 1.0f);
    EXPECT_FLOAT_EQ((w.s->*c.button)->scale_y(), 1.0f);
    expect_at(w.s->item_panel, 700, 500, "item panel");
    expect_at(w.s->page_next_arrow, 726.44f, c.next_arrow_y, "next arrow");
    expect_at(w.s->page_back_arrow, 1500, 820, "back arrow");
    const Thumbnails& mine = w.s->*c.thumbs;
    expect_row(mine, 1, 715, c.column, "own column");
    expect_row(mine, 6, 1500,
               Row5{c.parking[5], c.parking[6], c.parking[7], c.parking[8], c.parking[9]},
               "own items 6-10 stay parked");
    for (const DressCase& k : kCases)
      if (&k != &c) expect_row(w.s->*k.thumbs, 1, 1500, kClosing, std::string(k.name) + " leaving");
  }
}

TEST(DressUp, TappingTheOpenCategorysButtonDoesNothing) {
  DressWorld w;
  w.open(&D::dress_button);
  w.events.clear();
  w.tap(w.s->dress_button);
  EXPECT_EQ(w.events.only({"effect", "dispatch"}), std::vector<std::string>{});
  EXPECT_EQ(w.s->dress_button->running_action_count(), 0) << "no pulse";
}

TEST(DressUp, PagingSlidesTheHalvesAndAQuickSecondTapOnlySounds) {
  for (const DressCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DressWorld w;
    w.open(c.button);
    const Thumbnails& t = w.s->*c.thumbs;
    w.events.clear();
    w.tap(w.s->page_next_arrow);
    w.tap(w.s->page_next_arrow);
    EXPECT_EQ(w.s->panel_page, 1);
    expect_slides(t, 1);
    w.seconds(1);
    expect_row(t, 6, 715, c.next_in, "next in");
    expect_row(t, 1, 1500, c.next_out, "next out");
    expect_at(w.s->page_next_arrow, 1500, 170, "next arrow away");
    expect_at(w.s->page_back_arrow, 716, 839.46f, "back arrow in");
    w.tap(w.s->page_back_arrow);
    EXPECT_EQ(w.s->panel_page, 0);
    expect_slides(t, 1);
    w.tap(w.s->page_back_arrow);
    w.tap(w.s->page_back_arrow);
    EXPECT_EQ(w.s->panel_page, 0);
    expect_slides(t, 1);
    w.seconds(1);
    expect_row(t, 1, 715, c.back_in, "back in");
    expect_row(t, 6, 1500, c.back_out, "back out");
    expect_at(w.s->page_back_arrow, 1500, 820, "back arrow away");
    expect_at(w.s->page_next_arrow, 726.44f, 171.56f, "next arrow in");
    EXPECT_EQ(
        w.events.only({"effect", "dispatch"}),
        (std::vector<std::string>{"effect click.mp3", "effect click.mp3", "effect tap_sound.mp3",
                                  "effect tap_sound.mp3", "effect tap_sound.mp3"}))
        << "next clicks, back taps, neither locks";
    // The next single tap shows items 6 to 10 again.
    w.tap(w.s->page_next_arrow);
    EXPECT_EQ(w.s->panel_page, 1);
    w.seconds(1);
    expect_row(t, 6, 715, c.next_in, "next in again");
  }
}

TEST(DressUp, AnItemTapRecordsItPulsesAndDressesTheCharacter) {
  for (const DressCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DressWorld w;
    w.open(c.button);
    w.events.clear();
    engine::Sprite* thumb = (w.s->*c.thumbs)[2];
    w.tap(thumb);
    EXPECT_EQ(*c.count, 2);
    EXPECT_EQ(*c.change, 1);
    for (const DressCase& k : kCases)
      if (&k != &c) {
        EXPECT_EQ(*k.change, 0) << k.name;
      }
    EXPECT_EQ(FullScreen_ad, 1);
    engine::Sprite* worn = w.s->*c.worn;
    EXPECT_EQ(worn->file(), std::string(c.worn_prefix) + "2" + c.worn_suffix);
    EXPECT_EQ(w.s->particle_x, static_cast<int>(worn->position().x));
    EXPECT_EQ(w.s->particle_y, static_cast<int>(worn->position().y));
    ASSERT_NE(w.s->reward_particle, nullptr);
    expect_at(w.s->reward_particle, static_cast<float>(w.s->particle_x),
              static_cast<float>(w.s->particle_y), "effect at the worn item");
    EXPECT_EQ(w.s->reward_particle->z_order(), 25);
    const std::vector<std::string> seen = w.events.only({"effect", "dispatch", "log case"});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "effect texture_change.mp3");
    EXPECT_EQ(seen[1], "dispatch off");
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(thumb->scale_x(), 0.6f);
    EXPECT_FLOAT_EQ(thumb->scale_y(), 0.6f);
    EXPECT_FALSE(w.events.has("dispatch on"));
    w.seconds(0.55);
    EXPECT_TRUE(w.events.has("dispatch on")) << "the reward effect locks for 1.0 s";
    // The same item again repeats every step.
    w.events.clear();
    w.tap(thumb);
    EXPECT_EQ(FullScreen_ad, 2);
    EXPECT_TRUE(w.events.has("effect texture_change.mp3"));
  }
}

TEST(DressUp, TheThirtyFirstTapAsksForAnInterstitialAndAnOpeningWithATapGetsOneLock) {
  DressWorld w;
  w.open(&D::shoe_button);
  FullScreen_ad = 30;
  w.events.clear();
  w.tap(w.s->shoe_thumbnails[5]);
  EXPECT_EQ(FullScreen_ad, 1);
  EXPECT_EQ(
      w.events.only({"host", "effect texture"}),
      (std::vector<std::string>{"host AppLovin_FullAd missing", "effect texture_change.mp3"}));
  w.seconds(1.1);
  // Lay the hair button over a shoe thumbnail: one touch opens hair and puts the shoe on.
  w.s->hair_button->set_position(w.s->shoe_thumbnails[3]->position());
  w.events.clear();
  w.tap(w.s->shoe_thumbnails[3]);
  EXPECT_EQ(w.s->hair_open, 1);
  EXPECT_EQ(shoes_count, 3);
  EXPECT_EQ(w.events.count("dispatch off"), 1);
  w.seconds(0.95);
  EXPECT_FALSE(w.events.has("dispatch on"));
  w.seconds(0.1);
  EXPECT_EQ(w.events.count("dispatch on"), 1);
}

TEST(DressUp, OneTouchActsOnEveryElementItHitsInOrder) {
  DressWorld w;
  w.open(&D::dress_button);
  // The video button laid over dress item 1: the video first, then the item.
  w.s->video_button->set_position(w.s->dress_thumbnails[1]->position());
  w.events.clear();
  w.tap(w.s->video_button);
  const std::vector<std::string> seen = w.events.only({"effect", "host", "dispatch"});
  // The reward's own lock finds input already off, so the recorder sees one switch-off.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing",
                                      "dispatch off", "effect texture_change.mp3"}));
  EXPECT_EQ(dress_count, 1);
}

TEST(DressUp, VideoButtonWorksBeforeAnyCategoryAndChangesOnlyTheLock) {
  DressWorld w;
  w.events.clear();
  w.tap(w.s->video_button);
  EXPECT_EQ(w.events.only({"effect", "host", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "host displayVideoAds missing",
                                      "dispatch off"}));
  w.seconds(0.85);
  EXPECT_TRUE(w.events.has("dispatch on"));
  EXPECT_EQ(FullScreen_ad, 0);
  EXPECT_EQ(w.s->panel_page, 0);
}

TEST(DressUp, BackKeyLeadsToTheHubAndAnotherVisitShowsTheDefaultOutfit) {
  DressWorld w;
  w.open(&D::dress_button);
  w.tap(w.s->dress_thumbnails[4]);
  w.seconds(1.1);
  w.back();
  EXPECT_EQ(w.scene_name(), "level_screen");
  w.director->replace_scene(D::scene(*w.director));
  w.frames(1);
  D* again = w.screen<D>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->dress_worn->file(), "Dress 1_Use.png");
  EXPECT_EQ(dress_count, 4);
}

// The hub hands the makeup choice on; the wardrobe shows it.
TEST(StylingRoad, LipsFourInMakeupShowOnTheDressUpScreen) {
  GameWorld w;
  w.run<level_screen>();
  w.frames(1);
  w.tap(w.screen<level_screen>()->makeup_tile);
  w.seconds(1.1);
  auto* m = w.screen<Makeup_screen_playarea>();
  ASSERT_NE(m, nullptr);
  w.tap(m->tool_next_arrow);
  w.tap(m->lips_button);
  w.seconds(1);
  w.tap(m->lips_thumbnails[4]);
  w.seconds(1);
  w.back();
  w.tap(w.screen<level_screen>()->dress_up_tile);
  w.seconds(1.1);
  D* d = w.screen<D>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(pass_lips_count, 4);
  EXPECT_EQ(d->lips_layer->file(), "Lips 4_Use.png");
  EXPECT_EQ(d->lence_layer->file(), "Lence-1_Use.png");
}

}  // namespace
}  // namespace salon::testing
