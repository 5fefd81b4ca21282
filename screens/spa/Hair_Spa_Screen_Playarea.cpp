#include "screens/spa/Hair_Spa_Screen_Playarea.h"

#include <vector>

#include "screens/layout.h"
#include "screens/spa/spa_rows.h"
#include "state/shared_state.h"

namespace {

using engine::Vec2;

// Where the thirty foam patches sit on the hair.
constexpr Vec2 kFoamSpots[30] = {
    {349.06f, 956.27f}, {275.18f, 919.33f}, {201.30f, 866.42f}, {159.37f, 787.55f},
    {167.36f, 699.69f}, {126.42f, 629.81f}, {176.34f, 550.94f}, {208.29f, 467.07f},
    {196.31f, 373.23f}, {132.41f, 427.14f}, {108.45f, 511.00f}, {244.23f, 785.55f},
    {323.10f, 845.45f}, {414.95f, 876.40f}, {461.87f, 952.28f}, {391.99f, 791.54f},
    {492.82f, 821.49f}, {535.75f, 896.37f}, {576.68f, 778.56f}, {600.64f, 688.71f},
    {594.65f, 597.86f}, {616.62f, 509.00f}, {546.73f, 456.09f}, {601.64f, 387.20f},
    {519.78f, 359.25f}, {588.66f, 848.45f}, {323.10f, 757.60f}, {465.87f, 750.61f},
    {113.44f, 572.90f}, {648.57f, 637.79f},
};

// Where a rinsed patch leaves its drop (patches 26 to 30 leave none).
constexpr Vec2 kDropSpots[25] = {
    {153.38f, 787.55f}, {122.43f, 703.69f}, {113.44f, 613.83f}, {101.46f, 507.01f},
    {120.43f, 383.21f}, {198.30f, 382.21f}, {244.23f, 802.52f}, {219.27f, 894.37f},
    {326.09f, 819.49f}, {367.03f, 911.34f}, {445.90f, 874.40f}, {420.94f, 793.54f},
    {550.73f, 807.51f}, {516.78f, 757.60f}, {605.64f, 670.74f}, {583.67f, 550.94f},
    {554.72f, 709.68f}, {554.72f, 463.08f}, {594.65f, 437.12f}, {510.79f, 368.24f},
    {576.68f, 349.27f}, {309.12f, 948.28f}, {437.91f, 945.29f}, {508.79f, 891.38f},
    {594.65f, 787.55f},
};

constexpr const char* kMarker = "1471709227_Star Red.png";

}  // namespace

bool Hair_Spa_Screen_Playarea::init() {
  begin_spa_init();
  using R = salon::LayoutRow;
  // The creation order is the drawing order among equal z-orders.
  std::vector<R> layout = salon::spa::head_rows(
      {&background, &eye_white, &eye_ball, &character, &lips_base},
      {.field = &hair_base, .file = "hair_view_Hair 1_Use.png", .at = {396.98f, 466.08f}});
  auto append = [&layout](std::vector<R> rows) {
    layout.insert(layout.end(), rows.begin(), rows.end());
  };
  append({{.field = &hair_dust, .file = "Hair-Dust.png", .at = {382.00f, 597.86f}}});
  append(salon::spa::bottom_panel_rows(&bottom_panel_low, &bottom_panel_high, 0));
  append({
      {.field = &shampoo_on_hand,
       .file = "Shampoo-on-Hand.png",
       .at = {358, 880},
       .scale = {0, 0},
       .z = 500},
      {.field = &shampoo_target, .file = kMarker, .at = {358, 900}, .z = 500, .visible = false},
      {.field = &shampoo_hit, .file = kMarker, .at = {-430, 150}, .visible = false},
      {.field = &shampoo_in_hand,
       .file = "Shampoo-Bottle.png",
       .at = {158, -1000},
       .z = 500,
       .rotation = 30},
  });
  append(salon::array_rows(&soap_mask[1], kFoamSpots, "Foam.png",
                           {.field = {}, .file = nullptr, .at = {}, .scale = {0, 0}}));
  append({
      {.field = &scrub_hit, .file = kMarker, .at = {-430, 150}, .visible = false},
      {.field = &scrub_in_hand, .file = "Scrub.png", .at = {550, -1000}, .z = 500},
      {.field = &towel_in_hand, .file = "Towel-Use.png", .at = {550, -1000}, .z = 500},
      {.field = &dryer_in_hand, .file = "Dryer-Use.png", .at = {550, -1000}, .z = 500},
      {.field = &dryer_fx, .file = "Drayer.plist", .at = {550, -1000}, .z = 501},
  });
  append(salon::array_rows(&water_drops[1], kDropSpots, "Water_Drop.png",
                           {.field = {}, .file = nullptr, .at = {}, .scale = {0, 0}}));
  append({
      {.field = &shower_hit,
       .file = kMarker,
       .at = {414.95f, -2000},
       .scale = {0.8f, 0.8f},
       .visible = false},
      {.field = &shower_in_hand, .file = "Shower.png", .at = {414.95f, -2000}, .z = 500},
      {.field = &shower_fx, .file = "shower_particle.plist", .at = {414.95f, -2000}, .z = 500},
  });
  salon::build_layout(*this, layout, x_scale, y_scale);

  TOOL_PANEL(1);
  add_overlay(Setting_Playareahair);
  build_steps();
  finish_spa_init();
  return true;
}

void Hair_Spa_Screen_Playarea::TOOL_PANEL(float) {
  add_tool_panel(100);
  // Panel-local, page p from 768 p: the second page's spots are 768 x_scale plus points.
  std::vector<salon::LayoutRow> icons =
      salon::spa::wash_icon_rows({&shampoo_icon, &scrub_icon, &shower_icon, &towel_icon});
  icons.push_back({.field = &dryer_icon, .file = "Dryer-penal.png", .at = {1920, 230.50f}});
  salon::build_layout(*tool_panel, icons, x_scale, y_scale);
}

void Hair_Spa_Screen_Playarea::build_steps() {
  using Hair = Hair_Spa_Screen_Playarea;
  using salon::by;
  using salon::park_at;
  using salon::Property;
  using salon::Spot;
  using K = salon::EffectKind;
  using Effect = salon::Effect<Hair>;
  using Step = salon::ToolStep<Hair>;
  using Condition = salon::Condition;
  using salon::spa::run_of;
  const std::vector<engine::Sprite*> foam = run_of(soap_mask, 1, 30);
  const std::vector<engine::Sprite*> drops = run_of(water_drops, 1, 25);
  const Spot shower_page{{768, 230.50f}, {175, 0}};

  steps = {
      // 1. The bottle pours where its marker meets the target; the next drag that meets it
      //    again, once the blob is full, completes (both in pour_shampoo).
      salon::spa::shampoo_step<Hair>(shampoo_icon, shampoo_in_hand, shampoo_hit, {shampoo_on_hand},
                                     &Hair::pour_shampoo),
      // 2. The scrub's marker shrinks the blob; its own box grows the foam.
      salon::spa::scrub_step<Hair>(scrub_icon, scrub_in_hand, scrub_hit, {shampoo_on_hand}, foam,
                                   shampoo_in_hand),
      // 3. The shower rinses the foam (the first 25 patches leave a drop) and the dust.
      Step{
          .tool = "shower",
          .icon = shower_icon,
          .arms_loop = true,
          .in_hand = shower_in_hand,
          .hit = shower_hit,
          .hit_pickup = by(-80, 70),
          .hit_move = by(-80, 70),
          .emitter = shower_fx,
          .emitter_pickup = by(-90, 60),
          .emitter_move = by(-20, 50),
          .loop = {.file = "shower.mp3"},
          .effects = {Effect{.kind = K::Shrink,
                             .targets = run_of(soap_mask, 1, 25),
                             .seconds = 0.5f,
                             .leaves = run_of(water_drops, 1, 25)},
                      Effect{
                          .kind = K::Shrink, .targets = run_of(soap_mask, 26, 30), .seconds = 0.5f},
                      Effect{.kind = K::FadeOut,
                             .targets = {hair_dust},
                             .by = 3,
                             .floor = 150,
                             .hides_at_floor = true}},
          // The dust takes no part: the step is done once the foam is gone.
          .goal = {Condition{foam, Property::Scale, 0}},
          .done = {.log = "water... drop....",
                   .in_hand = park_at(414.95f, -2000),
                   .hit = park_at(414.95f, -2000),
                   .emitter = park_at(2000, -2000),
                   .icon_back = shower_page,
                   .sound = "cool.mp3",
                   .star_burst = true},
          .release = {.icon_back = shower_page,
                      .in_hand = park_at(414.95f, -2000),
                      .hit = park_at(414.95f, -2000),
                      .emitter = park_at(414.95f, -2000),
                      .check = {Condition{foam, Property::Scale, 0}},
                      .sound = "cool.mp3"}},
      // 4. The towel's own box dries the drops.
      salon::spa::towel_step<Hair>(towel_icon, towel_in_hand, drops),
      // 5. The dryer: six seconds from its first move (tool_7_complitions). Its hum joins
      //    whatever else plays and sounds while it moves: its pick-up arms it, its release
      //    stops it and arms it again for the next drag, as the release keeps the dryer in
      //    hand.
      Step{.tool = "hair dryer",
           .icon = dryer_icon,
           .arms_loop = true,
           .in_hand = dryer_in_hand,
           .emitter = dryer_fx,
           .emitter_pickup = salon::kStays,
           .emitter_move = by(-100, 20),
           .loop = {.file = "steam_playing.mp3", .stops_others = false},
           .every_move = &Hair::tool_7_complitions,
           .every_move_delay = 6,
           .aim = {Condition{{hair_dust}, Property::Visible, 0}},  // the hair, its dust washed
           .done = {.in_hand = park_at(190.95f, -2000),
                    .emitter = park_at(170.95f, -2000),
                    .icon_back = Spot{{1920, 230.50f}},
                    .sound = "ohwow.mp3",
                    .locks_input = false,
                    .opens_overlay = true},
           .release = {.icon_back = Spot{{1920, 230.50f}},
                       .in_hand = park_at(190.95f, -2000),
                       .emitter = park_at(170.95f, -2000),
                       .keeps_tool = true,
                       .rearms_loop = true}},
  };
}

void Hair_Spa_Screen_Playarea::pour_shampoo() {
  if (!salon::meets(shampoo_hit, shampoo_target)) return;
  // The pour ends this drag's effect: the rest of the drag does nothing more.
  tool_using = salon::kNoTool;
  shampoo_in_hand->set_position(salon::Spot{{300, 920}}.in(x_scale, y_scale));
  shampoo_in_hand->run_action(engine::rotate_to(0.5, 60));
  if (shampoo_on_hand->scale_x() < 1) {
    director().log().print("intersects....");
    shampoo_on_hand->run_action(engine::scale_to(0.5, 1.0f));
  }
  // Counted only here, on a move that reaches the target: the second drag's first such move
  // completes once the blob has grown.
  if (shampoo_on_hand->scale_x() == 1 && shampoo_on_hand->scale_y() == 1) complete_step();
}

void Hair_Spa_Screen_Playarea::tool_7_complitions(float) {
  // The dryer's end: the completion without a lock or a star burst, then the overlay opens.
  complete_step();
}
