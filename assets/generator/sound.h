// The game's sounds: spoken praise (espeak-ng), two tunes (FluidSynth), and effects and tool
// loops synthesised here. ".mp3" names get MP3 files (LAME), ".wav" names WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace salon_art {

constexpr int kSampleRate = 22050;

// Builds the file bytes of a kSound or kMusic entry. False with a message when the recipe is
// unknown or a sound tool (sound font, speech data, encoder) is missing.
bool synthesise(const Entry& entry, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace salon_art
