#include "engine/core/random.h"

#include <cstdlib>

namespace engine {

uint32_t Random::next() {
  if (seeded_) return static_cast<uint32_t>((*seeded_)());
  return arc4random();
}

}  // namespace engine
