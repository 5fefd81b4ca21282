// Where the game can go. A screen that moves the player on names the destination by its id
// and the route table (routes.cpp) makes it, so no screen includes another to leave for it and
// a new screen is reachable by adding one row.
#pragma once

#include <memory>

#include "engine/engine.h"

namespace salon {

enum class ScreenId {
  loading,     // Loading_Screen: the splash
  main_menu,   // HelloWorld
  hub,         // level_screen
  face_spa,    // spa_screen_playarea
  hair_spa,    // Hair_Spa_Screen_Playarea
  nail_spa,    // Nail_Spa_Playarea
  makeup,      // Makeup_screen_playarea
  dress_up,    // Dressup_playarea
  photo_view,  // photo_view_playarea
  count        // not a screen: how many there are
};

// A new scene holding the screen (named after the screen's class, as every scene is).
std::unique_ptr<engine::Scene> make_scene(engine::Director& director, ScreenId id);

// The screen's class name, as its scene is named.
const char* screen_class_name(ScreenId id);

// Replaces the running scene with a new one of that screen.
void go_to(engine::Director& director, ScreenId id);

}  // namespace salon
