// Small helpers every screen of the game shares: the sound effect call, the touch log line,
// the box test and the scene factory.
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

// A touch hits a sprite when the sprite's box contains the touch in world points. The box is
// taken in the sprite's parent space on purpose: the screens compare it with the world point
// directly, also while their layer zooms.
inline bool hits(const engine::Node* node, engine::Vec2 world) {
  return node && node->bounding_box().contains(world);
}

// Wraps a new screen layer in a scene named after the screen's class, so that the scene
// record of a run names the screen.
template <class Screen>
std::unique_ptr<engine::Scene> make_scene(engine::Director& director, const char* class_name) {
  auto scene = engine::Scene::create(director);
  scene->set_name(class_name);
  if (auto layer = Screen::create(director)) scene->add_child(std::move(layer));
  return scene;
}

}  // namespace salon
