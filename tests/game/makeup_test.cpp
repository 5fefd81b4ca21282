// The makeup table: its eight rows walked (parking, opening, pages, an item put on), its
// first images and layout, the tool pages, hair's way of leaving, and the road back to the hub.
// The machinery the rows run on is tested once in styling_mechanism_test.cpp.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "game_world.h"
#include "screens/styling/Makeup_screen_playarea.h"
#include "styling_world.h"

namespace salon::testing {
namespace {

using M = Makeup_screen_playarea;

// Describes the makeup screen as data and then plays it with taps. Each kLooks row ties one
// category's members of M to its images, sounds and positions, and kPanel holds the numbers the
// rows share. walk_rows takes both and plays every row in a MakeupWorld, which knows the tool
// pages and how one category leaves when another opens. The remaining tests cover what a row
// cannot express: the first images, the tool arrows, several hits from one touch, and leaving and
// returning. A button has to be brought on with its tool page before it can be tapped.
const Row10 kCloseLashShadowBlush = {810, 710, 610, 510, 410, 310, 810, 710, 610, 510};
// Differs from the row above only in the last height, 465 instead of 510, so the two cannot be
// merged.
const Row10 kCloseLipsEarNeck = {810, 710, 610, 510, 410, 310, 810, 710, 610, 465};
// Ten heights, one for each thumbnail. Hair and lens both park here, and the lashes are sent here
// when hair opens.
const Row10 kHairRow = {770, 605, 580, 480, 380, 280, 780, 680, 580, 580};
// Eye lash and lips park at nearly these heights but not quite, so they spell out their own: lips
// ends in 580, and eye lash begins 770, 605.
const Row10 kParkOthers = {780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
// Five heights, 115 apart, from 925 down to 465.
const Row5 kCol = {925, 810, 695, 580, 465};
// The x of a thumbnail column in view, inside the design width of 768.
constexpr float kIn = 715;
// An x well past the right edge at 768, where parked thumbnails wait out of sight.
constexpr float kOut = 1500;
// Lens does not use this: its arrow stands at height 370, not 375.
constexpr engine::Vec2 kNextArrow = {725.44f, 375};

// The rows as the player meets them, in the screen's order.
const CategoryLook<M> kLooks[] = {
    {.name = "lens",
     .open = &M::lence_open,
     .button = &M::lence_button,
     .thumbs = &M::lence_thumbnails,
     .worn = &M::lence_layer,
     .thumb_10 = "Lence 10_Penal.png",
     .worn_3 = "Lence 3_Use.png",
     .worn_first = 1,
     .count = &lence_count,
     .change = &change_lence,
     .rest = 1.0f,
     .pulse_low = 0.8f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = {725.44f, 370},
     .parking = kHairRow,
     .column = kCol,
     .next_in = {kIn, kCol},
     .next_out = {kOut, {810, 710, 610, 510, 410}},
     .back_in = {kIn, kCol},
     .back_out = {7150, {925, 810, 695, 580, 580}},
     .closing = {810, 710, 610, 510, 510, 810, 710, 610, 510, 510},
     .closes_at_once = false},
    {.name = "hair",
     .open = &M::hair_open,
     .button = &M::hair_button,
     .thumbs = &M::hair_thumbnails,
     .worn = &M::hair_worn,
     .thumb_10 = "Hair 10_Penal.png",
     .worn_3 = "makeupHair 3_Use.png",
     .worn_first = 5,
     .count = nullptr,
     .change = nullptr,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kHairRow,
     .column = kCol,
     .next_in = {kIn, {915, 800, 685, 570, 455}},
     .next_out = {kOut, {780, 680, 580, 480, 380}},
     .back_in = {kIn, kCol},
     .back_out = {kOut, {800, 650, 524, 390, 265}},
     .closing = kHairRow,
     .closes_at_once = true},
    {.name = "eye lash",
     .open = &M::lash_open,
     .button = &M::lash_button,
     .thumbs = &M::lash_thumbnails,
     .worn = &M::lash_layer,
     .thumb_10 = "Eye Lash 10_Penal.png",
     .worn_3 = "Eye Lash 3_Use.png",
     .worn_first = 1,
     .count = &lash_count,
     .change = &change_lash,
     .rest = 0.8f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = {770, 605, 580, 480, 380, 280, 780, 680, 580, 480},
     .column = {915, 810, 695, 580, 465},
     .next_in = {kIn, {920, 810, 695, 580, 465}},
     .next_out = {kOut, {770, 605, 455, 295, 380}},
     .back_in = {kIn, {915, 810, 695, 580, 465}},
     .back_out = {kOut, {705, 590, 483, 381, 240}},
     .closing = kCloseLashShadowBlush,
     .closes_at_once = false},
    {.name = "eye shadow",
     .open = &M::shadow_open,
     .button = &M::shadow_button,
     .thumbs = &M::shadow_thumbnails,
     .worn = &M::shadow_layer,
     .thumb_10 = "Eye Shadow 10_Penal.png",
     .worn_3 = "Eye Shadow 3_Use.png",
     .worn_first = 5,
     .count = &shadow_count,
     .change = &change_shadow,
     .rest = 0.7f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kParkOthers,
     .column = kCol,
     .next_in = {kIn, kCol},
     .next_out = {kOut, {800, 650, 524, 414, 265}},
     .back_in = {kIn, kCol},
     .back_out = {kOut, {800, 650, 524, 390, 265}},
     .closing = kCloseLashShadowBlush,
     .closes_at_once = false},
    {.name = "lips",
     .open = &M::lips_open,
     .button = &M::lips_button,
     .thumbs = &M::lips_thumbnails,
     .worn = &M::lips_layer,
     .thumb_10 = "Lip 10_Penal.png",
     .worn_3 = "Lips 3_Use.png",
     .worn_first = 1,
     .count = &lips_count,
     .change = &change_lips,
     .rest = 0.6f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = {780, 680, 580, 480, 380, 280, 780, 680, 580, 580},
     .column = kCol,
     .next_in = {kIn, kCol},
     .next_out = {kOut, {780, 680, 580, 480, 380}},
     .back_in = {kIn, kCol},
     .back_out = {kOut, {780, 780, 680, 580, 465}},
     .closing = kCloseLipsEarNeck,
     .closes_at_once = false},
    {.name = "blusher",
     .open = &M::blush_open,
     .button = &M::blush_button,
     .thumbs = &M::blush_thumbnails,
     .worn = &M::blush_layer,
     .thumb_10 = "Blusher 10_Penal.png",
     .worn_3 = "Blusher 3_Use.png",
     .worn_first = 1,
     .count = &blush_count,
     .change = &change_blush,
     .rest = 0.7f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kParkOthers,
     .column = kCol,
     .next_in = {kIn, kCol},
     .next_out = {kOut, {790, 650, 518, 376, 248}},
     .back_in = {kIn, kCol},
     .back_out = {kOut, {730, 620, 500, 370, 260}},
     .closing = kCloseLashShadowBlush,
     .closes_at_once = false},
    // The one button that clicks instead of tapping.
    {.name = "earring",
     .open = &M::earing_open,
     .button = &M::earing_button,
     .thumbs = &M::earing_thumbnails,
     .worn = &M::earing_worn,
     .thumb_10 = "Earing 10_Penal 2.png",
     .worn_3 = "Earing 3_Use.png",
     .worn_first = 1,
     .count = nullptr,
     .change = nullptr,
     .rest = 0.7f,
     .pulse_low = 0.5f,
     .button_pulse = 0,
     .open_sound = "click.mp3",
     .next_arrow = kNextArrow,
     .parking = kParkOthers,
     .column = kCol,
     .next_in = {kIn, kCol},
     .next_out = {kOut, {790, 650, 518, 376, 248}},
     .back_in = {kIn, kCol},
     .back_out = {kOut, {730, 620, 500, 370, 260}},
     .closing = kCloseLipsEarNeck,
     .closes_at_once = false},
    {.name = "necklace",
     .open = &M::neckless_open,
     .button = &M::neckless_button,
     .thumbs = &M::neckless_thumbnails,
     .worn = &M::neckless_worn,
     .thumb_10 = "Neckless 10_Penal.png",
     .worn_3 = "Neckless 3_Use.png",
     .worn_first = 1,
     .count = nullptr,
     .change = nullptr,
     .rest = 0.6f,
     .pulse_low = 0.3f,
     .button_pulse = 0,
     .open_sound = "tap_sound.mp3",
     .next_arrow = kNextArrow,
     .parking = kParkOthers,
     .column = kCol,
     .next_in = {kIn, {915, 810, 695, 580, 450}},
     .next_out = {kOut, {790, 650, 518, 376, 248}},
     .back_in = {kIn, {920, 810, 695, 580, 465}},
     .back_out = {kOut, {730, 620, 500, 370, 260}},
     .closing = kCloseLipsEarNeck,
     .closes_at_once = false},
};

// One set serves all the rows. The entries with x 1500 lie beyond the right edge at 768, which is
// how an arrow is hidden. next_shows, at x 726.44, is not the same spot as kNextArrow at 725.44,
// so neither can replace the other.
const PanelLook kPanel = {.open_lock = 0.7f,
                          .panel_open = {700, 680},
                          .back_on_open = {1500, 970},
                          .next_hides = {1500, 170},
                          .back_shows = {716, 1000},
                          .back_hides = {1500, 970},
                          .next_shows = {726.44f, 370},
                          .back_sound = "click.mp3",
                          .reward_lock = 0.7f,
                          .reward_z = 5};

// The tool page each row's button is on.
int tool_page_of(const CategoryLook<M>& c) {
  // A category is recognised by its open member, which is different in each row. Hair, for
  // example, carries &M::hair_open and so gives page 2. The order need not follow kLooks.
  const std::pair<int M::*, int> pages[] = {
      {&M::lence_open, 1}, {&M::lash_open, 1},  {&M::hair_open, 2},   {&M::shadow_open, 2},
      {&M::lips_open, 2},  {&M::blush_open, 3}, {&M::earing_open, 3}, {&M::neckless_open, 3}};
  for (const auto& [open, page] : pages)
    if (open == c.open) return page;
  // Records the failure without leaving the function, since a fatal assertion cannot be used where
  // a value is returned. The walk then goes on as if the button were on page 1.
  ADD_FAILURE() << c.name << " is on no tool page";
  return 1;
}

// The world that walk_rows creates for this screen. It opens the screen, keeps a pointer to it,
// and answers the questions whose answers differ from one styling screen to another.
struct MakeupWorld : GameWorld {
  // The screen is looked up only after it has been run and given one frame, so s is set by the
  // time a test body starts.
  MakeupWorld() {
    run<M>();
    frames(1);
    s = screen<M>();
  }
  // Turns the tool panel to `page` with the next arrow.
  void to_tool_page(int page) {
    // Turns forward only, and does nothing when the panel is already at or past the page. From
    // page 1 to page 3 it taps twice. The page must not exceed 3, because there the arrow changes
    // nothing and the loop would not end.
    while (s->tool_page < page)
      tap(s->tool_next_arrow);
  }
  // Needs a world that has not yet turned past the row's page, since to_tool_page cannot go back.
  void reach(const CategoryLook<M>& c) { to_tool_page(tool_page_of(c)); }
  // The spot is the same for each category, so the argument goes unused.
  engine::Vec2 reward_spot(const CategoryLook<M>&) const { return {358, 560}; }
  // Opening hair sends the eye-lash thumbnails at once to hair's own row.
  Leave leaving(const CategoryLook<M>& k, const CategoryLook<M>& opened) const {
    // This pair has to be tested before the general answer. Otherwise the lashes would be expected
    // to slide to their own closing row, with 710 as its second height where hair's row has 605.
    if (opened.open == &M::hair_open && k.open == &M::lash_open) return {kHairRow, true};
    return {k.closing, k.closes_at_once};
  }
  // Borrowed from the running scene. Once that scene is replaced the pointer must not be used, and
  // the screen has to be fetched again.
  M* s = nullptr;
};

TEST(Makeup, EveryRowParksOpensPagesAndPutsOnAsThePlayerSeesIt) {
  // The span carries the array's length, so a row added to kLooks is walked without a change here.
  // Its button also needs an entry in tool_page_of.
  walk_rows<MakeupWorld>(std::span<const CategoryLook<M>>(kLooks), kPanel);
}

TEST(Makeup, CreationShowsTheFirstImagesPageOneAndParkedThumbnails) {
  MakeupWorld w;
  ASSERT_NE(w.s, nullptr);
  // The launch value is 1, so the 2 comes from creating this screen.
  EXPECT_EQ(makeup_set, 2);
  EXPECT_EQ(w.s->tool_page, 1);
  EXPECT_EQ(w.s->panel_page, 0);
  EXPECT_EQ(w.s->lence_layer->file(), "Lence 1_Use.png");
  // Eye shadow and hair start with image 5 and the others with image 1, matching worn_first in
  // their rows.
  EXPECT_EQ(w.s->shadow_layer->file(), "Eye Shadow 5_Use.png");
  EXPECT_EQ(w.s->hair_worn->file(), "makeupHair 5_Use.png");
  EXPECT_EQ(w.s->neckless_worn->file(), "Neckless 1_Use.png");
  EXPECT_EQ(w.s->lash_layer->file(), "Eye Lash 1_Use.png");
  EXPECT_EQ(w.s->blush_layer->file(), "Blusher 1_Use.png");
  EXPECT_EQ(w.s->earing_worn->file(), "Earing 1_Use.png");
  EXPECT_EQ(w.s->lips_layer->file(), "Lips 1_Use.png");
  expect_at(w.s->lence_button, 150, 180, "lens button");
  expect_at(w.s->lash_button, 620, 230, "lash button");
  // At x -30 most of the arrow lies off the left edge. Its height of 300 holds only until the
  // first page turn, after which it stands at 270.33.
  expect_at(w.s->tool_back_arrow, -30, 300, "tool back arrow");
  expect_at(w.s->item_panel, 1500, 520, "item panel");
  EXPECT_FLOAT_EQ(w.s->item_panel->scale_y(), 0.9f);
  EXPECT_EQ(w.s->bottom_panel_low->anchor_point(), (engine::Vec2{0.5f, 0}));
  // The thumbnail arrays count from 1, so index 4 goes with the image numbered 4.
  EXPECT_EQ(w.s->lips_thumbnails[4]->file(), "Lip 4_Penal.png");
  expect_at(w.s->video_button, 60.43f, 830.25f, "video button");
  EXPECT_FLOAT_EQ(w.s->video_button->scale_x(), 0.9f);
  // Compared with an empty list, not merely tested for emptiness, so a failure prints the entries.
  EXPECT_EQ(w.s->row_faults(), std::vector<std::string>{});
  // The overlay lies above everything.
  EXPECT_EQ(w.s->children().back()->z_order(), 500);
}

TEST(Makeup, HairAndTheLashesItPushesLeaveAtOnceTheOthersSlide) {
  MakeupWorld w;
  // The lashes have to be open first, so that they stand in the column and are visibly moved when
  // hair opens.
  w.tap(w.s->lash_button);
  // One second is longer than the open_lock of 0.7 in kPanel, so the next tap is answered.
  w.seconds(1);
  w.to_tool_page(2);
  w.tap(w.s->hair_button);
  // One frame after the tap the slides have barely begun; the at-once moves are done.
  expect_row(w.s->lash_thumbnails, 1, 1500, kHairRow, "lash pushed to hair's row");
  // The slide runs from about 1500 to 715, so an x above 1400 after one frame means it has only
  // just begun.
  EXPECT_GT(w.s->hair_thumbnails[1]->position().x, 1400) << "hair itself slides in";
  w.seconds(1);
  w.tap(w.s->shadow_button);
  expect_row(w.s->hair_thumbnails, 1, 1500, kHairRow, "hair leaves at once");
  EXPECT_GT(w.s->shadow_thumbnails[1]->position().x, 1400) << "shadow slides in";
  w.seconds(1);
  w.tap(w.s->lips_button);
  // The column stands at x 715, so a value below 800 means the row has barely left it. A move made
  // at once would already read 1500.
  EXPECT_LT(w.s->shadow_thumbnails[1]->position().x, 800) << "shadow slides out";
}

TEST(Makeup, ToolArrowsMoveButtonsAtOnceOnlyForTheirPagesAndStayWithinThem) {
  MakeupWorld w;
  // The sliver of the back arrow that shows on page 1 clicks and moves nothing.
  w.tap(3, 300);
  EXPECT_EQ(w.s->tool_page, 1);
  // The click is heard although the page does not change.
  EXPECT_TRUE(w.events.has("effect click.mp3"));
  expect_at(w.s->lence_button, 150, 180, "lens stays");
  expect_at(w.s->tool_back_arrow, -30, 300, "back arrow stays");
  // So one tap on the next arrow lays out page 2.
  w.tap(w.s->tool_next_arrow);
  EXPECT_EQ(w.s->tool_page, 2);
  expect_at(w.s->tool_back_arrow, 30, 270.33f, "back arrow on");
  // The buttons of a page that is left go far outside the width of 768, which is what keeps them
  // from being hit.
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
  // Going forward, lips leaves to the left, while turning back to page 1 further down sends it to
  // the right, to 3700. The hidden spot depends on the direction of the turn.
  expect_at(w.s->lips_button, -3800, 230, "lips away");
  // Where the next arrow stood nothing answers now.
  w.tap(735.42f, 270.33f);
  // The arrow was moved to x 7350.42, so a touch at its old spot finds nothing.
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
  // Turning back sets hair at x 370, while arriving from page 1 set it at 380, so page 2 is not
  // laid out identically in both directions.
  expect_at(w.s->hair_button, 370, 200, "hair");
  w.tap(w.s->tool_back_arrow);
  EXPECT_EQ(w.s->tool_page, 1);
  expect_at(w.s->tool_back_arrow, -30, 270.33f, "back arrow away");
  expect_at(w.s->lips_button, 3700, 200, "lips away");
  expect_at(w.s->shadow_button, 6500, 200, "shadow away");
  expect_at(w.s->lash_button, 620, 230, "lash");
  // Opening a category logs this line, and the log has not been cleared since the world was made.
  // Its absence shows that none of the taps above opened one.
  EXPECT_FALSE(w.events.has("dispatch off"));
}

TEST(Makeup, OneTouchActsOnEveryElementItHitsInOrder) {
  MakeupWorld w;
  // The next arrow's left edge lies over where the lips button lands on page 2: the arrow's
  // at-once move is seen by the button test of the same touch.
  w.tap(710, 270);
  // Both effects come from a single tap at (710, 270), 60 to the right of and 50 above the point
  // (650, 220) where lips lands.
  EXPECT_EQ(w.s->tool_page, 2);
  EXPECT_EQ(w.s->lips_open, 1);
  // only() keeps just the lines of these two kinds. The click comes from the arrow, and the other
  // two lines come from the lips button, which is tested after the arrow. In the opposite order
  // lips would still be away and only the click would be logged.
  EXPECT_EQ(w.events.only({"effect", "dispatch"}),
            (std::vector<std::string>{"effect click.mp3", "dispatch off", "effect tap_sound.mp3"}));
}

TEST(Makeup, BackKeyLeadsToTheHubAndAnotherVisitStartsFresh) {
  MakeupWorld w;
  w.tap(w.s->lence_button);
  w.seconds(1);
  // Puts on lens 4, which gives the last checks something that could carry over to the second
  // visit.
  w.tap(w.s->lence_thumbnails[4]);
  w.seconds(1);
  // Key 7 is not the back key, so the screen has to stay.
  w.director->events().key_released(7);
  w.frames(1);
  EXPECT_EQ(w.scene_name(), "Makeup_screen_playarea") << "only the back key acts";
  w.back();
  EXPECT_TRUE(w.events.has("log You pressed back button"));
  EXPECT_EQ(w.scene_name(), "level_screen");
  w.director->replace_scene(M::scene(*w.director));
  w.frames(1);
  // The screen is fetched anew because w.s pointed into the scene that has since been left.
  M* again = w.screen<M>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->lence_layer->file(), "Lence 1_Use.png");
  EXPECT_EQ(again->lence_open, 0);
  // The choice survives in the globals although the new screen shows image 1 and has nothing open.
  // A fresh visit resets the screen's own members, not the shared state.
  EXPECT_EQ(lence_count, 4);
  EXPECT_EQ(change_lence, 1);
}

}  // namespace
}  // namespace salon::testing
