// Rows more than one spa is built from, each written once: runs of 1-based sprite arrays, the
// character's head that the face and hair spas share, the bottom panel of all three, and the
// wash icons and the shampoo, scrub and towel steps that the hair and nail spas share.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "screens/layout.h"
#include "screens/spa/tool_steps.h"

namespace salon::spa {

// Sprites first..last of an array indexed from 1.
template <size_t N>
std::vector<engine::Sprite*> run_of(const std::array<engine::Sprite*, N>& a, int first, int last) {
  return {a.begin() + first, a.begin() + last + 1};
}

// The first page of the hair and nail spas' tool panel: the shampoo bottle, the scrub, and
// the shower and towel on the second page.
struct WashIcons {
  engine::Sprite** shampoo;
  engine::Sprite** scrub;
  engine::Sprite** shower;
  engine::Sprite** towel;
};
std::vector<LayoutRow> wash_icon_rows(const WashIcons& icons);

// The character's head as the face and hair spas draw it, back to front: the salon behind,
// the eyes, the character, what lies over the head (the face spa's towel, the hair spa's hair)
// and the lips above it.
struct HeadFields {
  engine::Sprite** background;
  engine::Sprite** eye_white;
  engine::Sprite** eye_ball;
  engine::Sprite** character;
  engine::Sprite** lips;
};
std::vector<LayoutRow> head_rows(const HeadFields& head, const LayoutRow& over_head);

// The bottom panel behind the tool strip: its lower half anchored at its bottom edge at
// `low_y`, its upper half centred above it.
std::vector<LayoutRow> bottom_panel_rows(engine::Sprite** low, engine::Sprite** high, float low_y);

// The shampoo bottle: where its marker pours is its screen's `pour` hook, which completes the
// step itself; the bottle's hand is cleared (501) when it is done. The hint leads to the
// blobs, and a release sounds once they are full.
template <class D>
ToolStep<D> shampoo_step(engine::Sprite* icon, engine::Sprite* in_hand, engine::Sprite* hit,
                         std::vector<engine::Sprite*> blobs, void (D::*pour)()) {
  const Spot icon_spot{{158.38f, 230}};
  return ToolStep<D>{.tool = "shampoo bottle",
                     .icon = icon,
                     .in_hand = in_hand,
                     .hit = hit,
                     .hit_pickup = by(100, 50),
                     .hit_move = by(100, 50),
                     .effects = {Effect<D>{.kind = EffectKind::Custom, .run = pour}},
                     .aim = {Condition{blobs, Property::Scale, 1}},
                     .done = {.in_hand = park_at(154.38f, -2000),
                              .hit = park_at(154.38f, -2000),
                              .icon_back = icon_spot,
                              .sound = "ohwow.mp3",
                              .tool_using = 501,
                              .star_burst = true},
                     .release = {.icon_back = icon_spot,
                                 .in_hand = park_at(154.38f, -2000),
                                 .hit = from_in_hand(100, 50),
                                 .check = {Condition{blobs, Property::Scale, 1}},
                                 .sound = "ohwow.mp3"}};
}

// The scrub: its marker shrinks the shampoo blobs, its own box grows the foam; done (with a
// page advance) once every patch is full. Its release puts the marker onto the bottle.
template <class D>
ToolStep<D> scrub_step(engine::Sprite* icon, engine::Sprite* in_hand, engine::Sprite* hit,
                       std::vector<engine::Sprite*> blobs, std::vector<engine::Sprite*> foam,
                       const engine::Sprite* bottle) {
  using K = EffectKind;
  const Spot icon_spot{{550, 200}};
  return ToolStep<D>{
      .tool = "scrub",
      .icon = icon,
      .in_hand = in_hand,
      .hit = hit,
      .hit_pickup = kOnIt,
      .hit_move = kOnIt,
      .effects = {Effect<D>{.kind = K::Shrink, .targets = std::move(blobs), .seconds = 1},
                  Effect<D>{.kind = K::Grow, .targets = foam, .seconds = 1, .own_box = true}},
      .goal = {Condition{foam, Property::Scale, 1}},
      .done = {.in_hand = park_at(154.38f, -2000),
               .hit = park_at(154.38f, -2000),
               .icon_back = icon_spot,
               .sound = "ohwow.mp3",
               .star_burst = true,
               .page_advance = true},
      .release = {.icon_back = icon_spot,
                  .in_hand = park_at(154.38f, -2000),
                  .hit = onto(bottle),
                  .check = {Condition{foam, Property::Scale, 1}},
                  .sound = "ohwow.mp3"}};
}

// The towel: its own box dries the drops; done (with a page advance) once all are gone. Its
// rubbing loop sounds while it is held, as the shower's does: its pick-up re-arms the loop
// and its release stops it (a release that left it on would rub on with nothing in hand).
template <class D>
ToolStep<D> towel_step(engine::Sprite* icon, engine::Sprite* in_hand,
                       std::vector<engine::Sprite*> drops) {
  const Spot page_spot{{768, 200}, {550.54f, 0}};
  return ToolStep<D>{
      .tool = "towel",
      .icon = icon,
      .arms_loop = true,
      .in_hand = in_hand,
      .loop = {.file = "towel_playing.mp3"},
      .effects = {Effect<D>{.kind = EffectKind::Shrink, .targets = drops, .seconds = 0.5f}},
      .goal = {Condition{drops, Property::Scale, 0}},
      .done = {.in_hand = park_at(414.95f, -2000),
               .icon_back = page_spot,
               .sound = "cool.mp3",
               .star_burst = true,
               .page_advance = true},
      .release = {.stops_effects = true,
                  .icon_back = page_spot,
                  .in_hand = park_at(414.95f, -2000),
                  .check = {Condition{drops, Property::Scale, 0}},
                  .sound = "cool.mp3"}};
}

}  // namespace salon::spa
