// Small helpers every screen of the game shares: the sound effect call, the touch log line
// and the box tests.
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"

namespace salon {

// Sound effects play once, never looping, at pitch 1, pan 0 and gain 1.
inline void play_sound(engine::Director& director, const char* file) {
  director.audio().play_effect(file, false, 1.0f, 0.0f, 1.0f);
}

// Every screen's touch-up writes where the finger left the glass.
inline void log_touch(engine::Director& director, const engine::Touch& touch) {
  engine::Vec2 p = touch.get_location();
  director.log().print("x= %f  y = %f", p.x, p.y);
}

// The screen layer a node belongs to: its topmost ancestor below the scene (the node itself
// when it is that layer, or when it is in no scene).
inline const engine::Node* screen_layer_of(const engine::Node* node) {
  const engine::Node* n = node;
  while (n->parent() && n->parent()->parent())
    n = n->parent();
  return n;
}

// A node's box in its screen layer's space, taken through every container in between, so a
// target inside a moved or scaled container (a tool panel, a popup) is tested where it is
// drawn on the layer. The layer's own transform is left out: while a whole screen zooms in,
// its buttons are still tested where they stand once the zoom is over.
inline engine::Rect layer_box(const engine::Node* node) {
  const engine::Node* layer = screen_layer_of(node);
  return node == layer ? node->bounding_box() : node->bounding_box_in(layer);
}

// A touch hits a sprite when the sprite's layer-space box contains the touch point in world
// points (the two are one space for an unscaled layer at the origin, as every screen's is
// once it stands still).
inline bool hits(const engine::Node* node, engine::Vec2 world) {
  return node && layer_box(node).contains(world);
}

// Two sprites meet when their layer-space boxes intersect, edges included, wherever their
// parents are.
inline bool meets(const engine::Node* a, const engine::Node* b) {
  return a && b && layer_box(a).intersects(layer_box(b));
}

}  // namespace salon
