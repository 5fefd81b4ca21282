/*
 * Sets up a dressing screen where a character already wearing makeup is given hair, a dress,
 * earrings, a necklace, shoes and a bracelet. Most of the code is data: one table row per category
 * and one set of panel rules, handed out through categories() and rules(), with member pointers
 * tying each row to the sprites of the screen. init() builds the sprites first, then slides the
 * category buttons in, builds the thumbnails and starts listening to touches last. note_worn() and
 * reward_spot() share particle_x and particle_y, which carry the place of a worn item from one to
 * the other.
 */
#include "screens/styling/Dressup_playarea.h"

#include <string>

#include "screens/hints/styling_hints.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/routes.h"
#include "state/shared_state.h"

namespace {

using D = Dressup_playarea;
using salon::Row10;

// Heights fall by 100 from 780 to 280 over the first six entries, then start again at 780 for the
// last four. kClosing holds the same pattern 30 higher in each entry, so a change to one usually
// concerns the other.
constexpr Row10 kPark = {780, 680, 580, 480, 380, 280, 780, 680, 580, 480};
// Differs from kPark in the first two heights only: 770 and 605 in place of 780 and 680.
constexpr Row10 kParkHairBraclate = {770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
// Every category leaves the panel by this row when another opens.
constexpr Row10 kClosing = {810, 710, 610, 510, 410, 310, 810, 710, 610, 510};

// A slide pairs one of these two x values with five heights, so kIn or kOut alone decides whether
// its thumbnails end in the column or parked.
constexpr float kIn = salon::kColumnX;
constexpr float kOut = salon::kParkedX;
// Used both when a category opens and in kRules.next_shows, so moving it shifts the arrow in both
// cases. The dress row has its own opening position.
constexpr engine::Vec2 kNextArrow = {726.44f, 171.56f};

// Dresses, earrings and necklaces come back on both arrows to the column they open in.
constexpr salon::Row5 kDressColumn = {750, 620, 495, 375, 255};
constexpr salon::Row5 kEaringColumn = {750, 630, 515, 415, 300};
constexpr salon::Row5 kNecklessColumn = {730, 630, 530, 420, 300};
// Shoes and bracelets share their column and page slides.
constexpr salon::Row5 kSmallColumn = {745, 610, 485, 365, 250};
// Only the first and last heights differ from kSmallBackIn: 725 and 260 here against 740 and 250
// there, so a page settles slightly differently depending on the arrow used.
constexpr salon::Slide5 kSmallNextIn = {kIn, {725, 610, 485, 365, 260}};
constexpr salon::Slide5 kSmallOut = {kOut, {760, 610, 500, 375, 250}};  // on either arrow
constexpr salon::Slide5 kSmallBackIn = {kIn, {740, 610, 485, 365, 250}};
// These are the first five heights of kPark, here shared by the next_out slides of earrings and
// necklaces.
constexpr salon::Slide5 kOutHigh = {kOut, {780, 680, 580, 480, 380}};

// Designated initializers must follow the order in which the fields are declared, so keep that
// order in new rows. The rows hold member pointers and addresses rather than values: the count is
// reached where it lives, and kClosing has to outlive the table, which its namespace scope
// ensures. The file patterns mix spaces and dashes between categories and must match the image
// names exactly. A new category also needs its button and worn sprite in the layout of init(), and
// an entry in kButtonsIn.
const salon::Category<D> kCategories[] = {
    {.open = &D::hair_open,
     .button = &D::hair_button,
     .thumbnails = &D::hair_thumbnails,
     .worn = &D::hair_worn,
     .thumbnail_pattern = "Hair %d_Penal.png",
     .worn_pattern = "Hair-%d_Use.png",
     .count = &hair_count,
     .change = &change_hair,
     .thumbnail_scale = 0.6f,
     .next_arrow_on_open = kNextArrow,
     .button_pulse = 0.5f,  // hair's button pulses slower than the others
     .parking = kParkHairBraclate,
     .column = {755, 650, 530, 400, 280},
     .next_in = {kIn, {740, 630, 540, 400, 280}},
     .next_out = {kOut, {770, 605, 455, 295, 380}},
     .back_in = {kIn, {750, 650, 530, 400, 280}},
     .back_out = {kOut, {705, 590, 483, 381, 240}},
     .closing = &kClosing},
    {.open = &D::dress_open,
     .button = &D::dress_button,
     .thumbnails = &D::dress_thumbnails,
     .worn = &D::dress_worn,
     .thumbnail_pattern = "Dress %d_Penal.png",
     .worn_pattern = "Dress %d_Use.png",
     .count = &dress_count,
     .change = &change_dress,
     .thumbnail_scale = 0.6f,
     .next_arrow_on_open = {726.44f, 170.56f},  // one point lower for the dresses
     .button_pulse = 0.2f,
     .parking = kPark,
     .column = kDressColumn,
     .next_in = {kIn, kDressColumn},
     .next_out = {kOut, {800, 650, 524, 414, 265}},
     .back_in = {kIn, kDressColumn},
     .back_out = {kOut, {800, 650, 524, 390, 265}},
     .closing = &kClosing},
    {.open = &D::earing_open,
     .button = &D::earing_button,
     .thumbnails = &D::earing_thumbnails,
     .worn = &D::earing_worn,
     .thumbnail_pattern = "Earing %d_Penal.png",
     .worn_pattern = "Earing-%d_Use.png",
     .count = &earing_count,
     .change = &change_earing,
     .thumbnail_scale = 0.6f,
     .next_arrow_on_open = kNextArrow,
     .button_pulse = 0.2f,
     .parking = kPark,
     .column = kEaringColumn,
     .next_in = {kIn, kEaringColumn},
     .next_out = kOutHigh,
     .back_in = {kIn, kEaringColumn},
     .back_out = {kOut, {280, 780, 680, 580, 480}},
     .closing = &kClosing},
    {.open = &D::neckless_open,
     .button = &D::neckless_button,
     .thumbnails = &D::neckless_thumbnails,
     .worn = &D::neckless_worn,
     .thumbnail_pattern = "Neckless %d_Penal.png",
     .worn_pattern = "Neckless-%d_Use.png",
     .count = &neckless_count,
     .change = &change_neckless,
     .thumbnail_scale = 0.6f,
     .next_arrow_on_open = kNextArrow,
     .button_pulse = 0.2f,
     .parking = kPark,
     .column = kNecklessColumn,
     .next_in = {kIn, kNecklessColumn},
     .next_out = kOutHigh,
     .back_in = {kIn, kNecklessColumn},
     .back_out = {kOut, {780, 780, 680, 580, 480}},
     .closing = &kClosing},
    {.open = &D::shoe_open,
     .button = &D::shoe_button,
     .thumbnails = &D::shoe_thumbnails,
     .worn = &D::shoe_worn,
     .thumbnail_pattern = "Shoe_panel_%d.png",
     .worn_pattern = "Shoe %d_use.png",
     .count = &shoes_count,
     .change = &change_shoes,
     .thumbnail_scale = 0.6f,
     .next_arrow_on_open = kNextArrow,
     .button_pulse = 0.2f,
     .parking = kPark,
     .column = kSmallColumn,
     .next_in = kSmallNextIn,
     .next_out = kSmallOut,
     .back_in = kSmallBackIn,
     .back_out = kSmallOut,
     .closing = &kClosing},
    {.open = &D::braclate_open,
     .button = &D::braclate_button,
     .thumbnails = &D::braclate_thumbnails,
     .worn = &D::braclate_worn,
     .thumbnail_pattern = "Braclate %d_Penal.png",
     .worn_pattern = "Braclate %d_Use.png",
     .count = &braclate_count,
     .change = &change_braclate,
     .thumbnail_scale = 0.6f,
     .next_arrow_on_open = kNextArrow,
     .button_pulse = 0.2f,
     .parking = kParkHairBraclate,
     .column = kSmallColumn,
     .next_in = kSmallNextIn,
     .next_out = kSmallOut,
     .back_in = kSmallBackIn,
     .back_out = kSmallOut,
     .closing = &kClosing},
};

// An x of 1500 takes an arrow out of view, the same x at which init() first places the panel and
// both arrows. back_on_open and back_hides are the same point, so the back arrow starts each
// opening where it also goes when hidden.
const salon::PanelRules kRules = {
    .open_lock = 1.0f,
    .panel_open = {700, 500},
    .back_on_open = {1500, 820},
    .next_hides = {1500, 170},
    .back_shows = {716, 839.46f},
    .back_hides = {1500, 820},
    .next_shows = kNextArrow,
    .back_sound = "tap_sound.mp3",
    .reward_lock = 1.0f,
    .reward_z = 25,
};

// The makeup carried from the makeup table: a carried 10 (nothing carried yet, or item 10)
// shows item 1.
struct MakeupLayer {
  // A member pointer, which lets makeup_image() use it as the key that finds a row.
  engine::Sprite* D::*layer;
  // Points at the carried number instead of copying it, so the value is read when init() runs, not
  // when this table is set up.
  const int* carried;
  const char* first_image;
  const char* pattern;
};
const MakeupLayer kMakeup[] = {
    {&D::lence_layer, &pass_lence_count, "Lence-1_Use.png", "Lence-%d_Use.png"},
    {&D::shadow_layer, &pass_shadow_count, "Eye-Shadow-1_Use.png", "Eye-Shadow-%d_Use.png"},
    {&D::lash_layer, &pass_lash_count, "Eye Lash 1_Use.png", "Eye Lash %d_Use.png"},
    {&D::blush_layer, &pass_blush_count, "Blusher-1_Use.png", "Blusher-%d_Use.png"},
    {&D::lips_layer, &pass_lips_count, "Lips 1_Use.png", "Lips %d_Use.png"},
};

// Finds the row whose layer matches and picks its image from the carried number. With 3 carried,
// the lence row gives "Lence-3_Use.png"; with 0, 10 or a negative number it gives
// "Lence-1_Use.png".
std::string makeup_image(engine::Sprite* D::*layer) {
  for (const MakeupLayer& m : kMakeup) {
    if (m.layer != layer) continue;
    // Only an item number 1..9 names its own image; anything else is the first one.
    if (*m.carried >= 1 && *m.carried <= 9) return salon::item_file(m.pattern, *m.carried);
    return m.first_image;
  }
  // Reached only for a layer that has no row in kMakeup; the five layers init() asks for all have
  // one.
  return "";
}

}  // namespace

// The span refers to a table of static lifetime, so it stays valid after the call and is the same
// for every instance.
std::span<const salon::Category<D>> Dressup_playarea::categories() {
  return kCategories;
}
const salon::PanelRules& Dressup_playarea::rules() {
  return kRules;
}

// Returns what note_worn() stored last, whichever category that was, so the result has
// whole-number coordinates.
engine::Vec2 Dressup_playarea::reward_spot() const {
  return {static_cast<float>(particle_x), static_cast<float>(particle_y)};
}

// Reads the position through the category's member pointer, so the worn sprite must already exist.
// A sprite at (399.97, 873.41) is stored as (399, 873), and each call overwrites the previous
// spot.
void Dressup_playarea::note_worn(const Cat& c) {
  const engine::Vec2 p = (this->*c.worn)->position();
  particle_x = static_cast<int>(p.x);  // truncated toward zero
  particle_y = static_cast<int>(p.y);
}

bool Dressup_playarea::init() {
  begin_init();
  dress_set = 2;

  // These five strings need names because the layout rows keep only the c_str() pointers. A
  // temporary would be destroyed before build_layout() reads the file name.
  const std::string lence = makeup_image(&D::lence_layer);
  const std::string shadow = makeup_image(&D::shadow_layer);
  const std::string lash = makeup_image(&D::lash_layer);
  const std::string blush = makeup_image(&D::blush_layer);
  const std::string lips = makeup_image(&D::lips_layer);
  // Hair starts with item 2, while the other worn items start with item 1. Among the rows with
  // their own z, earrings have 10, the bracelet 7, hair 6, and the dress and necklace 5. Buttons
  // wait at x -1500 on the left, the panel and arrows at x 1500 on the right.
  const salon::LayoutRow layout[] = {
      {.field = &background, .file = "Dress_I Pad Size.png", .at = {384, 512}},
      {.field = &eye_white, .file = "dress_Eye-White-Part.png", .at = {395.98f, 919.33f}},
      {.field = &lence_layer, .file = lence.c_str(), .at = {395.98f, 917.33f}},
      {.field = &character, .file = "dress_Character.png", .at = {384, 520}},
      {.field = &shadow_layer, .file = shadow.c_str(), .at = {395.98f, 919.33f}},
      {.field = &lash_layer,
       .file = lash.c_str(),
       .at = {395.98f, 916.34f},
       .scale = {0.25f, 0.25f}},
      {.field = &blush_layer, .file = blush.c_str(), .at = {397.98f, 889.38f}},
      {.field = &lips_layer,
       .file = lips.c_str(),
       .at = {395.98f, 878.40f},
       .scale = {0.25f, 0.25f}},
      {.field = &shoe_worn, .file = "Shoe 1_use.png", .at = {462.87f, 138.61f}},
      {.field = &dress_worn, .file = "Dress 1_Use.png", .at = {397.98f, 451.10f}, .z = 5},
      {.field = &neckless_worn, .file = "Neckless-1_Use.png", .at = {398.97f, 789.54f}, .z = 5},
      {.field = &braclate_worn, .file = "Braclate 1_Use.png", .at = {526.77f, 736.63f}, .z = 7},
      {.field = &hair_worn, .file = "Hair-2_Use.png", .at = {399.97f, 873.41f}, .z = 6},
      {.field = &earing_worn, .file = "Earing-1_Use.png", .at = {396.98f, 875.40f}, .z = 10},
      {.field = &dress_button, .file = "Dress button.png", .at = {-1500, 750}},
      {.field = &earing_button, .file = "Earing Button.png", .at = {-1500, 680}},
      {.field = &hair_button, .file = "Hair Button.png", .at = {-1500, 500}},
      {.field = &neckless_button, .file = "Neckless button.png", .at = {-1500, 340}},
      {.field = &shoe_button, .file = "shoe Buttoon.png", .at = {-1500, 80}},
      {.field = &braclate_button, .file = "Braclate Button.png", .at = {-1500, 80}},
      {.field = &item_panel, .file = "Side-Penal.png", .at = {1500, 520}, .scale = {1, 0.9f}},
      {.field = &page_next_arrow,
       .file = "dress_up_next_button.png",
       .at = {1500, 150},
       .scale = {0.5f, 0.5f}},
      {.field = &page_back_arrow,
       .file = "dress_up_back_button.png",
       .at = {1500, 905},
       .scale = {0.5f, 0.5f}},
  };
  // Has to run before the loop below, which calls through the button fields this layout fills in.
  salon::build_layout(*this, layout, x_scale, y_scale);

  // The buttons come in from the left edge as the screen opens.
  const struct {
    engine::Sprite* D::*button;
    // The targets share x 70 and stand 130 apart, from 820 down to 170. The starting heights
    // differ from these, so the buttons also move vertically on their way in.
    engine::Vec2 to;
  } kButtonsIn[] = {
      {&D::dress_button, {70, 820}}, {&D::earing_button, {70, 690}},
      {&D::hair_button, {70, 560}},  {&D::neckless_button, {70, 430}},
      {&D::shoe_button, {70, 300}},  {&D::braclate_button, {70, 170}},
  };
  for (const auto& b : kButtonsIn)
    (this->*b.button)->run_action(engine::move_to(0.5, at(b.to)));

  // A failure here ends init() with false, before the video button, settings overlay, hints and
  // touch handling are set up.
  if (!build_thumbnails()) return false;
  const salon::LayoutRow video[] = {
      {.field = &video_button,
       .file = "video_ads_button.png",
       .at = {200, 820},
       .scale = {0.7f, 0.7f}},
  };
  salon::build_layout(*this, video, x_scale, y_scale);
  // The overlay is optional: if create() returns nothing, the screen carries on without it.
  // Otherwise ownership moves to this screen, and 500 puts it far above the z values used in the
  // layout.
  if (auto overlay = Setting_Playarea::create(director())) add_child(std::move(overlay), 500);
  salon::attach_styling_hints(*this);

  // Comes last, so touches are only listened for once the sprites and thumbnails they may act on
  // have been built.
  listen_to_touches();
  return true;
}

// Goes straight to the hub without resetting or storing anything here first.
void Dressup_playarea::on_back() {
  salon::go_to(director(), salon::ScreenId::hub);
}
