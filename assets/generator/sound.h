// The game's sounds: spoken praise (espeak-ng), two tunes (FluidSynth), and effects and tool
// loops synthesised here. ".mp3" names get MP3 files (LAME), ".wav" names WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace salon_art {

// Effects are made at the rate the game opens its mixer with, so that SDL converts them without
// resampling (its resampler drops the last few milliseconds of a sound, which a loop would
// miss at its seam). The tunes stream, and are resampled on the fly: half the rate will do.
constexpr int kSampleRate = 44100;
constexpr int kMusicRate = 22050;

// Builds the file bytes of a kSound or kMusic entry. False with a message when the recipe is
// unknown or a sound tool (sound font, speech data, encoder) is missing.
bool synthesise(const Entry& entry, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace salon_art
