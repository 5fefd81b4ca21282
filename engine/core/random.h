// The game's random source: the C library's arc4random, or a seeded generator when a run
// must be repeatable (the headless runner's --seed).
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
 public:
  Random() = default;
  explicit Random(uint32_t seed) : seeded_(std::mt19937(seed)) {}
  void seed(uint32_t s) { seeded_ = std::mt19937(s); }
  uint32_t next();

 private:
  std::optional<std::mt19937> seeded_;
};

}  // namespace engine
