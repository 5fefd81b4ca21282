#include "engine/core/random.h"

#include <cstdlib>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace engine {

uint32_t Random::next() {
  if (seeded_) return static_cast<uint32_t>((*seeded_)());
#ifdef __EMSCRIPTEN__
  // The web's C library has no arc4random; the browser's crypto source stands in for it.
  uint32_t value = 0;
  if (getentropy(&value, sizeof value) == 0) return value;
  return static_cast<uint32_t>(std::random_device{}());
#else
  return arc4random();
#endif
}

}  // namespace engine
