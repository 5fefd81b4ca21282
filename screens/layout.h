// Screen layouts as tables. A row makes one sprite (from an image) or one particle emitter
// (from a ".plist" file), places it at the design point times the screen's x_scale and
// y_scale (plus an unscaled offset, for positions written as "768 x_scale + 154"), scales it
// by x_scale and y_scale times its extra factor, gives it its opacity, visibility, rotation
// and anchor, adds it to the parent at its z-order and stores it in the row's field. Rows
// are built in table order, so a later row draws above an earlier one of the same z-order.
//
// Arrays made in a loop are rows with parked_first set: such an element is first placed at
// the unscaled point (2000, 2000), scaled and added, and only then moved to its spot.
//
// An emitter whose definition cannot be read is replaced by one that emits nothing (with the
// one warning the engine writes), so a screen's fields are never null.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/particles/particle_system.h"

namespace salon {

// Where a row's node goes: a sprite field or an emitter field of the screen.
class LayoutSlot {
 public:
  LayoutSlot() = default;
  LayoutSlot(engine::Sprite** sprite) : sprite_(sprite) {}  // NOLINT: implicit on purpose
  LayoutSlot(engine::ParticleSystem** emitter) : emitter_(emitter) {}  // NOLINT
  engine::Sprite** sprite() const { return sprite_; }
  engine::ParticleSystem** emitter() const { return emitter_; }

 private:
  engine::Sprite** sprite_ = nullptr;
  engine::ParticleSystem** emitter_ = nullptr;
};

struct LayoutRow {
  LayoutSlot field;
  const char* file;          // an image, or a ".plist" particle definition
  engine::Vec2 at;           // design point, times x_scale and y_scale
  engine::Vec2 scale{1, 1};  // extra factor, times x_scale and y_scale
  int z = 0;
  int opacity = 255;  // 0..255
  bool visible = true;
  float rotation = 0;                    // degrees, clockwise
  std::optional<engine::Vec2> anchor{};  // none: the node's own default (a sprite's centre)
  bool parked_first = false;             // made in a loop: first at (2000, 2000), then to its spot
  engine::Vec2 offset{};                 // unscaled points added to the scaled position
};

// Rows for an array made in a loop: first[i] goes to spots[i], for every spot, all made from
// one file in one style (the style's field, file, position and parked_first are ignored).
// For an array indexed 1 up, pass &array[1].
std::vector<LayoutRow> array_rows(engine::Sprite** first, std::span<const engine::Vec2> spots,
                                  const char* file, LayoutRow style);

// Builds the rows in order under `parent`.
void build_layout(engine::Node& parent, std::span<const LayoutRow> rows, float x_scale,
                  float y_scale);

}  // namespace salon
