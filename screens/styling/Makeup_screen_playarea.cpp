/*
 * Sets up the makeup table from data: one table row per item category, one set of panel rules, and
 * one row per page turn of the bottom tool panel. The shared StylingScreen base reads the category
 * rows and the rules to open categories, turn item pages and put items on, while the code here
 * handles tool pages and the lash exception. Initialisation must run in order: the sprites first,
 * then the thumbnails, whose row check needs those sprites, and touch input last. Positions are in
 * design points and are scaled only when a sprite is placed or moved.
 */
#include "screens/styling/Makeup_screen_playarea.h"

#include <vector>

#include "screens/hints/styling_hints.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/routes.h"
#include "state/shared_state.h"

namespace {

using M = Makeup_screen_playarea;
using salon::Row10;

// Lens and hair park here; hair, and the lashes it pushes, leave the panel by it too.
constexpr Row10 kHairRow = {770, 605, 580, 480, 380, 280, 780, 680, 580, 580};
// Differs from kHairRow only for item 10, which parks at 480 instead of 580. Entry n - 1 belongs
// to item n in every Row10.
constexpr Row10 kParkLash = {770, 605, 580, 480, 380, 280, 780, 680, 580, 480};
constexpr Row10 kParkLips = {780, 680, 580, 480, 380, 280, 780, 680, 580, 580};
// Has the same heights as kParkLips except for item 10, again 480 instead of 580.
constexpr Row10 kParkOthers = {780, 680, 580, 480, 380, 280, 780, 680, 580, 480};

// Heights fall in even steps of 115: 925, 810, 695, 580, 465.
constexpr salon::Row5 kColumn = {925, 810, 695, 580, 465};
// Only the first lash sits lower, at 915, so the gap to the second is 105 instead of 115.
constexpr salon::Row5 kLashColumn = {915, 810, 695, 580, 465};

// Items 4 and 5 both end at 510, and so do 9 and 10. They may overlap there because the row is
// used only at the parked X, off the panel.
constexpr Row10 kCloseLens = {810, 710, 610, 510, 510, 810, 710, 610, 510, 510};
constexpr Row10 kCloseLashShadowBlush = {810, 710, 610, 510, 410, 310, 810, 710, 610, 510};
// Matches kCloseLashShadowBlush except for item 10, which leaves at 465 instead of 510.
constexpr Row10 kCloseLipsEarNeck = {810, 710, 610, 510, 410, 310, 810, 710, 610, 465};

constexpr float kIn = salon::kColumnX;
// Thumbnails are not hidden when they leave. Standing past the right edge is what keeps a touch
// from hitting them, so a parked X must stay off screen.
constexpr float kOut = salon::kParkedX;
constexpr engine::Vec2 kNextArrow = {725.44f, 375};

// Page slides that several rows share.
constexpr salon::Slide5 kInColumn = {kIn, kColumn};
// Takes items 1 to 5 of hair and lips away on the next arrow, to the heights that open kParkLips
// and kParkOthers.
constexpr salon::Slide5 kOutHigh = {kOut, {780, 680, 580, 480, 380}};
constexpr salon::Slide5 kBackOutWide = {kOut, {800, 650, 524, 390, 265}};
// Blush, earrings and necklace send items 1 to 5 out this way on the next arrow; kBackOutSmall
// sends their items 6 to 10 out on the back arrow.
constexpr salon::Slide5 kOutSmall = {kOut, {790, 650, 518, 376, 248}};
constexpr salon::Slide5 kBackOutSmall = {kOut, {730, 620, 500, 370, 260}};

// In the order the touch-down tests them, which is also the order the thumbnails are made.
const salon::Category<M> kCategories[] = {
    {.open = &M::lence_open,
     .button = &M::lence_button,
     .thumbnails = &M::lence_thumbnails,
     .worn = &M::lence_layer,
     .thumbnail_pattern = "Lence %d_Penal.png",
     .worn_pattern = "Lence %d_Use.png",
     .count = &lence_count,
     .change = &change_lence,
     .thumbnail_scale = 1.0f,
     .pulse_from = 0.8f,
     .next_arrow_on_open = {725.44f, 370},  // the lens rows sit a little lower
     .parking = kHairRow,
     .column = kColumn,
     .next_in = kInColumn,
     .next_out = {kOut, {810, 710, 610, 510, 410}},
     .back_in = kInColumn,
     .back_out = {7150, {925, 810, 695, 580, 580}},
     .closing = &kCloseLens},
    {.open = &M::hair_open,
     .button = &M::hair_button,
     .thumbnails = &M::hair_thumbnails,
     .worn = &M::hair_worn,
     .thumbnail_pattern = "Hair %d_Penal.png",
     .worn_pattern = "makeupHair %d_Use.png",
     .thumbnail_scale = 0.6f,
     .pulse_from = 0.5f,
     .next_arrow_on_open = kNextArrow,
     .parking = kHairRow,
     .column = kColumn,
     .next_in = {kIn, {915, 800, 685, 570, 455}},
     .next_out = kOutHigh,
     .back_in = kInColumn,
     .back_out = kBackOutWide,
     .closing = &kHairRow,
     .closes_at_once = true},
    {.open = &M::lash_open,
     .button = &M::lash_button,
     .thumbnails = &M::lash_thumbnails,
     .worn = &M::lash_layer,
     .thumbnail_pattern = "Eye Lash %d_Penal.png",
     .worn_pattern = "Eye Lash %d_Use.png",
     .count = &lash_count,
     .change = &change_lash,
     .thumbnail_scale = 0.8f,
     .pulse_from = 0.5f,
     .next_arrow_on_open = kNextArrow,
     .parking = kParkLash,
     .column = kLashColumn,
     .next_in = {kIn, {920, 810, 695, 580, 465}},
     .next_out = {kOut, {770, 605, 455, 295, 380}},
     .back_in = {kIn, {915, 810, 695, 580, 465}},
     .back_out = {kOut, {705, 590, 483, 381, 240}},
     .closing = &kCloseLashShadowBlush},
    {.open = &M::shadow_open,
     .button = &M::shadow_button,
     .thumbnails = &M::shadow_thumbnails,
     .worn = &M::shadow_layer,
     .thumbnail_pattern = "Eye Shadow %d_Penal.png",
     .worn_pattern = "Eye Shadow %d_Use.png",
     .count = &shadow_count,
     .change = &change_shadow,
     .thumbnail_scale = 0.7f,
     .pulse_from = 0.5f,
     .next_arrow_on_open = kNextArrow,
     .parking = kParkOthers,
     .column = kColumn,
     .next_in = kInColumn,
     .next_out = {kOut, {800, 650, 524, 414, 265}},
     .back_in = kInColumn,
     .back_out = kBackOutWide,
     .closing = &kCloseLashShadowBlush},
    {.open = &M::lips_open,
     .button = &M::lips_button,
     .thumbnails = &M::lips_thumbnails,
     .worn = &M::lips_layer,
     .thumbnail_pattern = "Lip %d_Penal.png",
     .worn_pattern = "Lips %d_Use.png",
     .count = &lips_count,
     .change = &change_lips,
     .thumbnail_scale = 0.6f,
     .pulse_from = 0.5f,
     .next_arrow_on_open = kNextArrow,
     .parking = kParkLips,
     .column = kColumn,
     .next_in = kInColumn,
     .next_out = kOutHigh,
     .back_in = kInColumn,
     .back_out = {kOut, {780, 780, 680, 580, 465}},
     .closing = &kCloseLipsEarNeck},
    {.open = &M::blush_open,
     .button = &M::blush_button,
     .thumbnails = &M::blush_thumbnails,
     .worn = &M::blush_layer,
     .thumbnail_pattern = "Blusher %d_Penal.png",
     .worn_pattern = "Blusher %d_Use.png",
     .count = &blush_count,
     .change = &change_blush,
     .thumbnail_scale = 0.7f,
     .pulse_from = 0.5f,
     .next_arrow_on_open = kNextArrow,
     .parking = kParkOthers,
     .column = kColumn,
     .next_in = kInColumn,
     .next_out = kOutSmall,
     .back_in = kInColumn,
     .back_out = kBackOutSmall,
     .closing = &kCloseLashShadowBlush},
    {.open = &M::earing_open,
     .button = &M::earing_button,
     .thumbnails = &M::earing_thumbnails,
     .worn = &M::earing_worn,
     .thumbnail_pattern = "Earing %d_Penal 2.png",
     .worn_pattern = "Earing %d_Use.png",
     .thumbnail_scale = 0.7f,
     .pulse_from = 0.5f,
     .open_sound = "click.mp3",  // the one button that clicks instead of tapping
     .next_arrow_on_open = kNextArrow,
     .parking = kParkOthers,
     .column = kColumn,
     .next_in = kInColumn,
     .next_out = kOutSmall,
     .back_in = kInColumn,
     .back_out = kBackOutSmall,
     .closing = &kCloseLipsEarNeck},
    {.open = &M::neckless_open,
     .button = &M::neckless_button,
     .thumbnails = &M::neckless_thumbnails,
     .worn = &M::neckless_worn,
     .thumbnail_pattern = "Neckless %d_Penal.png",
     .worn_pattern = "Neckless %d_Use.png",
     .thumbnail_scale = 0.6f,
     .pulse_from = 0.3f,
     .next_arrow_on_open = kNextArrow,
     .parking = kParkOthers,
     .column = kColumn,
     .next_in = {kIn, {915, 810, 695, 580, 450}},
     .next_out = kOutSmall,
     .back_in = {kIn, {920, 810, 695, 580, 465}},
     .back_out = kBackOutSmall,
     .closing = &kCloseLipsEarNeck},
};

// The 0.7 s opening lock outlasts the 0.5 s arrow and panel slides but not the 0.8 s thumbnail
// slides, so touches return while thumbnails are still settling. The reward lock covers the item's
// pulse, two steps of 0.2 s. These values serve all eight categories; only the next arrow's place
// on opening comes from the category row.
const salon::PanelRules kRules = {
    .open_lock = 0.7f,
    .panel_open = {700, 680},
    .back_on_open = {1500, 970},
    .next_hides = {1500, 170},
    .back_shows = {716, 1000},
    .back_hides = {1500, 970},
    .next_shows = {726.44f, 370},
    .back_sound = "click.mp3",
    .reward_lock = 0.7f,
    .reward_z = 5,
};

// The tool panel's pages: which buttons an arrow moves, at once, for the page it reaches.
// Only next to 2 and 3 and back to 2 and 1 move anything; the page stays 1 to 3.
struct ToolMove {
  // A pointer to member, so the table needs no screen to exist yet; tool_arrows binds it to the
  // running screen.
  engine::Sprite* M::*sprite;
  engine::Vec2 to;
};
// A row is found by direction and page together, because page 2 is reached from both sides and
// different buttons must leave each time.
struct ToolPage {
  bool next;  // the next arrow (else the back arrow)
  int page;   // tool_page after the tap
  std::vector<ToolMove> moves;
};
// Buttons a row does not list stay where they were, so each row must both clear the old page and
// bring in the new one. Going from 1 to 2 sends lens and lash off to the left; going from 3 back
// to 2 sends blush, earrings and necklace off to the right, and lens and lash are already away.
const ToolPage kToolPages[] = {
    {true,
     2,
     {{&M::tool_back_arrow, {30, 270.33f}},
      {&M::lence_button, {-1500, 200}},
      {&M::lash_button, {-370, 230}},
      {&M::shadow_button, {160, 230}},
      {&M::hair_button, {380, 200}},
      {&M::lips_button, {650, 220}}}},
    {true,
     3,
     {{&M::tool_next_arrow, {7350.42f, 270.33f}},
      {&M::shadow_button, {-1500, 200}},
      {&M::hair_button, {-1500, 200}},
      {&M::lips_button, {-3800, 230}},
      {&M::blush_button, {160, 200}},
      {&M::earing_button, {380, 200}},
      {&M::neckless_button, {650, 190}}}},
    {false,
     2,
     {{&M::tool_next_arrow, {735.42f, 270.33f}},
      {&M::earing_button, {1500, 200}},
      {&M::neckless_button, {6500, 200}},
      {&M::blush_button, {1500, 200}},
      {&M::shadow_button, {160, 230}},
      {&M::hair_button, {370, 200}},
      {&M::lips_button, {650, 220}}}},
    {false,
     1,
     {{&M::tool_back_arrow, {-30, 270.33f}},
      {&M::hair_button, {1500, 200}},
      {&M::lips_button, {3700, 200}},
      {&M::shadow_button, {6500, 200}},
      {&M::lence_button, {150, 180}},
      {&M::lash_button, {620, 230}}}},
};

}  // namespace

// Must hand out the same array on every call: open() tells the opened category from the others by
// comparing row addresses obtained from separate calls.
std::span<const salon::Category<M>> Makeup_screen_playarea::categories() {
  return kCategories;
}
const salon::PanelRules& Makeup_screen_playarea::rules() {
  return kRules;
}

// A fixed design point, whichever item was put on; finel_particle asks for it after each item tap.
engine::Vec2 Makeup_screen_playarea::reward_spot() const {
  return at(358, 560);
}

// open() calls this for each category except the opened one: c is leaving, opened is arriving.
// With at_once set, the thumbnails' running slides are stopped and they jump to their places. So
// opening hair puts lash item 10 at 580 directly, while opening lips slides it to 510 over 0.8 s.
salon::Leaving Makeup_screen_playarea::leaving(const Cat& c, const Cat& opened) {
  if (opened.open == &M::hair_open && c.open == &M::lash_open) return {&kHairRow, true};
  return {c.closing, c.closes_at_once};
}

// Returns false when a category row is broken, before the video button, the settings overlay and
// touch input are set up.
bool Makeup_screen_playarea::init() {
  begin_init();
  // Must agree with the layout below, which puts only the lens and lash buttons on screen;
  // tool_arrows moves buttons relative to the page it believes is showing.
  tool_page = 1;
  makeup_set = 2;

  // The worn images, such as Eye Shadow 5 and hair 5, are only a starting look: these rows record
  // no choice, which put_on does on a tap. The item panel and its arrows wait at X = 1500 until a
  // category opens and slides them in.
  const salon::LayoutRow layout[] = {
      {.field = &background, .file = "makeup_I-Pad-Size.png", .at = {384, 512}},
      {.field = &eye_white, .file = "Eye-White-Part.png", .at = {375.01f, 676.73f}},
      // The lens shows through the character's eye holes.
      {.field = &lence_layer, .file = "Lence 1_Use.png", .at = {373.02f, 674.73f}},
      {.field = &character, .file = "makeup_Character.png", .at = {375, 523}},
      {.field = &shadow_layer, .file = "Eye Shadow 5_Use.png", .at = {375.01f, 688.71f}},
      {.field = &lash_layer, .file = "Eye Lash 1_Use.png", .at = {372.02f, 674.73f}},
      {.field = &neckless_worn, .file = "Neckless 1_Use.png", .at = {386.99f, 212.49f}},
      {.field = &blush_layer, .file = "Blusher 1_Use.png", .at = {376.01f, 550.94f}},
      {.field = &hair_worn, .file = "makeupHair 5_Use.png", .at = {386.99f, 504.01f}},
      {.field = &earing_worn, .file = "Earing 1_Use.png", .at = {380.00f, 523.98f}},
      {.field = &lips_layer, .file = "Lips 1_Use.png", .at = {375.01f, 524.98f}},
      {.field = &bottom_panel_low,
       .file = "Bottom-Penall.png",
       .at = {384, -10},
       .anchor = engine::Vec2{0.5f, 0}},
      {.field = &bottom_panel_high, .file = "Bottom-Penall.png", .at = {384, 140.64f}},
      {.field = &tool_next_arrow, .file = "down_panal_next_button.png", .at = {735.42f, 270.33f}},
      {.field = &tool_back_arrow, .file = "down_panal_back_button.png", .at = {-30, 300}},
      {.field = &lence_button, .file = "Lence-Tool-Penal.png", .at = {150, 180}},
      {.field = &lash_button, .file = "Eye-Lash-Tool-Penal.png", .at = {620, 230}},
      {.field = &shadow_button, .file = "Eye-Shadow-Tool.png", .at = {1500, 200}},
      {.field = &hair_button, .file = "Comb-Tool-penal.png", .at = {1650, 200}},
      {.field = &lips_button, .file = "Lipstick-Penal.png", .at = {1500, 150}},
      {.field = &blush_button, .file = "Blusher-Tool-Penal.png", .at = {1500, 150}},
      {.field = &earing_button, .file = "Earing-Tool-Penal.png", .at = {1500, 150}},
      {.field = &neckless_button, .file = "Neckless-Tool-Penal.png", .at = {1500, 150}},
      {.field = &item_panel, .file = "Side-Penal.png", .at = {1500, 520}, .scale = {1, 0.9f}},
      {.field = &page_next_arrow, .file = "dress_up_next_button.png", .at = {1500, 140}},
      {.field = &page_back_arrow, .file = "dress_up_back_button.png", .at = {1500, 905}},
  };
  salon::build_layout(*this, layout, x_scale, y_scale);
  // Needs the layout above, since the check looks at each row's button and worn sprite through the
  // fields just filled. It logs a warning per fault, or builds eight times ten thumbnails.
  if (!build_thumbnails()) return false;
  const salon::LayoutRow video[] = {
      {.field = &video_button,
       .file = "video_ads_button.png",
       .at = {60.43f, 830.25f},
       .scale = {0.9f, 0.9f}},
  };
  salon::build_layout(*this, video, x_scale, y_scale);
  // The screen carries on without the overlay if it cannot be created. Its depth of 500 keeps it
  // above the reward effect, which is added at 5.
  if (auto overlay = Setting_Playarea::create(director())) add_child(std::move(overlay), 500);
  salon::attach_styling_hints(*this);

  // Comes last because opening a category uses the panel, arrow and thumbnail sprites without
  // checking them for null.
  listen_to_touches();
  return true;
}

// Runs inside on_touch_began, before the category buttons are tested, so those tests already see
// the buttons in their new places. Turning a page leaves the open flags and the item panel alone,
// so a category can stay open while its button is off screen.
void Makeup_screen_playarea::tool_arrows(engine::Vec2 p) {
  auto turn = [&](bool next) {
    salon::play_sound(director(), "click.mp3");
    // The sliver of the back arrow that shows on page 1 only clicks.
    if (tool_page == (next ? 3 : 1)) return;
    // Changed before the lookup because rows are keyed by the page reached: next on page 1 makes
    // it 2 and picks the row {true, 2}, while back on page 3 picks {false, 2}.
    tool_page += next ? 1 : -1;
    for (const ToolPage& page : kToolPages) {
      if (page.next != next || page.page != tool_page) continue;
      // Set directly instead of sliding, so hit tests and the picture agree at once and no lock is
      // needed during the turn.
      for (const ToolMove& m : page.moves)
        (this->*m.sprite)->set_position(at(m.to));
    }
  };
  if (salon::hits(tool_next_arrow, p)) turn(true);
  if (salon::hits(tool_back_arrow, p)) turn(false);
}

// Nothing is saved here: put_on already wrote the recorded choices and their change flags at each
// tap.
void Makeup_screen_playarea::on_back() {
  salon::go_to(director(), salon::ScreenId::hub);
}
