// Image recipes: each manifest "look" names one drawing routine here.
#pragma once

#include <string>

#include "canvas.h"
#include "manifest.h"
#include "text.h"

namespace salon_art {

// Draws the image of `entry` (a kImage entry) into `canvas`, already sized from the manifest.
// False with a message when the recipe or its variant is unknown.
bool draw_image(const Entry& entry, Canvas& canvas, TextRenderer& text, std::string& error);

}  // namespace salon_art
