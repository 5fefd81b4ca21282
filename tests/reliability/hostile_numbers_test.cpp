// Particle definitions with numbers at the edge of what a float holds: what fuzzing and the
// sanitizers found. A number past any sane magnitude (it would turn infinite as a float, and
// the particles' points with it) is a clear refusal naming its key; a GL blend factor past an
// int blends as usual instead of overflowing the conversion.
#include <gtest/gtest.h>

#include <string>

#include "engine/particles/particle_system.h"

namespace {

// The first of two equal keys counts: `extra` comes first.
std::string definition(const std::string& extra) {
  return "<plist version=\"1.0\"><dict>" + extra +
         "<key>emitterType</key><integer>0</integer>"
         "<key>maxParticles</key><integer>50</integer>"
         "<key>duration</key><real>-1</real>"
         "<key>particleLifespan</key><real>1e30</real>"
         "<key>speed</key><real>1e30</real>"
         "<key>startParticleSize</key><real>10</real>"
         "</dict></plist>";
}

struct NumberCase {
  const char* name;
  std::string extra;
  bool accepted;
  std::string error;  // when refused
};

class HostileNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HostileNumberTest, ReadsOrRefusesClearly) {
  const NumberCase& c = GetParam();
  engine::ParticleDefinition def;
  std::string error;
  EXPECT_EQ(engine::parse_particle_definition(definition(c.extra), &def, &error), c.accepted)
      << error;
  if (c.accepted)
    EXPECT_EQ(def.blend, engine::BlendMode::Alpha);
  else
    EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HostileNumberTest,
    ::testing::Values(NumberCase{"blend_factor_past_int",
                                 "<key>blendFuncSource</key><real>1e30</real>"
                                 "<key>blendFuncDestination</key><real>-3e9</real>",
                                 true, ""},
                      NumberCase{"gravity_past_float", "<key>gravityx</key><real>1e300</real>",
                                 false, "key \"gravityx\" is out of range"},
                      NumberCase{"colour_past_float_as_text",
                                 "<key>startColorRed</key><string>-4e38</string>", false,
                                 "key \"startColorRed\" is out of range"},
                      NumberCase{"max_particles_past_float",
                                 "<key>maxParticles</key><real>1e39</real>", false,
                                 "key \"maxParticles\" is out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
