// The two background tunes: composed here from a seed (a melody over a chord progression, a
// bass line and a light rhythm), played by FluidSynth with a General MIDI sound font.
#pragma once

#include <string>

#include "pcm.h"

namespace salon_art {

// Renders the tune `variant` ("castle" or "menu") as one seamless loop of at least
// `min_seconds`, at `rate` Hz. False with a message when the variant is unknown or the sound
// font cannot be read.
bool render_music(const std::string& variant, double min_seconds, int rate,
                  const std::string& sound_font, Pcm& out, std::string& error);

}  // namespace salon_art
