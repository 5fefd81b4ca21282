/*
 * Builds the nail spa mostly as data, with a few hooks for what rows cannot express. init()
 * gathers layout rows that hold the addresses of the sprite members, build_layout makes the
 * sprites, and build_steps() copies the finished pointers into the step rows. The shared step
 * machinery then runs those rows and calls back into the hooks here. Completion is read from the
 * sprites' own scale or position, so each step relies on what the layout and the earlier steps
 * left behind. The two nail hooks store a spot in a member, and a short timer shows the sparkle
 * there.
 */
#include "screens/spa/Nail_Spa_Playarea.h"

#include <vector>

#include "screens/layout.h"
#include "screens/spa/spa_rows.h"
#include "state/shared_state.h"

namespace {

using engine::Vec2;

// One spot a finger: the uncut nail, the clipped nail and the nail's dust share it.
constexpr Vec2 kNailSpots[10] = {
    {347.06f, 817.50f}, {231.25f, 853.44f}, {132.41f, 829.48f}, {63.53f, 746.61f},
    {424.93f, 622.82f}, {422.94f, 817.50f}, {538.75f, 855.44f}, {637.58f, 829.48f},
    {706.47f, 748.61f}, {342.07f, 624.81f},
};

// Entry n belongs to nail n + 1 and to kNailSpots[n], so entries 4 and 9 are the thumbs. The three
// picture tables and the spots must be reordered together.
constexpr const char* kCutNailFiles[10] = {
    "left_Nail-Finger-1-Cut.png",  "left_Nail-Finger-2-Cut.png",  "left_Nail-Finger-3-Cut.png",
    "left_Nail-Finger-4-Cut.png",  "left_Nail-Thumb-Cut.png",     "right_Nail-Finger-1-Cut.png",
    "right_Nail-Finger-2-Cut.png", "right_Nail-Finger-3-Cut.png", "right_Nail-Finger-4Cut.png",
    "right_Nail-Thumb-Cut.png",
};
constexpr const char* kNailFiles[10] = {
    "left_Nail-Finger-1.png",  "left_Nail-Finger-2.png",  "left_Nail-Finger-3.png",
    "left_Nail-Finger-4.png",  "left_Nail-Thumb.png",     "right_Nail-Finger-1.png",
    "right_Nail-Finger-2.png", "right_Nail-Finger-3.png", "right_Nail-Finger-4.png",
    "right_Nail-Thumb.png",
};
// Entry 4 is the left thumb although its picture is called finger-5. The place in the table, not
// the name, ties a picture to its nail.
constexpr const char* kNailDustFiles[10] = {
    "left_Finger-1-dust.png",  "left_finger-2-dust.png",  "left_finger-3-dust.png",
    "left_finger-4-dust.png",  "left_finger-5-dust.png",  "right_Finger-1-dust.png",
    "right_Finger-2-dust.png", "right_finger-3-dust.png", "right_finger-4-dust.png",
    "right_thumb-dust.png",
};

// The order matters to the shower: the first 25 spots hold patches that leave a water drop when
// rinsed, the last 15 hold patches that only vanish. Moving a row across that boundary changes
// which foam the player has to rinse to finish the step.
constexpr Vec2 kFoamSpots[40] = {
    {330.09f, 772.57f}, {306.13f, 703.69f}, {288.16f, 632.80f}, {216.28f, 751.61f},
    {218.27f, 647.78f}, {141.40f, 689.71f}, {165.36f, 594.86f}, {155.38f, 484.05f},
    {246.23f, 542.95f}, {299.14f, 470.07f}, {211.28f, 402.18f}, {91.48f, 606.84f},
    {290.15f, 392.20f}, {230.25f, 306.34f}, {160.37f, 347.27f}, {124.43f, 541.95f},
    {434.92f, 511.00f}, {450.89f, 727.65f}, {473.85f, 640.79f}, {495.82f, 554.93f},
    {577.68f, 566.91f}, {541.74f, 690.71f}, {553.72f, 620.82f}, {618.61f, 689.71f},
    {637.58f, 566.91f}, {612.62f, 622.82f}, {674.52f, 626.81f}, {634.59f, 506.01f},
    {545.73f, 515.00f}, {542.74f, 398.19f}, {467.86f, 433.13f}, {544.74f, 471.07f},
    {618.61f, 432.13f}, {599.65f, 362.25f}, {491.82f, 372.23f}, {544.74f, 328.30f},
    {600.64f, 293.36f}, {518.78f, 283.38f}, {626.60f, 752.60f}, {545.73f, 759.59f},
};

// A drop does not sit where its foam was: patch 1 is at (330.09, 772.57), while drop 1 is at
// (81.50, 676.73).
constexpr Vec2 kDropSpots[25] = {
    {81.50f, 676.73f},  {179.34f, 561.92f}, {271.18f, 538.96f}, {150.38f, 507.01f},
    {276.18f, 402.18f}, {154.38f, 395.19f}, {216.28f, 389.20f}, {218.27f, 691.70f},
    {305.13f, 669.74f}, {233.25f, 573.90f}, {316.11f, 480.05f}, {215.28f, 497.02f},
    {489.83f, 578.89f}, {550.73f, 563.91f}, {466.86f, 669.74f}, {546.73f, 694.70f},
    {620.61f, 726.65f}, {668.53f, 602.85f}, {639.58f, 522.98f}, {437.91f, 496.03f},
    {506.80f, 506.01f}, {588.66f, 475.06f}, {500.81f, 427.14f}, {528.76f, 357.25f},
    {601.64f, 393.20f},
};

// Picture of the sprites that serve only for hit tests. Every row that uses it sets visible to
// false, so the star is not seen.
constexpr const char* kMarker = "1471709227_Star Red.png";

using R = salon::LayoutRow;

using salon::spa::run_of;

// Rows for nails first..last (1-based), each from its own picture at its finger's spot.
void add_nail_rows(std::vector<R>& rows, engine::Sprite** field, const char* const* files,
                   int first, int last) {
  // The sprite arrays count from 1 and the tables from 0, hence the i - 1. Nail 6 takes field[6],
  // files[5] and the spot (422.94, 817.50); slot 0 of each sprite array stays null.
  for (int i = first; i <= last; ++i)
    rows.push_back({.field = &field[i], .file = files[i - 1], .at = kNailSpots[i - 1], .z = 500});
}

}  // namespace

// The order of the calls is fixed by the sprite members: they are null until the layout and the
// tool panel have been built, and the steps need them filled.
bool Nail_Spa_Playarea::init() {
  begin_spa_init();
  // A row stores the address of a member, not a sprite, so the rows can be gathered while all
  // those members are still null.
  std::vector<R> layout = {
      {.field = &background, .file = "nai_view_I-Pad-Size.png", .at = {384, 512}},
      {.field = &hands, .file = "Hand-Joint.png", .at = {385, 483}},
      {.field = &left_hand_dust, .file = "Left-Hand-dust.png", .at = {217.28f, 520.98f}},
      {.field = &right_hand_dust, .file = "RIght-Hand-Dust.png", .at = {544.74f, 503.01f}},
  };
  // Each uncut nail lies over its clipped one, and the dust over both.
  add_nail_rows(layout, cut_nails.data(), kCutNailFiles, 1, 5);
  add_nail_rows(layout, nails.data(), kNailFiles, 1, 5);
  // The left hand's nails are complete before the right hand's start. Within each hand the clipped
  // nails must stay ahead of the uncut ones, since all of them share z 500 and only the row order
  // puts one over the other.
  add_nail_rows(layout, cut_nails.data(), kCutNailFiles, 6, 10);
  add_nail_rows(layout, nails.data(), kNailFiles, 6, 10);
  add_nail_rows(layout, nail_dusts.data(), kNailDustFiles, 1, 10);
  auto append = [&layout](std::vector<R> rows) {
    layout.insert(layout.end(), rows.begin(), rows.end());
  };
  append(salon::spa::bottom_panel_rows(&bottom_panel_low, &bottom_panel_high, 0));
  // The blobs start at scale 0 and grow in pour_shampoo. Each has a separate hidden target at the
  // same spot, kept at full size, so that there is something to hit before the blob has any
  // extent. A blob that is moved needs its target moved too.
  append({
      {.field = &left_shampoo_on_hand,
       .file = "Shampoo-on-Hand.png",
       .at = {219.27f, 478.06f},
       .scale = {0, 0},
       .z = 500},
      {.field = &right_shampoo_on_hand,
       .file = "Shampoo-on-Hand.png",
       .at = {544.74f, 491.03f},
       .scale = {0, 0},
       .z = 500},
      {.field = &left_shampoo_target,
       .file = kMarker,
       .at = {219.27f, 478.06f},
       .z = 500,
       .visible = false},
      {.field = &right_shampoo_target,
       .file = kMarker,
       .at = {544.74f, 491.03f},
       .z = 500,
       .visible = false},
      {.field = &shampoo_hit, .file = kMarker, .at = {-430, 150}, .z = 500, .visible = false},
      {.field = &shampoo_in_hand,
       .file = "Shampoo-Bottle.png",
       .at = {158, -1000},
       .z = 500,
       .rotation = 30},
  });
  // Starts at element 1, so the 40 spots fill soap_mask[1] to soap_mask[40]. The last argument
  // gives what the patches share: scale 0, so no foam shows until the scrub grows it, and z 500.
  append(salon::array_rows(&soap_mask[1], kFoamSpots, "Foam.png",
                           {.field = {}, .file = nullptr, .at = {}, .scale = {0, 0}, .z = 500}));
  append({
      {.field = &scrub_hit, .file = kMarker, .at = {-430, 150}, .z = 500, .visible = false},
      {.field = &scrub_in_hand, .file = "Scrub.png", .at = {550, -1000}, .z = 500},
      {.field = &towel_in_hand, .file = "Towel-Use.png", .at = {550, -1000}, .z = 501},
  });
  // Scale 0 hides the drops until the shower brings them out. It is also the value the towel's
  // goal waits for, so the drops count as dried before the shower has run.
  append(salon::array_rows(&water_drops[1], kDropSpots, "Water_Drop.png",
                           {.field = {}, .file = nullptr, .at = {}, .scale = {0, 0}, .z = 500}));
  const R hidden_marker{.field = {},
                        .file = kMarker,
                        .at = {414.95f, -2000},
                        .scale = {0.8f, 0.8f},
                        .z = 500,
                        .visible = false};
  // Gives the shower, dust remover and clipper markers one common row, differing only in the field
  // they fill. They wait at y -2000, far outside the picture, until their tool is picked up.
  auto marker = [&hidden_marker](engine::Sprite** field) {
    R row = hidden_marker;
    row.field = field;
    row.file = kMarker;
    row.at = {414.95f, -2000};
    return row;
  };
  append({
      marker(&shower_hit),
      {.field = &shower_in_hand, .file = "Shower.png", .at = {414.95f, -2000}, .z = 500},
      {.field = &shower_fx, .file = "shower_particle.plist", .at = {414.95f, -2000}, .z = 500},
      marker(&buffer_hit),
      {.field = &buffer_in_hand, .file = "Dust-Remover.png", .at = {414.95f, -2000}, .z = 500},
      marker(&cutter_hit),
      {.field = &cutter_in_hand, .file = "Nail-Cutter-Use.png", .at = {414.95f, -2000}, .z = 500},
  });
  // Fills the members through the addresses in the rows; the icons are not among them and follow
  // in TOOL_PANEL.
  salon::build_layout(*this, layout, x_scale, y_scale);

  // The argument is ignored: the parameter has no name and only completes the signature.
  TOOL_PANEL(1);
  add_overlay(Setting_Playareanail);
  // Copies sprite pointers by value, so it has to come after both build_layout and TOOL_PANEL.
  // Called earlier, it would store null pointers that later assignments to the members could not
  // correct.
  build_steps();
  finish_spa_init();
  return true;
}

// Lays the icons on a strip of pages 768 points wide. With the offsets added, the shampoo (158.38)
// and scrub (550) are on the first page, the shower (943) and towel (1318.54) on the second, and
// the dust remover (1786) and clipper (2086) on the third. The scrub and towel steps each end with
// a page advance, which brings the next pair into view.
void Nail_Spa_Playarea::TOOL_PANEL(float) {
  // Above the nails and foam (z 500), so the icons stay in sight over the hands.
  add_tool_panel(501);
  // The braces fill WashIcons by position, so the order must stay shampoo, scrub, shower, towel.
  std::vector<R> icons =
      salon::spa::wash_icon_rows({&shampoo_icon, &scrub_icon, &shower_icon, &towel_icon});
  icons.push_back({.field = &buffer_icon, .file = "Dust-Remover.png", .at = {1786, 200.50f}});
  icons.push_back({.field = &cutter_icon, .file = "Nail-Cutter-Penal.png", .at = {2086, 200.50f}});
  // The parent is the tool panel, not the screen, so the icons' spots are positions on the strip.
  salon::build_layout(*tool_panel, icons, x_scale, y_scale);
}

// Describes the whole activity as rows: what a tool's marker or own box does to its targets, the
// goal that ends the step, and where tool, marker and icon go when the step is done or the tool is
// released.
void Nail_Spa_Playarea::build_steps() {
  using Nail = Nail_Spa_Playarea;
  using salon::by;
  using salon::park_at;
  using salon::Property;
  using salon::Spot;
  using K = salon::EffectKind;
  using Effect = salon::Effect<Nail>;
  using Step = salon::ToolStep<Nail>;
  using Condition = salon::Condition;
  const std::vector<engine::Sprite*> blobs = {left_shampoo_on_hand, right_shampoo_on_hand};
  const std::vector<engine::Sprite*> foam = run_of(soap_mask, 1, 40);
  const std::vector<engine::Sprite*> drops = run_of(water_drops, 1, 25);
  // These three spots repeat the icons' places on the tool panel, because an icon goes back there
  // after use. A change to a spot in TOOL_PANEL or wash_icon_rows has to be made here as well.
  const Spot shower_page{{768, 230.50f}, {175, 0}};
  const Spot buffer_page{{1786, 200.50f}};
  const Spot cutter_page{{2086, 200.50f}};

  // The dust remover works with its marker, but the right hand's fourth finger is tested
  // against the tool's own box.
  auto buff = [this](int first, int last, bool own_box) {
    // The first_index keeps the number handed to buff_nail equal to the nail's number: buff(9, 9,
    // true) has a single target and reports 9. The box choice applies to a whole effect, which is
    // why the ten nails are split into three.
    return Effect{.kind = K::Shrink,
                  .targets = run_of(nail_dusts, first, last),
                  .first_index = first,
                  .seconds = 1,
                  .own_box = own_box,
                  .after_hit = &Nail::buff_nail};
  };

  // The steps pass their state on through scales. Blobs go from 0 to 1 in the first step and back
  // in the second, while the foam grows to 1; the shower takes the foam to 0 and the drops to 1,
  // and the towel takes the drops to 0. Reordering breaks this: drops also start at 0, so a towel
  // before the shower would find its goal already met.
  steps = {
      // 1. Poured on the left hand, then the right; counted only over the right-hand target
      //    (pour_shampoo). The bottle stays in hand throughout.
      salon::spa::shampoo_step<Nail>(shampoo_icon, shampoo_in_hand, shampoo_hit, blobs,
                                     &Nail::pour_shampoo),
      // 2. The scrub's marker shrinks both blobs; its own box grows the foam.
      salon::spa::scrub_step<Nail>(scrub_icon, scrub_in_hand, scrub_hit, blobs, foam,
                                   shampoo_in_hand),
      // 3. The shower washes the hands' dust first, then starts its loop, then rinses the
      //    foam (the first 25 patches leave a drop). Done when every drop is full.
      Step{.tool = "shower",
           .icon = shower_icon,
           .arms_loop = true,
           .in_hand = shower_in_hand,
           .hit = shower_hit,
           .hit_pickup = by(-80, 70),
           .hit_move = by(-80, 70),
           .emitter = shower_fx,
           .emitter_pickup = by(-40, 90),
           .emitter_move = by(-50, 0),
           .loop = {.file = "shower.mp3", .at = 1},
           .effects = {Effect{.kind = K::FadeOut,
                              .targets = {left_hand_dust, right_hand_dust},
                              .by = 3,
                              .floor = 150,
                              .hides_at_floor = true},
                       Effect{.kind = K::Shrink,
                              .targets = run_of(soap_mask, 1, 25),
                              .seconds = 0.5f,
                              .leaves = run_of(water_drops, 1, 25)},
                       Effect{.kind = K::Shrink,
                              .targets = run_of(soap_mask, 26, 40),
                              .first_index = 26,
                              .seconds = 0.5f,
                              .before_hit = &Nail::log_late_patch}},
           .goal = {Condition{drops, Property::Scale, 1}},
           // The drops come from the first 25 foam patches: the hint leads to those.
           .aim = {Condition{run_of(soap_mask, 1, 25), Property::Scale, 0}},
           .done = {.first = &Nail::clear_foam,
                    .log = "water... drop....",
                    .in_hand = park_at(414.95f, -2000),
                    .hit = park_at(414.95f, -2000),
                    .emitter = park_at(414.95f, -2000),
                    .icon_back = shower_page,
                    .sound = "cool.mp3",
                    .star_burst = true},
           .release = {.icon_back = shower_page,
                       .in_hand = park_at(414.95f, -2000),
                       .hit = park_at(414.95f, -2000),
                       .emitter = park_at(2000, -2000),
                       .check = {Condition{foam, Property::Scale, 0}},
                       .sound = "cool.mp3"}},
      // 4. The towel's own box dries the drops.
      salon::spa::towel_step<Nail>(towel_icon, towel_in_hand, drops),
      // 5. The dust remover buffs each nail it meets, with a sparkle 0.1 s later.
      Step{.tool = "dust remover",
           .icon = buffer_icon,
           .in_hand = buffer_in_hand,
           .hit = buffer_hit,
           .hit_pickup = salon::kOnIt,
           .hit_move = by(-100, 0),
           .effects = {buff(1, 8, false), buff(9, 9, true), buff(10, 10, false)},
           .goal = {{run_of(nail_dusts, 1, 10), Property::Scale, 0}},
           .done = {.in_hand = park_at(414.95f, -2000),
                    .icon_back = buffer_page,
                    .sound = "cool.mp3",
                    .star_burst = true},
           .release = {.icon_back = buffer_page,
                       .in_hand = park_at(190.95f, -2000),
                       .hit = park_at(190.95f, -2000),
                       .keeps_tool = true}},
      // 6. The clipper takes each uncut nail off the hand, uncovering the clipped one, with
      //    a sparkle 0.1 s later; the last nail opens the overlay.
      Step{.tool = "nail clipper",
           .icon = cutter_icon,
           .in_hand = cutter_in_hand,
           .hit = cutter_hit,
           .hit_pickup = salon::kOnIt,
           .hit_move = by(-20, -100),
           .effects = {Effect{
               .kind = K::ParkFar, .targets = run_of(nails, 1, 10), .after_hit = &Nail::clip_nail}},
           .goal = {{run_of(nails, 1, 10), Property::PositionX, 2000}},
           .done = {.in_hand = park_at(414.95f, -2000),
                    .hit = park_at(414.95f, -2000),
                    .icon_back = cutter_page,
                    .sound = "cool.mp3",
                    .star_burst = true,
                    .opens_overlay = true},
           .release = {.icon_back = cutter_page,
                       .in_hand = park_at(190.95f, -2000),
                       .hit = park_at(190.95f, -2000),
                       .keeps_tool = true}},
  };
}

// Runs as the shampoo step's custom effect and ends the step itself, since that step has no goal
// row. Pouring on the right hand first is allowed: its blob grows, but the step stays open until
// the left one is full and the marker meets the right target again.
void Nail_Spa_Playarea::pour_shampoo() {
  const salon::Spot left_pour{{165, 470}};
  const salon::Spot right_pour{{450, 490}};
  auto pour = [this](engine::Sprite* blob, salon::Spot at) {
    // Only the bottle is set to the pouring spot and tilted from its initial 30 degrees to 60; the
    // marker that the tests use is not moved here.
    shampoo_in_hand->set_position(at.in(x_scale, y_scale));
    shampoo_in_hand->run_action(engine::rotate_to(0.5, 60));
    // A full blob is left alone, so holding the bottle over it starts no new growth and prints
    // nothing more.
    if (blob->scale_x() < 1) {
      director().log().print("intersects....");
      blob->run_action(engine::scale_to(0.5, 1.0f));
    }
  };
  // There is no return after the left pour, so both targets are tested in one call. If the marker
  // meets both, the right pour comes last and decides where the bottle stands.
  if (salon::meets(shampoo_hit, left_shampoo_target)) pour(left_shampoo_on_hand, left_pour);
  if (!salon::meets(shampoo_hit, right_shampoo_target)) return;
  // Growth takes half a second, so the check below fails in the call that starts it. With the left
  // blob at 1 and the right at 0, the step completes in a later call, once the right one has
  // reached 1 and the marker is still over its target.
  pour(right_shampoo_on_hand, right_pour);
  // Counted only over the right hand, once both blobs have grown.
  if (salon::holds({{{left_shampoo_on_hand, right_shampoo_on_hand}, salon::Property::Scale, 1}}))
    complete_step();
}

// Called before a hit on patches 26 to 40, but prints only from 31 on: patch 30 gives no output,
// patch 31 gives "soap_mask[31]". It does not affect the rinsing.
void Nail_Spa_Playarea::log_late_patch(int index) {
  if (index >= 31) director().log().print("soap_mask[%d]", index);
}

// First action when the shower step is done. The goal looks at the drops alone, and patches 26 to
// 40 leave none, so foam can remain when the last drop is full.
void Nail_Spa_Playarea::clear_foam() {
  // Patches the shower never reached vanish with the rest.
  for (int i = 1; i <= 40; ++i)
    soap_mask[i]->set_scale(0);
}

// Reads the spot from the uncut nail, which shares it with the dust and is still in place because
// clipping is the next step. The spot waits in a member, since the timer callback receives only a
// time. The cast drops the fraction: 817.50 becomes 817.
void Nail_Spa_Playarea::buff_nail(int index) {
  const engine::Vec2 p = nails[index]->position();
  buff_spot = {static_cast<int>(p.x), static_cast<int>(p.y)};
  after(0.1f, &Nail_Spa_Playarea::naildurt_particle);
}

// Reads the clipped nail, not the uncut one: the hit sends the uncut nail far away, and the step's
// goal expects it at x 2000. The clipped nail stays on the finger.
void Nail_Spa_Playarea::clip_nail(int index) {
  const engine::Vec2 p = cut_nails[index]->position();
  cut_spot = {static_cast<int>(p.x), static_cast<int>(p.y)};
  after(0.1f, &Nail_Spa_Playarea::nail_cutparticle);
}

// The input lock and the sound come before the particle file is loaded, so both happen even if
// loading fails and null is returned. On success the screen takes ownership through add_child, and
// the caller gets a plain pointer. The spot was read from a sprite already laid out, so x_scale
// and y_scale apply to the effect's size and not to its position.
engine::ParticleSystem* Nail_Spa_Playarea::sparkle(const char* file, WholePoint spot) {
  lock_for(1.0f);
  salon::play_sound(director(), "pretty.mp3");
  auto p = engine::ParticleSystem::create(director(), file);
  if (!p) return nullptr;
  p->set_position(static_cast<float>(spot.x), static_cast<float>(spot.y));
  p->set_scale(x_scale, y_scale);
  return add_child(std::move(p), 500);
}

// Runs 0.1 s after buff_nail. The member keeps the latest sparkle only, and is null if that one
// could not be created.
void Nail_Spa_Playarea::naildurt_particle(float) {
  buff_effect = sparkle("buffparticles.plist", buff_spot);
}

// The clipping counterpart, run 0.1 s after clip_nail. It stores its result in completion_effect,
// which is inherited and not declared by this class.
void Nail_Spa_Playarea::nail_cutparticle(float) {
  completion_effect = sparkle("filler.plist", cut_spot);
}
