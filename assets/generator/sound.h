// Synthesised placeholder sounds: 16-bit mono PCM WAV data (also written under ".mp3" names;
// the game's audio back end detects the format by content).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace salon_art {

constexpr int kSampleRate = 22050;

// Builds the WAV file bytes of a kSound or kMusic entry. False with a message when the
// recipe is unknown.
bool synthesise(const Entry& entry, std::vector<uint8_t>& wav, std::string& error);

}  // namespace salon_art
