// Saving a picture: one director call draws a tree into a picture of the design size and
// writes it into the writable directory; only a real success is reported as saved.
#include <gtest/gtest.h>

#include "test_world.h"

namespace engine {
namespace {

using testing::World;

struct SaveWorld : ::testing::Test {
  World w;
  Layer* layer = w.run_layer();
};

TEST_F(SaveWorld, CaptureIsDesignSizedAndASaveIsRecordedByName) {
  layer->add_child(Sprite::create(*w.director, "40x20.png"));
  auto picture = w.director->capture(*layer);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->texture()->size(), (Size{768, 1024}));
  ASSERT_TRUE(w.director->save_picture(*picture, "Image_Save.png"));
  EXPECT_EQ(w.events.saves, (std::vector<std::string>{"Image_Save.png"}));
  // No writable directory was given: the picture goes to the plain name.
  EXPECT_EQ(w.device.saved_paths, (std::vector<std::string>{"Image_Save.png"}));
}

TEST_F(SaveWorld, AFailedSaveIsAWarningAndNeverASuccess) {
  auto picture = w.director->capture(*layer);
  ASSERT_TRUE(picture);
  struct Case {
    const char* what;
    std::string name;
    bool device_fails;
  };
  const Case cases[] = {
      {"the device cannot write", "Image_Save.png", true},
      {"a path, not a name", "../Image_Save.png", false},
      {"a folder inside the name", "shots/Image_Save.png", false},
      {"no name", "", false},
  };
  for (const Case& c : cases) {
    w.device.fail_saves = c.device_fails;
    w.events.lines.clear();
    EXPECT_FALSE(w.director->save_picture(*picture, c.name)) << c.what;
    ASSERT_EQ(w.events.lines.size(), 1u) << c.what;
    EXPECT_EQ(w.events.lines[0].rfind("warning: ", 0), 0u) << c.what << ": " << w.events.lines[0];
  }
  EXPECT_TRUE(w.events.saves.empty());
  EXPECT_TRUE(w.device.saved_paths.empty());
}

}  // namespace
}  // namespace engine
