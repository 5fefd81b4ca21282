// Image recipes: each manifest "look" names one drawing routine here.
#pragma once

#include <string>

#include "canvas.h"
#include "manifest.h"
#include "text.h"

namespace salon_art {

struct ArtOptions {
  // The debugging look: every picture carries its label, items their numbers, full-screen art
  // its screen's name. Off in the game's art, where only the titles and the language buttons
  // carry words.
  bool labels = false;
};

// Draws the image of `entry` (a kImage entry) into `canvas`, already sized from the manifest.
// False with a message when the recipe or its variant is unknown.
bool draw_image(const Entry& entry, Canvas& canvas, TextRenderer& text, std::string& error,
                const ArtOptions& options = {});

}  // namespace salon_art
