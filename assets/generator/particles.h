// Particle definitions: Apple XML property lists with the usual particle-designer keys
// (the key list is in docs/assets.md).
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

namespace salon_art {

// Every key that each definition carries, in the order written.
const std::vector<std::string>& particle_keys();

// Builds the plist text of a kParticles entry; false with a message for an unknown preset.
bool particle_plist(const Entry& entry, std::string& xml, std::string& error);

}  // namespace salon_art
