#include "screens/spa/Nail_Spa_Playarea.h"

#include <vector>

#include "screens/layout.h"

namespace {

using engine::Vec2;

// One spot a finger: the uncut nail, the clipped nail and the nail's dust share it.
constexpr Vec2 kNailSpots[10] = {
    {347.06f, 817.50f}, {231.25f, 853.44f}, {132.41f, 829.48f}, {63.53f, 746.61f},
    {424.93f, 622.82f}, {422.94f, 817.50f}, {538.75f, 855.44f}, {637.58f, 829.48f},
    {706.47f, 748.61f}, {342.07f, 624.81f},
};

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
constexpr const char* kNailDustFiles[10] = {
    "left_Finger-1-dust.png",  "left_finger-2-dust.png",  "left_finger-3-dust.png",
    "left_finger-4-dust.png",  "left_finger-5-dust.png",  "right_Finger-1-dust.png",
    "right_Finger-2-dust.png", "right_finger-3-dust.png", "right_finger-4-dust.png",
    "right_thumb-dust.png",
};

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

constexpr Vec2 kDropSpots[25] = {
    {81.50f, 676.73f},  {179.34f, 561.92f}, {271.18f, 538.96f}, {150.38f, 507.01f},
    {276.18f, 402.18f}, {154.38f, 395.19f}, {216.28f, 389.20f}, {218.27f, 691.70f},
    {305.13f, 669.74f}, {233.25f, 573.90f}, {316.11f, 480.05f}, {215.28f, 497.02f},
    {489.83f, 578.89f}, {550.73f, 563.91f}, {466.86f, 669.74f}, {546.73f, 694.70f},
    {620.61f, 726.65f}, {668.53f, 602.85f}, {639.58f, 522.98f}, {437.91f, 496.03f},
    {506.80f, 506.01f}, {588.66f, 475.06f}, {500.81f, 427.14f}, {528.76f, 357.25f},
    {601.64f, 393.20f},
};

constexpr const char* kMarker = "1471709227_Star Red.png";

using R = salon::LayoutRow;

// Rows for nails first..last (1-based), each from its own picture at its finger's spot.
void add_nail_rows(std::vector<R>& rows, engine::Sprite** field, const char* const* files,
                   int first, int last) {
  for (int i = first; i <= last; ++i)
    rows.push_back({.field = &field[i], .file = files[i - 1], .at = kNailSpots[i - 1], .z = 500});
}

}  // namespace

bool Nail_Spa_Playarea::init() {
  begin_init();
  std::vector<R> layout = {
      {.field = &background, .file = "nai_view_I-Pad-Size.png", .at = {384, 512}},
      {.field = &hands, .file = "Hand-Joint.png", .at = {385, 483}},
      {.field = &left_hand_dust, .file = "Left-Hand-dust.png", .at = {217.28f, 520.98f}},
      {.field = &right_hand_dust, .file = "RIght-Hand-Dust.png", .at = {544.74f, 503.01f}},
  };
  // Each uncut nail lies over its clipped one, and the dust over both.
  add_nail_rows(layout, cut_nails.data(), kCutNailFiles, 1, 5);
  add_nail_rows(layout, nails.data(), kNailFiles, 1, 5);
  add_nail_rows(layout, cut_nails.data(), kCutNailFiles, 6, 10);
  add_nail_rows(layout, nails.data(), kNailFiles, 6, 10);
  add_nail_rows(layout, nail_dusts.data(), kNailDustFiles, 1, 10);
  auto append = [&layout](std::vector<R> rows) {
    layout.insert(layout.end(), rows.begin(), rows.end());
  };
  append({
      {.field = &bottom_panel_low,
       .file = "Bottom-Penall.png",
       .at = {384, 0},
       .anchor = Vec2{0.5f, 0}},
      {.field = &bottom_panel_high, .file = "Bottom-Penall.png", .at = {384, 140.64f}},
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
  append(salon::array_rows(&soap_mask[1], kFoamSpots, "Foam.png", {.scale = {0, 0}, .z = 500}));
  append({
      {.field = &scrub_hit, .file = kMarker, .at = {-430, 150}, .z = 500, .visible = false},
      {.field = &scrub_in_hand, .file = "Scrub.png", .at = {550, -1000}, .z = 500},
      {.field = &towel_in_hand, .file = "Towel-Use.png", .at = {550, -1000}, .z = 501},
  });
  append(salon::array_rows(&water_drops[1], kDropSpots, "Water_Drop.png",
                           {.scale = {0, 0}, .z = 500}));
  const R hidden_marker{.scale = {0.8f, 0.8f}, .z = 500, .visible = false};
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
  salon::build_layout(*this, layout, x_scale, y_scale);
  return true;
}
