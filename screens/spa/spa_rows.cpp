/*
 * Builds layout rows for sprites that several spas place alike. The functions only copy the
 * caller's field addresses into rows; the sprites come into being when the caller hands the rows
 * to build_layout.
 */
#include "screens/spa/spa_rows.h"

namespace salon::spa {

std::vector<LayoutRow> wash_icon_rows(const WashIcons& icons) {
  return {
      {.field = icons.shampoo, .file = "Shampoo-Bottle.png", .at = {158.38f, 230}},
      {.field = icons.scrub, .file = "Scrub.png", .at = {550, 200}},
      {.field = icons.shower, .file = "Shower.png", .at = {768, 230.50f}, .offset = {175, 0}},
      {.field = icons.towel, .file = "Towel-Penal.png", .at = {768, 200}, .offset = {550.54f, 0}},
  };
}

// The caller's row goes in before the lips, so they are drawn above it.
std::vector<LayoutRow> head_rows(const HeadFields& head, const LayoutRow& over_head) {
  return {
      {.field = head.background, .file = "spa_I Pad Size.png", .at = {384, 512}},
      {.field = head.eye_white, .file = "Eye-White-Part.png", .at = {383.00f, 642.79f}},
      {.field = head.eye_ball, .file = "Eye-Ball.png", .at = {382.00f, 634.80f}},
      {.field = head.character, .file = "spa_character.png", .at = {385, 483}},
      over_head,
      {.field = head.lips, .file = "Lips 1_Use.png", .at = {386.00f, 479.05f}},
  };
}

// Only the lower half follows low_y; the upper one is fixed at y 140.64.
std::vector<LayoutRow> bottom_panel_rows(engine::Sprite** low, engine::Sprite** high, float low_y) {
  return {
      {.field = low,
       .file = "Bottom-Penall.png",
       .at = {384, low_y},
       .anchor = engine::Vec2{0.5f, 0}},
      {.field = high, .file = "Bottom-Penall.png", .at = {384, 140.64f}},
  };
}

}  // namespace salon::spa
