// A broken or missing file is one warning for the whole run, however often the game asks for
// it: a particle burst on every tap, a picture on every visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/particles/particle_system.h"
#include "tests/engine/test_world.h"

namespace engine {
namespace {

int lines_naming(const std::vector<std::string>& lines, const std::string& name) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find("\"" + name + "\"") != std::string::npos;
  }));
}

TEST(WarnOnce, AMissingParticleDefinitionAndAMissingPictureWarnOnceEach) {
  testing::World w;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ParticleSystem::create(*w.director, "no_such_burst.plist"), nullptr);
    auto sprite = Sprite::create(*w.director, "no_such_picture.png");
    EXPECT_EQ(sprite->content_size().width, 0);
  }
  EXPECT_EQ(lines_naming(w.events.lines, "no_such_burst.plist"), 1);
  EXPECT_EQ(lines_naming(w.events.lines, "no_such_picture.png"), 1);
}

}  // namespace
}  // namespace engine
