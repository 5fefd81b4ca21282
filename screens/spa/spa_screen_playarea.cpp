/*
 * Sets up and runs the face spa mostly as data: init creates the sprites, then build_steps copies
 * their pointers into step rows that the inherited touch handlers work through. A move applies the
 * current row's effects, and once its goal holds complete_step parks the tool and makes the next
 * row current. The hooks and timers here cover what a row can't express: the slices advance from
 * timers, the second wash completes itself in the middle of a move, and the steamer ends on a
 * delay. Steps share sprites, so order matters: the mask that step 1 fades in is what step 2
 * washes off, and both washes use the same water drops.
 */
#include "screens/spa/spa_screen_playarea.h"

#include <span>
#include <vector>

#include "screens/layout.h"
#include "screens/screen_common.h"
#include "screens/spa/spa_rows.h"
#include "state/shared_state.h"

using salon::by;
using salon::Condition;
using salon::EffectKind;
using salon::from_in_hand;
using salon::kFarSpot;
using salon::kOnIt;
using salon::kStays;
using salon::park_at;
using salon::Pick;
using salon::Property;
using salon::Spot;

namespace {

using Effect = salon::Effect<spa_screen_playarea>;
using Step = salon::ToolStep<spa_screen_playarea>;

// Red spots and pimples share their six spots; each pimple covers its red spot.
constexpr engine::Vec2 kSpots[] = {{395.98f, 723.65f}, {323.10f, 722.67f}, {361.04f, 601.85f},
                                   {468.86f, 495.03f}, {398.97f, 403.18f}, {290.23f, 491.03f}};
// Five entries, one for each used slot of water_drops (1..5). A sixth would need a larger array in
// the header, a larger count in build_steps and longer loops in first_wash_floor, second_wash and
// water_drop_finish.
constexpr engine::Vec2 kDropSpots[] = {
    {370.99f, 680.70f}, {500, 480}, {420.91f, 505.01f}, {350.03f, 550.90f}, {265.17f, 500.91f}};

// Turns a first slot and a count into the vector that Effect and Condition store. It copies the
// pointer values as they are at the call, so the sprites must exist by then; a null copied here
// would make check_steps drop that row and the ones after it.
std::vector<engine::Sprite*> span_of(std::span<engine::Sprite*> from_one) {
  return {from_one.begin(), from_one.end()};
}

}  // namespace

// The order of calls is fixed. begin_spa_init makes step 1 current and sets the lock delay, the
// layout and the tool panel fill the pointer fields, build_steps reads them, and finish_spa_init
// checks the finished rows before touches are listened to.
bool spa_screen_playarea::init() {
  begin_spa_init();

  using Row = salon::LayoutRow;
  // Rows carry the addresses of this screen's pointer fields, which are still null here. The
  // fields can be used once build_layout has processed the whole list.
  std::vector<Row> layout =
      salon::spa::head_rows({&background, &eye_white, &eye_ball, &character, &lips_base},
                            {.field = &head_towel, .file = "Towel.png", .at = {376.01f, 777.56f}});
  // Copies the rows into the list, so the temporary lists passed in may end with each call.
  auto append = [&layout](const std::vector<Row>& rows) {
    layout.insert(layout.end(), rows.begin(), rows.end());
  };
  append(salon::spa::bottom_panel_rows(&bottom_panel_low, &bottom_panel_high, -10));
  // Slot 0 of brow_hairs stays null. The rows fill slots 1 to 6, the same numbers the step 4 hooks
  // receive, because an effect's first_index defaults to 1.
  append({
      {.field = &dirty_face, .file = "Face-Dirty-Mask.png", .at = {385.00f, 608.84f}},
      {.field = &brow_hairs[1], .file = "Hair-1_Right-Wyw-Brow.png", .at = {268.19f, 731.64f}},
      {.field = &brow_hairs[2], .file = "Hair-2_Left-Eye-Brow.png", .at = {284.16f, 724.65f}},
      {.field = &brow_hairs[3],
       .file = "hair-3_Left-Eye-Brow.png",
       .at = {333.08f, 717.66f},
       .rotation = 180},
      {.field = &brow_hairs[4], .file = "Hair-1_Right-Wyw-Brow.png", .at = {452.89f, 711.67f}},
      {.field = &brow_hairs[5], .file = "Hair-2_Right-Eye-Brow.png", .at = {487.83f, 722.65f}},
      {.field = &brow_hairs[6], .file = "Hair-3_Right-Eye-Brow.png", .at = {526.77f, 717.66f}},
  });
  // Both calls start at slot 1 and use the same spots, so pimples[i] and red_spots[i] lie in one
  // place. Step 5 shrinks the pimples and step 6 the spots beneath, which is why the two kinds are
  // kept in separate arrays.
  append(salon::array_rows(&red_spots[1], kSpots, "Pimple-Red-Part.png", {}));
  append(salon::array_rows(&pimples[1], kSpots, "Pimple.png", {}));
  // face_mask starts at opacity 0 and step 1 adds 3 on each move that hits it: 79 hits give 237,
  // and the 80th would give 240, which is above 239 and so goes straight to the 255 that the goal
  // asks for.
  append({
      {.field = &left_eye_shadow, .file = "Left Eye Dark part.png", .at = {281.17f, 620.82f}},
      {.field = &right_eye_shadow, .file = "Right Eye Dark Part.png", .at = {485.83f, 621.82f}},
      {.field = &face_mask, .file = "Face Mask.png", .at = {394.98f, 598.86f}, .opacity = 0},
      {.field = &applier_hit,
       .file = "1471709227_Star Red.png",
       .at = {-430, 150},
       .scale = {0.7f, 0.7f},
       .visible = false},
      {.field = &applier_in_hand, .file = "Applier.png", .at = {158, -1000}, .z = 500},
  });
  Row drop_style{};  // made at scale 0: the washes grow them
  drop_style.scale = {0, 0};
  // The drops go through this cycle twice. Step 2 grows the ones it meets with a 0.2 s action,
  // step 8 sets them to full size at once, and after each wash water_drop_finish takes them back
  // to 0.
  append(salon::array_rows(&water_drops[1], kDropSpots, "Water_Drop.png", drop_style));
  // The rows ending in _hit are invisible; their boxes decide what a tool touches. Tools and
  // markers wait far from the face until pick-up or a move places them. A marker whose hit_pickup
  // is kStays keeps its parked spot until the first move, so picking up such a tool can't hit
  // anything by itself.
  append({
      {.field = &shower_hit,
       .file = "1471709227_Star Red.png",
       .at = {414.95f, -2000},
       .scale = {0.8f, 0.8f},
       .visible = false},
      {.field = &shower_in_hand, .file = "Shower.png", .at = {414.95f, -2000}, .z = 500},
      {.field = &shower_fx, .file = "shower_particle.plist", .at = {414.95f, -2000}, .z = 500},
      {.field = &eye_remover_hit,
       .file = "1471709227_Star Red.png",
       .at = {255.21f, 5400.95f},
       .z = 101,
       .visible = false},
      {.field = &eye_remover_in_hand,
       .file = "Eye Dark Part Remover.png",
       .at = {665.54f, -2000},
       .z = 101},
      {.field = &pimple_remover_hit,
       .file = "1471709227_Star Red.png",
       .at = {665.54f, -2000},
       .scale = {0.8f, 0.8f},
       .visible = false},
      {.field = &pimple_remover_in_hand,
       .file = "Pimple Remover_Use.png",
       .at = {665.54f, -2000},
       .z = 500},
      {.field = &tweezer_hit,
       .file = "1471709227_Star Red.png",
       .at = {665.54f, -2000},
       .scale = {0.7f, 0.7f},
       .visible = false},
      {.field = &tweezer_in_hand, .file = "Twizzer_use 2.png", .at = {665.54f, -2000}, .z = 500},
      {.field = &dot_remover_hit,
       .file = "1471709227_Star Red.png",
       .at = {665.54f, -2000},
       .scale = {0.8f, 0.8f},
       .visible = false},
      {.field = &dot_remover_in_hand,
       .file = "Pimple Dot remover.png",
       .at = {665.54f, -2000},
       .z = 500},
      {.field = &cream_mask,
       .file = "Cream 2 Face mask.png",
       .at = {394.98f, 598.86f},
       .opacity = 0},
      {.field = &cream_hit,
       .file = "1471709227_Star Red.png",
       .at = {364.03f, -2000},
       .scale = {0.8f, 0.8f},
       .visible = false},
      {.field = &cream_in_hand, .file = "Cream 2 Applier.png", .at = {364.03f, -2000}, .z = 500},
      {.field = &rinse_hit,
       .file = "1471709227_Star Red.png",
       .at = {4140.95f, -2000},
       .scale = {0.6f, 0.6f},
       .visible = false},
      {.field = &rinse_in_hand, .file = "Shower.png", .at = {414.95f, -5000}, .z = 500},
      {.field = &rinse_fx, .file = "shower_particle.plist", .at = {414.95f, -2000}, .z = 500},
      {.field = &steamer_in_hand, .file = "Stemer.png", .at = {665.54f, -2000}, .z = 500},
      // 200 points below the parked steamer.
      {.field = &steam_fx,
       .file = "steam.plist",
       .at = {665.54f, -2000},
       .z = 501,
       .offset = {0, -200}},
      {.field = &left_slice_on_eye,
       .file = "LEft Cuce Use.png",
       .at = {279.17f, 640.79f},
       .z = 101,
       .visible = false},
      {.field = &right_slice_on_eye,
       .file = "Right Cuce Use.png",
       .at = {483.84f, 639.79f},
       .z = 101,
       .visible = false},
      {.field = &left_slice_in_hand, .file = "LEft Cuce Use.png", .at = {665.54f, -2000}, .z = 101},
      {.field = &right_slice_in_hand,
       .file = "Right Cuce Use.png",
       .at = {665.54f, -2000},
       .z = 101},
  });
  salon::build_layout(*this, layout, x_scale, y_scale);

  // The argument is ignored. The panel has to exist before build_steps, since the rows name its
  // icons.
  TOOL_PANEL(1);
  // This is the global pointer, not the class of the same name. The base class keeps its address
  // and sets it to null in the destructor if it still points to this overlay.
  add_overlay(::Setting_Playarea);
  build_steps();
  // Must follow build_steps: check_steps runs in here and cuts the list at the first row with a
  // missing sprite or picture file, and an empty list would simply pass the check.
  finish_spa_init();
  return true;
}

// Creates the paged icon strip. Icons are children of the panel, so they travel with it on a page
// advance, and on_touch_began converts the finger's position to panel space before testing an
// icon's box.
void spa_screen_playarea::TOOL_PANEL(float) {
  // Z-order 100 keeps the panel below the tools in hand, which use 101 or 500, so a tool stays
  // visible while it is dragged across the strip.
  add_tool_panel(100);
  // Panel-local positions; page p spans X 768 p .. 768 (p + 1).
  const salon::LayoutRow icons[] = {
      {.field = &applier_icon, .file = "Applier.png", .at = {158.38f, 180}},
      {.field = &shower_icon, .file = "Shower.png", .at = {550.54f, 230.50f}},
      {.field = &eye_remover_icon,
       .file = "Eye Dark Part Remover.png",
       .at = {768, 192.55f},
       .offset = {154, 0}},
      {.field = &tweezer_icon,
       .file = "Twizzer_use 2.png",
       .at = {768, 192.55f},
       .offset = {600, 0}},
      {.field = &pimple_remover_icon, .file = "Pimple Remover Penal.png", .at = {1736, 192.55f}},
      {.field = &dot_plate_icon, .file = "Plate.png", .at = {2136, 192.55f}},
      {.field = &dot_remover_icon, .file = "Pimple Dot remover.png", .at = {2139.64f, 222.48f}},
      {.field = &cream_icon, .file = "Cream 2.png", .at = {2458, 187.55f}},
      {.field = &rinse_icon, .file = "Shower.png", .at = {2699, 240.55f}},
      {.field = &cucumber_plate, .file = "Plate.png", .at = {2904, 200.42f}},
      {.field = &left_slice_icon, .file = "Cuce 1 Plate.png", .at = {2854, 200.42f}},
      {.field = &right_slice_icon, .file = "Cuce 2 Plate.png", .at = {2904, 200.42f}},
      {.field = &steamer_icon, .file = "Stemer.png", .at = {3442, 230}},
  };
  // An icon's X decides when it comes into view. With x_scale 1, the cream at 2458 is on page 3
  // (2304 to 3072): after the advances of steps 2, 4 and 6 the panel has moved by -2304 and the
  // icon shows at 154.
  salon::build_layout(*tool_panel, icons, x_scale, y_scale);
}

// The eleven steps. Offsets are points from the in-hand sprite; spots are (X x_scale,
// Y y_scale) plus their unscaled part.
void spa_screen_playarea::build_steps() {
  using S = spa_screen_playarea;
  // One list serves as the targets of step 2's Grow effect and as the sprites of its release
  // check, so both speak of the same five drops.
  const auto drops = span_of({&water_drops[1], 5});
  // The 768 is scaled and the 154 is not: with both scales at 0.5 the spot is (768 * 0.5 + 154,
  // 192.55 * 0.5) = (538, 96.275). Step 3's release uses it twice, as a panel-local spot for the
  // icon and as a layer position for the hit marker.
  const Spot page1_remover{{768, 192.55f}, {154, 0}};
  // Shared by the tweezers' release and completion, so the icon comes back to the same spot
  // whether or not the step was finished.
  const Spot page1_tweezers{{768, 177.55f}, {600, 0}};
  // A row's place in this list is its step number: tool_needto_use 1 selects steps[0]. Inserting
  // or moving a row therefore changes which tool is live when, and the page_advance flags must
  // still bring the next icon into view. Members left out take the defaults in tool_steps.h, and
  // several of those act: a completion stops all effects, advances and locks input unless its row
  // says otherwise. Effects run in the order written, so in step 2 the drops start to grow before
  // the mask is faded. The release branch returns a tool that is let go before its goal is
  // reached.
  steps = {
      Step{
          .tool = "mask applier",
          .icon = applier_icon,
          .in_hand = applier_in_hand,
          .hit = applier_hit,
          .hit_pickup = kOnIt,
          .hit_move = kOnIt,
          // Armed by the constructor only: it plays in the first drag, not in later ones.
          .loop = {.file = "Cream_playing.mp3", .at = 0, .inside_hit = true},
          .effects = {Effect{.kind = EffectKind::FadeIn, .targets = {face_mask}, .by = 3}},
          .goal = {Condition{{face_mask}, Property::Opacity, 255}},
          .done = {.in_hand = park_at(154.38f, -2000),
                   .hit = park_at(154.38f, -2000),
                   .icon_back = Spot{{158.38f, 180}},
                   .sound = "ohwow.mp3",
                   .star_burst = true},
          .release = {.icon_back = Spot{{158.38f, 180}},
                      .in_hand = park_at(154.38f, -2000),
                      .hit = from_in_hand(),
                      .check = {Condition{{face_mask}, Property::Opacity, 255}},
                      .sound = "ohwow.mp3"},
      },
      Step{
          .tool = "shower",
          .icon = shower_icon,
          .arms_loop = true,
          .in_hand = shower_in_hand,
          .hit = shower_hit,
          .hit_pickup = by(-80, 70),
          .hit_move = by(-80, 70),
          .emitter = shower_fx,
          .emitter_pickup = by(-80, 30),
          .emitter_move = by(-25, 45),
          .loop = {.file = "shower.mp3"},
          .effects = {Effect{.kind = EffectKind::Grow, .targets = drops, .seconds = 0.2f},
                      Effect{.kind = EffectKind::FadeOut,
                             .targets = {face_mask},
                             .by = 3,
                             .floor = 50,
                             .at_floor = &S::first_wash_floor}},
          .goal = {Condition{{face_mask}, Property::Opacity, 0}},
          .done = {.log = "water... drop....",
                   .in_hand = park_at(414.95f, -2000),
                   .hit = park_at(414.95f, -2000),
                   .emitter = park_at(414.95f, -2000),
                   .icon_back = Spot{{550.54f, 230.50f}},
                   .sound = "cool.mp3",
                   .star_burst = true,
                   .page_advance = true,
                   .timers = {{&S::water_drop_finish, 2.0f}}},
          .release = {.icon_back = Spot{{550.54f, 230.50f}},
                      .in_hand = park_at(414.95f, -2000),
                      .hit = park_at(414.95f, -2000),
                      .emitter = park_at(414.95f, -2000),
                      .check = {Condition{drops, Property::Scale, 1},
                                Condition{{face_mask}, Property::Opacity, 0}},
                      .sound = "cool.mp3"},
      },
      Step{
          .tool = "dark-circle remover",
          .icon = eye_remover_icon,
          .arms_loop = true,
          .in_hand = eye_remover_in_hand,
          .hit = eye_remover_hit,
          .hit_pickup = by(-80, 70),
          .hit_move = by(-45, 40),
          // One eye per move: the right one only on a move that misses the left one.
          .effects = {Effect{.kind = EffectKind::FadeOut,
                             .targets = {left_eye_shadow, right_eye_shadow},
                             .pick = Pick::First,
                             .by = 2,
                             .floor = 51}},
          .goal = {Condition{{left_eye_shadow, right_eye_shadow}, Property::Opacity, 0}},
          .done = {.in_hand = park_at(154.38f, -2000),
                   .icon_back = Spot{{768, 167.55f}, {154, 0}},
                   .stops_effects = false,
                   .sound = "ohwow.mp3",
                   .star_burst = true},
          .release = {.stops_effects = false,
                      .icon_back = page1_remover,
                      .in_hand = park_at(154.38f, -2000),
                      .hit = park_at(page1_remover),
                      .keeps_tool = true},
      },
      Step{
          .tool = "tweezers",
          .icon = tweezer_icon,
          .arms_loop = true,
          .in_hand = tweezer_in_hand,
          .hit = tweezer_hit,
          .hit_pickup = kStays,
          .hit_move = by(-50, 50),
          // A hair already gone is hit again, and bursts again.
          .effects = {Effect{.kind = EffectKind::RemoveNow,
                             .targets = span_of({&brow_hairs[1], 6}),
                             .before_hit = &S::brow_first_stops,
                             .after_hit = &S::eyebrow_burst}},
          .goal = {Condition{span_of({&brow_hairs[1], 6}), Property::Scale, 0}},
          .done = {.in_hand = park_at(660.54f, -2000),
                   .hit = park_at(660.54f, -2000),
                   .icon_back = page1_tweezers,
                   .sound = "ohwow.mp3",
                   .page_advance = true,
                   .last = &S::tweezers_stop},
          .release = {.icon_back = page1_tweezers,
                      .in_hand = park_at(660.54f, -2000),
                      .hit = park_at(660.54f, -2000)},
      },
      Step{
          .tool = "pimple remover",
          .icon = pimple_remover_icon,
          .arms_loop = true,
          .in_hand = pimple_remover_in_hand,
          .hit = pimple_remover_hit,
          .hit_pickup = kStays,
          .hit_move = by(-120, 30),
          .effects = {Effect{.kind = EffectKind::Shrink,
                             .targets = span_of({&pimples[1], 6}),
                             .pick = Pick::First,
                             .seconds = 1.0f,
                             .stops_effects_on_hit = true}},
          .goal = {Condition{span_of({&pimples[1], 6}), Property::Scale, 0}},
          .done = {.in_hand = park_at(665.54f, -2000),
                   .hit = park_at(665.54f, -2000),
                   .icon_back = Spot{{1736, 177.55f}},
                   .sound = "ohwow.mp3",
                   .star_burst = true},
          .release = {.icon_back = Spot{{1736, 177.55f}},
                      .in_hand = park_at(665.54f, -2000),
                      .hit = park_at(665.54f, -2000)},
      },
      Step{
          .tool = "dot remover",
          // The plate is touched; the remover lying on it is what leaves the panel.
          .icon = dot_plate_icon,
          .hidden_icon = dot_remover_icon,
          .arms_loop = true,
          .in_hand = dot_remover_in_hand,
          .hit = dot_remover_hit,
          .hit_pickup = kStays,
          .hit_move = by(-50, 20),
          .effects = {Effect{.kind = EffectKind::Shrink,
                             .targets = span_of({&red_spots[1], 6}),
                             .pick = Pick::First,
                             .seconds = 1.0f,
                             .stops_effects_on_hit = true}},
          .goal = {Condition{span_of({&red_spots[1], 6}), Property::Scale, 0}},
          .done = {.in_hand = park_at(665.54f, -2000),
                   .hit = park_at(665.54f, -2000),
                   .icon_back = Spot{{2139.64f, 222.48f}},
                   .sound = "ohwow.mp3",
                   .star_burst = true,
                   .page_advance = true},
          .release = {.icon_back = Spot{{2139.64f, 222.48f}},
                      .in_hand = park_at(665.54f, -2000),
                      .hit = park_at(665.54f, -2000)},
      },
      Step{
          .tool = "second mask applier",
          .icon = cream_icon,
          .arms_loop = true,
          .in_hand = cream_in_hand,
          .hit = cream_hit,
          .hit_pickup = kStays,
          .hit_move = kOnIt,
          .loop = {.file = "Cream_playing.mp3", .at = 0, .inside_hit = true},
          .effects = {Effect{.kind = EffectKind::FadeIn,
                             .targets = {cream_mask},
                             .by = 3,
                             .hit_log = "cream intersects...."}},
          .goal = {Condition{{cream_mask}, Property::Opacity, 255}},
          .done = {.in_hand = park_at(154.38f, -2000),
                   .hit = park_at(154.38f, -2000),
                   .icon_back = Spot{{2458, 187.55f}},
                   .sound = "ohwow.mp3",
                   .star_burst = true},
          .release = {.icon_back = Spot{{2458, 187.55f}},
                      .in_hand = park_at(154.38f, -2000),
                      .hit = from_in_hand(0, -200)},
      },
      Step{
          .tool = "second shower",
          .icon = rinse_icon,
          .arms_loop = true,
          .in_hand = rinse_in_hand,
          .hit = rinse_hit,
          .hit_pickup = by(-80, 50),
          .hit_move = by(-80, 40),
          .emitter = rinse_fx,
          .emitter_pickup = by(-80, 30),
          .emitter_move = by(-25, 45),
          .loop = {.file = "shower.mp3"},
          .effects = {Effect{.kind = EffectKind::Custom, .run = &S::second_wash}},
          .goal = {Condition{{cream_mask}, Property::Opacity, 0}},
          .done = {.in_hand = park_at(414.95f, -2000),
                   .hit = park_at(414.95f, -2000),
                   .emitter = park_at(414.95f, -2000),
                   .icon_back = Spot{{2699, 240.55f}},
                   .sound = "cool.mp3",
                   .star_burst = true,
                   .timers = {{&S::water_drop_finish, 2.0f}}},
          .release = {.icon_back = Spot{{2699, 240.55f}},
                      .in_hand = park_at(414.95f, -2000),
                      .hit = park_at(414.95f, -2000),
                      .emitter = park_at(414.95f, -2000)},
      },
      Step{
          .tool = "left cucumber slice",
          .icon = left_slice_icon,
          .stops_icon_actions = true,
          .arms_loop = true,
          .in_hand = left_slice_in_hand,
          // The copy on the eye is hidden; its box still counts.
          .effects = {Effect{.kind = EffectKind::Place, .targets = {left_slice_on_eye}}},
          .goal = {Condition{{left_slice_on_eye}, Property::Visible, 1}},
          // The step moves on only through cucumber_method.
          .done = {.in_hand = park_at(kFarSpot),
                   .stops_effects = false,
                   .advances = false,
                   .timers = {{&S::cucumber_method, 1.0f}}},
          .release = {.stops_effects = false,
                      .icon_back = Spot{{2854, 200.42f}},
                      .in_hand = park_at(kFarSpot),
                      .keeps_tool = true},
      },
      Step{
          .tool = "right cucumber slice",
          .icon = right_slice_icon,
          .stops_icon_actions = true,  // ends cucumber_method's pulse for good
          .arms_loop = true,
          .in_hand = right_slice_in_hand,
          .effects = {Effect{.kind = EffectKind::Place, .targets = {right_slice_on_eye}}},
          .goal = {Condition{{right_slice_on_eye}, Property::Visible, 1}},
          .done = {.in_hand = park_at(kFarSpot),
                   .stops_effects = false,
                   .advances = false,
                   .timers = {{&S::cucumber_method2, 2.0f}}},
          .release = {.stops_effects = false,
                      .icon_back = Spot{{2904, 200.42f}},
                      .in_hand = park_at(kFarSpot),
                      .keeps_tool = true},
      },
      Step{
          .tool = "steamer",
          .icon = steamer_icon,
          .arms_loop = true,
          .in_hand = steamer_in_hand,
          .emitter = steam_fx,
          .emitter_pickup = kStays,
          .emitter_move = by(0, 30),
          .loop = {.file = "steam_playing.mp3", .stops_others = false},
          // No goal: the step ends 6 s after its first move, however long it is moved.
          .every_move = &S::tool_7_complitions,
          .every_move_delay = 6.0f,
          // The face (its dirt washed off long since).
          .aim = {Condition{{dirty_face}, Property::Visible, 0}},
          .done = {.in_hand = park_at(190.95f, -2000),
                   .emitter = park_at(170.95f, -2000),
                   .icon_back = Spot{{3442, 230}},
                   .sound = "ohwow.mp3",
                   .locks_input = false},
          // Kept in hand, and its hum comes back with the next drag from anywhere.
          .release = {.icon_back = Spot{{3442, 230}},
                      .in_hand = park_at(190.95f, -2000),
                      .emitter = park_at(170.95f, -2000),
                      .keeps_tool = true,
                      .rearms_loop = true},
      },
  };
}

// Step 2 at the floor: the drops grown so far are full at once and the dirt is gone.
void spa_screen_playarea::first_wash_floor() {
  // Called from the hit that drops the mask to 0. From 255 in steps of 3, 68 hits leave 51 and the
  // 69th would give 48, below the floor of 50. The loop fills all five drops, including those the
  // shower never met. The step's goal looks at the mask alone, so the size of the drops can't hold
  // it up.
  for (int i = 1; i <= 5; ++i)
    water_drops[i]->set_scale(1);
  // The sprite is hidden but stays in the tree, because the steamer's aim still names it and
  // expects it to be not visible.
  dirty_face->set_visible(false);
}

// Step 4: a hit on the first hair stops all effects before it goes.
void spa_screen_playarea::brow_first_stops(int hair) {
  // The number is the slot in brow_hairs: first_index 1 plus the position in the target list, so
  // the first target arrives as 1.
  if (hair == 1) stop_effects();
}

// Step 4: every hair hit bursts at the tweezers' tip.
void spa_screen_playarea::eyebrow_burst(int) {
  // Creation can fail, and then there is just no burst. The hair is gone either way, because
  // RemoveNow sets its scale to 0 before the after_hit hook runs.
  if (auto p = engine::ParticleSystem::create(director(), "eyebrow.plist")) {
    // The marker has already followed this move, so it lies at (-50, 50) from the tweezers.
    p->set_position(tweezer_hit->position());
    p->set_scale(x_scale, y_scale);
    // The tree takes ownership and brow_effect merely observes. One move can hit several hairs and
    // create a burst for each; the field then keeps the last of them.
    brow_effect = add_child(std::move(p));
  }
}

// Runs as the completion's last hook, when the tweezers are parked and the next step is already
// current. It ends actions on this sprite alone, so the panel's page move, started just before,
// carries on.
void spa_screen_playarea::tweezers_stop() {
  tweezer_in_hand->stop_all_actions();
}

// Step 8: five passes a move, each fading the second mask by 2 and filling one drop; the
// completion runs in the pass that takes the mask below 21.
void spa_screen_playarea::second_wash() {
  // A Custom effect gets no box test from apply, so the test against the mask is made here.
  engine::Director& d = director();
  // The counter is both the pass number and the drop's slot. The mask starts at 255 after step 7:
  // 117 passes leave 21, which is not below the floor, and the 118th would give 19 and so sets 0.
  // At five passes a move, that is the third pass of the 24th hitting move.
  for (int i = 1; i <= 5; ++i) {
    // Neither sprite moves between passes, so a miss in the first pass is a miss in all five.
    if (!salon::meets(rinse_hit, cream_mask)) continue;
    d.log().print("water... drop....");
    // Set directly instead of by an action, so the first move that meets the mask already shows
    // the drops at full size.
    water_drops[i]->set_scale(1);
    // The same fade as every other step's: -2 a pass, below 21 straight to 0.
    if (salon::spa::fade_out(d, cream_mask, 2, 21, "intersects....")) {
      water_drops[i]->set_scale(1);
      // This path bypasses change, which would stop the sound at the floor; complete_step stops
      // the shower loop instead. It also makes step 9 current, and on_touch_moved takes that
      // change as the sign to skip its own goal test, so the step isn't completed twice.
      complete_step();
      return;  // the marker is parked: the passes left would meet nothing
    }
  }
}

// Armed by the completions of both washes with a delay of 2 s. The input lock lasts 1 s, so the
// next tool can be picked up while the drops still show; they are gone about 3 s after the
// completion. Ending at scale 0 leaves them ready for the second wash.
void spa_screen_playarea::water_drop_finish(float) {
  for (int i = 1; i <= 5; ++i)
    water_drops[i]->run_action(engine::scale_to(1.0, 0.0f));
}

// Armed 1 s after the left slice is placed, because that row has advances = false. Until it runs,
// step 9 stays current with its goal met, and placed makes the handlers ignore drags and releases
// so the slice can't come back.
void spa_screen_playarea::cucumber_method(float) {
  advance_step();  // to the right slice
  // The completion of step 9 names no spot for the icon, so the used slice stays off its plate.
  // The point is panel-local here, since the icon is a child of the panel.
  left_slice_icon->set_position(kFarSpot.offset);
  // Draws attention to the next icon with a one-second round, half a second to 0.9 and half a
  // second to 1.0. The targets are absolute sizes, so the pulse doesn't drift however often it
  // repeats. It runs until the icon is picked up, and then stops at whatever size it has.
  right_slice_icon->run_action(engine::repeat_forever(
      engine::sequence(engine::scale_to(0.5, 0.9f), engine::scale_to(0.5, 1.0f))));
}

// Does for the right slice, 2 s after it is placed, what its completion leaves out: the advance,
// the sound and the page move. It advances first, so that the later changes to the slices no
// longer concern the current step.
void spa_screen_playarea::cucumber_method2(float) {
  advance_step();  // to the steamer
  // Far below the strip, so the plate is left empty while the page slides away.
  right_slice_icon->set_position(2904 * x_scale, -2000.42f * y_scale);
  salon::play_sound(director(), "cool.mp3");
  // Takes the slices off the eyes for the steamer. Hiding the copies makes the goals of steps 9
  // and 10 false again, which would undo placed for step 10 if it were still the current step.
  right_slice_in_hand->set_visible(false);
  right_slice_on_eye->set_visible(false);
  left_slice_in_hand->set_visible(false);
  left_slice_on_eye->set_visible(false);
  // The completion's own lock of 1 s has run out by now, so a new one is needed while the page
  // starts to move.
  lock_for(0.8f);
  // The fourth advance. With x_scale 1 it brings the steamer icon from 3442 to 3442 - 3072 = 370.
  page_advance();
}

// The steamer's end, 6 s after its first move: step 12, the tool back, "ohwow.mp3".
void spa_screen_playarea::tool_7_complitions(float) {
  // The timer fires whether the steamer is being dragged or has been let go. Afterwards
  // tool_needto_use is 12, past the last row, so current_step returns null, touches change no
  // tool, and complete_step would return at its range check if called again.
  complete_step();
}
