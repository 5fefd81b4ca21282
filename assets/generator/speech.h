// Spoken praise ("Oh wow!", "Cool!"...): Debian's espeak-ng speaking in a bright, raised voice.
#pragma once

#include <string>

#include "pcm.h"

namespace salon_art {

// Speaks `text` (UTF-8) into `out` at espeak-ng's own rate (22 050 Hz), untrimmed. False with
// a message when espeak-ng or its voice data is missing.
bool speak(const std::string& text, Pcm& out, std::string& error);

}  // namespace salon_art
