#include "screens/spa/Hair_Spa_Screen_Playarea.h"

#include <vector>

#include "screens/layout.h"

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
  begin_init();
  using R = salon::LayoutRow;
  // The creation order is the drawing order among equal z-orders.
  std::vector<R> layout = {
      {.field = &background, .file = "spa_I Pad Size.png", .at = {384, 512}},
      {.field = &eye_white, .file = "Eye-White-Part.png", .at = {383.00f, 642.79f}},
      {.field = &eye_ball, .file = "Eye-Ball.png", .at = {382.00f, 634.80f}},
      {.field = &character, .file = "spa_character.png", .at = {385, 483}},
      {.field = &hair_base, .file = "hair_view_Hair 1_Use.png", .at = {396.98f, 466.08f}},
      {.field = &lips_base, .file = "Lips 1_Use.png", .at = {386.00f, 479.05f}},
      {.field = &hair_dust, .file = "Hair-Dust.png", .at = {382.00f, 597.86f}},
      {.field = &bottom_panel_low,
       .file = "Bottom-Penall.png",
       .at = {384, 0},
       .anchor = Vec2{0.5f, 0}},
      {.field = &bottom_panel_high, .file = "Bottom-Penall.png", .at = {384, 140.64f}},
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
  };
  auto append = [&layout](std::vector<R> rows) {
    layout.insert(layout.end(), rows.begin(), rows.end());
  };
  append(salon::array_rows(&soap_mask[1], kFoamSpots, "Foam.png", {.scale = {0, 0}}));
  append({
      {.field = &scrub_hit, .file = kMarker, .at = {-430, 150}, .visible = false},
      {.field = &scrub_in_hand, .file = "Scrub.png", .at = {550, -1000}, .z = 500},
      {.field = &towel_in_hand, .file = "Towel-Use.png", .at = {550, -1000}, .z = 500},
      {.field = &dryer_in_hand, .file = "Dryer-Use.png", .at = {550, -1000}, .z = 500},
      {.field = &dryer_fx, .file = "Drayer.plist", .at = {550, -1000}, .z = 501},
  });
  append(salon::array_rows(&water_drops[1], kDropSpots, "Water_Drop.png", {.scale = {0, 0}}));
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
  return true;
}
