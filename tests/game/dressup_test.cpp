// The wardrobe: its six rows walked (parking, opening, pages, an item put on), the carried
// makeup, the default outfit, the buttons coming in, the reward at the changed item, and the
// road from the makeup table. The machinery the rows run on is tested once in
// styling_mechanism_test.cpp.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game_world.h"
#include "screens/hub/level_screen.h"
#include "screens/styling/Dressup_playarea.h"
#include "screens/styling/Makeup_screen_playarea.h"
#include "styling_world.h"

namespace salon::testing {
namespace {

using D = Dressup_playarea;

// One height for each of the ten thumbnails: the first six step down by 100 from 780 to 280, then
// the seventh starts again at 780, so thumbnails 1 and 7 share a height.
const Row10 kPark = {780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
// Differs from kPark in the first two heights alone, 770 and 605 for 780 and 680. Hair and
// bracelet park here, the other four rows at kPark.
const Row10 kPark12 = {770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
// Each height is 30 above its kPark counterpart (810 for 780, 310 for 280). All six rows close to
// these heights, including the two that park at kPark12.
const Row10 kClosing = {810, 710, 610, 510, 410, 310, 810, 710, 610, 510};
// The x a page's column has on arrival; kOut is the x of the column that leaves. kPanel moves its
// hidden arrows to the same 1500.
constexpr float kIn = 715;
constexpr float kOut = 1500;
// Used both for the rows and for kPanel.next_shows. The dress row gives its own point for its row,
// so changing this one leaves that value behind.
constexpr engine::Vec2 kNextArrow = {726.44f, 171.56f};

// The rows as the player meets them, in the screen's order.
const CategoryLook<D> kLooks[] = {
    // Hair's button pulses slower than the others.
    {.name = "hair",
     .open = &D::hair_open,
     .button = &D::hair_button,
     .thumbs = &D::hair_thumbnails,
     .worn = &D::hair_worn,
     .thumb_10 = "Hair 10_Penal.png",
     .worn_3 = "Hair-3_Use.png",
     .worn_first = 2,
     .count = &hair_count,
     .change = &change_hair,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0.5f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kPark12,
     .column = {755, 650, 530, 400, 280},
     .next_in = {kIn, {740, 630, 540, 400, 280}},
     .next_out = {kOut, {770, 605, 455, 295, 380}},
     .back_in = {kIn, {750, 650, 530, 400, 280}},
     .back_out = {kOut, {705, 590, 483, 381, 240}},
     .closing = kClosing,
     .closes_at_once = false},
    // The next arrow stands one point lower for the dresses.
    {.name = "dress",
     .open = &D::dress_open,
     .button = &D::dress_button,
     .thumbs = &D::dress_thumbnails,
     .worn = &D::dress_worn,
     .thumb_10 = "Dress 10_Penal.png",
     .worn_3 = "Dress 3_Use.png",
     .worn_first = 1,
     .count = &dress_count,
     .change = &change_dress,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0.2f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = {726.44f, 170.56f},
     .parking = kPark,
     .column = {750, 620, 495, 375, 255},
     .next_in = {kIn, {750, 620, 495, 375, 255}},
     .next_out = {kOut, {800, 650, 524, 414, 265}},
     .back_in = {kIn, {750, 620, 495, 375, 255}},
     .back_out = {kOut, {800, 650, 524, 390, 265}},
     .closing = kClosing,
     .closes_at_once = false},
    {.name = "earrings",
     .open = &D::earing_open,
     .button = &D::earing_button,
     .thumbs = &D::earing_thumbnails,
     .worn = &D::earing_worn,
     .thumb_10 = "Earing 10_Penal.png",
     .worn_3 = "Earing-3_Use.png",
     .worn_first = 1,
     .count = &earing_count,
     .change = &change_earing,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0.2f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kPark,
     .column = {750, 630, 515, 415, 300},
     .next_in = {kIn, {750, 630, 515, 415, 300}},
     .next_out = {kOut, {780, 680, 580, 480, 380}},
     .back_in = {kIn, {750, 630, 515, 415, 300}},
     .back_out = {kOut, {280, 780, 680, 580, 480}},
     .closing = kClosing,
     .closes_at_once = false},
    {.name = "necklace",
     .open = &D::neckless_open,
     .button = &D::neckless_button,
     .thumbs = &D::neckless_thumbnails,
     .worn = &D::neckless_worn,
     .thumb_10 = "Neckless 10_Penal.png",
     .worn_3 = "Neckless-3_Use.png",
     .worn_first = 1,
     .count = &neckless_count,
     .change = &change_neckless,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0.2f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kPark,
     .column = {730, 630, 530, 420, 300},
     .next_in = {kIn, {730, 630, 530, 420, 300}},
     .next_out = {kOut, {780, 680, 580, 480, 380}},
     .back_in = {kIn, {730, 630, 530, 420, 300}},
     .back_out = {kOut, {780, 780, 680, 580, 480}},
     .closing = kClosing,
     .closes_at_once = false},
    {.name = "shoes",
     .open = &D::shoe_open,
     .button = &D::shoe_button,
     .thumbs = &D::shoe_thumbnails,
     .worn = &D::shoe_worn,
     .thumb_10 = "Shoe_panel_10.png",
     .worn_3 = "Shoe 3_use.png",
     .worn_first = 1,
     .count = &shoes_count,
     .change = &change_shoes,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0.2f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kPark,
     .column = {745, 610, 485, 365, 250},
     .next_in = {kIn, {725, 610, 485, 365, 260}},
     .next_out = {kOut, {760, 610, 500, 375, 250}},
     .back_in = {kIn, {740, 610, 485, 365, 250}},
     .back_out = {kOut, {760, 610, 500, 375, 250}},
     .closing = kClosing,
     .closes_at_once = false},
    {.name = "bracelet",
     .open = &D::braclate_open,
     .button = &D::braclate_button,
     .thumbs = &D::braclate_thumbnails,
     .worn = &D::braclate_worn,
     .thumb_10 = "Braclate 10_Penal.png",
     .worn_3 = "Braclate 3_Use.png",
     .worn_first = 1,
     .count = &braclate_count,
     .change = &change_braclate,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0.2f,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kPark12,
     .column = {745, 610, 485, 365, 250},
     .next_in = {kIn, {725, 610, 485, 365, 260}},
     .next_out = {kOut, {760, 610, 500, 375, 250}},
     .back_in = {kIn, {740, 610, 485, 365, 250}},
     .back_out = {kOut, {760, 610, 500, 375, 250}},
     .closing = kClosing,
     .closes_at_once = false},
};

const PanelLook kPanel = {.open_lock = 1.0f,
                          .panel_open = {700, 500},
                          .back_on_open = {1500, 820},
                          .next_hides = {1500, 170},
                          .back_shows = {716, 839.46f},
                          .back_hides = {1500, 820},
                          .next_shows = kNextArrow,
                          .back_sound = "tap_sound.mp3",
                          .reward_lock = 1.0f,
                          .reward_z = 25};

// A running wardrobe plus the members that walk_rows needs from its world type. The screen pointer
// is taken once, at construction, so a test that changes scenes has to look up the new screen
// itself instead of going on with s.
struct DressWorld : GameWorld {
  DressWorld() {
    run<D>();
    frames(1);
    s = screen<D>();
  }
  // The buttons come in from the left edge first.
  void reach(const CategoryLook<D>&) { seconds(0.6); }
  // The reward effect stands where the changed item does, its point cut to whole points.
  engine::Vec2 reward_spot(const CategoryLook<D>& c) const {
    // The row names its worn sprite by member pointer, so one function serves all six categories.
    // The position is read at the time of the call, so call it while the item stands where the
    // reward is expected.
    const engine::Vec2 p = (s->*c.worn)->position();
    // The casts through int drop the fraction and do not round: (462.87, 138.61) becomes (462,
    // 138), not (463, 139).
    return {static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y))};
  }
  // The category opened next makes no difference here: a row leaves by its own closing heights
  // whichever one follows it.
  Leave leaving(const CategoryLook<D>& k, const CategoryLook<D>&) const {
    return {k.closing, k.closes_at_once};
  }
  // Opens a category once the buttons have come in.
  void open(engine::Sprite* D::*button) {
    // A tap before this would aim at a button still sliding in. The creation test finds the
    // buttons in place after 0.55 s, so 0.6 leaves a small margin.
    seconds(0.6);
    tap(s->*button);
    // Outlasts kPanel.open_lock, so the caller can tap a thumbnail straight away.
    seconds(1.1);
  }
  D* s = nullptr;
};

TEST(DressUp, EveryRowParksOpensPagesAndPutsOnAsThePlayerSeesIt) {
  // One kPanel serves the whole walk, so a number that differs for a single category belongs in
  // its kLooks entry, as the dress row's next arrow does.
  walk_rows<DressWorld>(std::span<const CategoryLook<D>>(kLooks), kPanel);
}

// Checks two moments: the state one frame after creation, with the buttons still outside, and the
// state once they have arrived.
TEST(DressUp, CreationShowsTheDefaultOutfitAndBringsTheButtonsIn) {
  DressWorld w;
  // Fatal on purpose: the lines below go through this pointer.
  ASSERT_NE(w.s, nullptr);
  EXPECT_EQ(dress_set, 2);
  EXPECT_EQ(w.s->dress_worn->file(), "Dress 1_Use.png");
  // Hair starts on item 2 while the other five start on item 1, which is why its row has
  // worn_first = 2.
  EXPECT_EQ(w.s->hair_worn->file(), "Hair-2_Use.png");
  EXPECT_EQ(w.s->earing_worn->file(), "Earing-1_Use.png");
  EXPECT_EQ(w.s->neckless_worn->file(), "Neckless-1_Use.png");
  EXPECT_EQ(w.s->shoe_worn->file(), "Shoe 1_use.png");
  EXPECT_EQ(w.s->braclate_worn->file(), "Braclate 1_Use.png");
  // Dress, hair, bracelet and earrings have rising z orders, 5, 6, 7 and 10, all below the
  // reward's 25.
  EXPECT_EQ(w.s->dress_worn->z_order(), 5);
  EXPECT_EQ(w.s->hair_worn->z_order(), 6);
  EXPECT_EQ(w.s->braclate_worn->z_order(), 7);
  EXPECT_EQ(w.s->earing_worn->z_order(), 10);
  EXPECT_FLOAT_EQ(w.s->lips_layer->scale_x(), 0.25f);
  EXPECT_FLOAT_EQ(w.s->page_next_arrow->scale_x(), 0.5f);
  EXPECT_FLOAT_EQ(w.s->video_button->scale_x(), 0.7f);
  expect_at(w.s->video_button, 200, 820, "video button");
  // Comparing with an empty list, instead of asking whether it is empty, makes a failure print the
  // faults themselves.
  EXPECT_EQ(w.s->row_faults(), std::vector<std::string>{});
  EXPECT_LT(w.s->hair_button->position().x, 0) << "still coming in";
  w.seconds(0.55);
  // From the top down, 130 points apart. This is not the order of kLooks: the dress button stands
  // highest and hair is third.
  const std::pair<engine::Sprite * D::*, float> buttons[] = {
      {&D::dress_button, 820},    {&D::earing_button, 690}, {&D::hair_button, 560},
      {&D::neckless_button, 430}, {&D::shoe_button, 300},   {&D::braclate_button, 170}};
  for (const auto& [button, y] : buttons)
    expect_at(w.s->*button, 70, y, "button");
  // Index 3 holds the picture of item 3, so thumbnail indexes are item numbers counted from 1. The
  // taps on [2] and [4] in other tests rely on this.
  EXPECT_EQ(w.s->shoe_thumbnails[3]->file(), "Shoe_panel_3.png");
  EXPECT_EQ(w.s->children().back()->z_order(), 500);
}

TEST(DressUp, CarriedMakeupShowsItsItemAndATenShowsItemOne) {
  // Ties a carried value to the layer that shows it, with the file expected for a value of 10 and
  // for a value of 4.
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
    // The inner block ends this world before the loop below builds its own.
    DressWorld w;  // every carried value at its initial 10
    for (const Layer& l : layers)
      EXPECT_EQ((w.s->*l.layer)->file(), l.ten);
  }
  // One value is changed per pass and the other four layers are checked too, so a layer reading
  // its neighbour's value fails. This needs the carried values back at 10 for each pass: a 4 left
  // over from the lence pass would break the shadow pass.
  for (const Layer& l : layers) {
    // A plain GameWorld, because DressWorld's constructor would create the screen before the
    // carried value is set.
    GameWorld w;
    *l.carried = 4;
    // The value has to be in place by now: the files are checked right after this call, with no
    // frame in between.
    w.run<D>();
    D* s = w.screen<D>();
    EXPECT_EQ((s->*l.layer)->file(), l.four);
    for (const Layer& other : layers)
      if (&other != &l) {
        EXPECT_EQ((s->*other.layer)->file(), other.ten);
      }
  }
}

// Two categories are changed one after the other, so a reward left at the first item's point would
// fail on the second.
TEST(DressUp, TheRewardGoesToTheChangedItemsPointCutToWholePoints) {
  DressWorld w;
  w.open(&D::shoe_button);
  w.tap(w.s->shoe_thumbnails[2]);
  EXPECT_EQ(w.s->particle_x, 462);  // the shoes stand at (462.87, 138.61)
  EXPECT_EQ(w.s->particle_y, 138);
  expect_at(w.s->reward_particle, 462, 138, "effect");
  // Waits out the reward lock before the next category is tapped. The dress button is tapped with
  // the shoes still open, so this also covers switching categories directly.
  w.seconds(1.1);
  w.tap(w.s->dress_button);
  w.seconds(1.1);
  w.tap(w.s->dress_thumbnails[2]);
  EXPECT_EQ(w.s->particle_x, 397);  // the dress at (397.98, 451.10)
  EXPECT_EQ(w.s->particle_y, 451);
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
  // A fresh lookup, since w.s was taken from the visit that has ended.
  D* again = w.screen<D>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->dress_worn->file(), "Dress 1_Use.png");
  // The chosen number outlives the visit although the new screen shows dress 1: the default outfit
  // does not follow dress_count.
  EXPECT_EQ(dress_count, 4);
}

// The hub hands the makeup choice on; the wardrobe shows it.
TEST(StylingRoad, LipsFourInMakeupShowOnTheDressUpScreen) {
  // Starts from the hub and not from DressWorld, because the choice has to travel through the real
  // screens; no carried value is set by hand.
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
  // The hub is looked up again here, because the one tapped at the start was left for the makeup
  // table.
  w.tap(w.screen<level_screen>()->dress_up_tile);
  w.seconds(1.1);
  D* d = w.screen<D>();
  ASSERT_NE(d, nullptr);
  // Checks the carried number apart from the picture, so a failure tells whether the choice was
  // lost on the way or merely not shown.
  EXPECT_EQ(pass_lips_count, 4);
  EXPECT_EQ(d->lips_layer->file(), "Lips 4_Use.png");
  // The lence choice was never touched, so its layer must still show item one.
  EXPECT_EQ(d->lence_layer->file(), "Lence-1_Use.png");
}

}  // namespace
}  // namespace salon::testing
