// Render targets: a tree drawn into an off-screen picture, stored bottom row first (shown
// upright by a vertically flipped sprite), saved as an upright RGBA PNG by temp + rename.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/file_io.h"
#include "tests/render/render_world.h"

namespace engine::testing {
namespace {

class RenderTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Top half red, bottom half blue: upside down is easy to see.
    w.write_image("halves.png", 768, 1024, [](int, int y) { return y < 512 ? kRed : kBlue; });
    scene = w.run_scene();
    picture = scene->add_child(Sprite::create(*w.director, "halves.png"));
    picture->set_position(384, 512);
  }
  std::unique_ptr<RenderTarget> capture(Node& root, Color4B clear = {0, 0, 0, 0}) {
    auto target = w.device->create_render_target(768, 1024);
    EXPECT_NE(target, nullptr);
    w.director->render_to_target(*target, root, clear);
    return target;
  }
  // Shows the target's picture full screen on its own (the rest hidden).
  Sprite* show(RenderTarget& target, bool flipped) {
    picture->set_visible(false);
    auto s = Sprite::create_with_texture(*w.director, target.texture());
    s->set_position(384, 512);
    s->set_flipped_y(flipped);
    return scene->add_child(std::move(s));
  }
  Rgba read_png_pixel(SDL_Surface* png, int x, int y) {
    Uint32 v = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(png->pixels) + y * png->pitch)[x];
    Rgba c;
    SDL_GetRGBA(v, png->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

  RenderWorld w;
  Scene* scene = nullptr;
  Sprite* picture = nullptr;
};

TEST_F(RenderTargetTest, FlippedSpriteShowsTheCaptureUprightAndUnflippedUpsideDown) {
  auto target = capture(*scene);
  Sprite* shown = show(*target, /*flipped=*/true);
  w.draw();
  EXPECT_EQ(w.at_world(384, 900), kRed);
  EXPECT_EQ(w.at_world(384, 100), kBlue);

  shown->set_flipped_y(false);
  w.draw();
  EXPECT_EQ(w.at_world(384, 900), kBlue);
  EXPECT_EQ(w.at_world(384, 100), kRed);
}

TEST_F(RenderTargetTest, CaptureTakesTheTreeAsDrawnAndLeavesTheFrameAlone) {
  auto marker = Sprite::create(*w.director, "halves.png");
  marker->set_scale(0.1f);
  marker->set_position(100, 900);
  marker->set_rotation(180);  // blue on top now
  scene->add_child(std::move(marker));
  auto target = capture(*scene);
  // The frame after a capture is drawn as before.
  w.draw();
  EXPECT_EQ(w.at_world(384, 900), kRed);
  show(*target, true);
  w.draw();
  EXPECT_EQ(w.at_world(100, 900 + 20), kBlue);
  EXPECT_EQ(w.at_world(100, 900 - 20), kRed);
  EXPECT_EQ(w.at_world(384, 900), kRed);
}

TEST_F(RenderTargetTest, SavedPngIsUprightRgbaAndReadsBackEqual) {
  // A half-transparent corner, so the file must carry straight alpha.
  auto glass = ColorLayer::create(*w.director, {255, 255, 255, 128});
  glass->set_content_size({100, 100});
  glass->set_position(0, 924);
  picture->set_visible(false);
  scene->add_child(std::move(glass));
  auto bottom = Sprite::create(*w.director, "halves.png");
  bottom->set_scale(1, 0.5f);
  bottom->set_position(384, 256);  // the lower half of the screen, red over blue
  scene->add_child(std::move(bottom));
  auto target = capture(*scene);

  std::string path = w.dir + "/Image_Save.png";
  std::ofstream(path) << "an older picture";
  std::string error;
  ASSERT_TRUE(target->save_png(path, &error)) << error;
  for (const auto& e : std::filesystem::directory_iterator(w.dir))
    EXPECT_FALSE(engine::is_temporary_for(e.path().filename().string(), "Image_Save.png"))
        << "left behind: " << e.path();

  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 768);
  EXPECT_EQ(png->h, 1024);
  EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(png->format->format));
  // Rows of the file are top first: the glass is in the top-left corner.
  EXPECT_TRUE(near(read_png_pixel(png, 50, 50), {255, 255, 255, 128}, 2))
      << read_png_pixel(png, 50, 50);
  EXPECT_EQ(read_png_pixel(png, 384, 300), (Rgba{0, 0, 0, 0}));  // nothing drawn there
  EXPECT_EQ(read_png_pixel(png, 384, 600), kRed);
  EXPECT_EQ(read_png_pixel(png, 384, 1000), kBlue);
  SDL_FreeSurface(png);
}

// The bytes of a file, or "" when there is none.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool temporaries_left(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (engine::is_temporary_for(e.path().filename().string(), "Image_Save.png")) return true;
  return false;
}

TEST_F(RenderTargetTest, SpreadWriteGivesTheSameFileAndKeepsTheOldOneUntilItIsWhole) {
  auto marker = Sprite::create(*w.director, "halves.png");
  marker->set_scale(0.3f);
  marker->set_rotation(30);
  marker->set_position(200, 700);
  scene->add_child(std::move(marker));
  auto target = capture(*scene);
  std::string error;
  const std::string at_once = w.dir + "/at_once.png";
  ASSERT_TRUE(target->save_png(at_once, &error)) << error;

  const std::string path = w.dir + "/Image_Save.png";
  std::ofstream(path) << "an older picture";
  std::unique_ptr<PictureWrite> write = target->begin_png_write(path);
  target.reset();  // the write keeps what it needs
  // The old file stays until the rename, which the folder's sync follows.
  const int steps =
      (1024 + kPngRowsPerStep - 1) / kPngRowsPerStep + 1 + kPngSyncSteps + kPngFolderSyncSteps;
  for (int i = 0; i < steps; ++i) {
    EXPECT_FALSE(write->done()) << "step " << i;
    if (i < steps - kPngFolderSyncSteps) {
      EXPECT_TRUE(file_bytes(path) == "an older picture") << "step " << i;
    }
    write->step();
  }
  ASSERT_TRUE(write->done());
  ASSERT_TRUE(write->ok()) << write->error();
  EXPECT_TRUE(file_bytes(path) == file_bytes(at_once)) << "byte for byte the one-shot file";
  EXPECT_FALSE(temporaries_left(w.dir));
}

TEST_F(RenderTargetTest, ASecondPictureBeforeTheFirstIsWrittenWins) {
  auto first = capture(*scene);
  picture->set_rotation(180);  // blue on top: another picture
  auto second = capture(*scene);
  std::string error;
  const std::string expected = w.dir + "/second.png";
  ASSERT_TRUE(second->save_png(expected, &error)) << error;

  w.director->save_picture_soon(*first, "Image_Save.png");
  for (int i = 0; i < 10; ++i)
    w.director->step(1.0 / 60);
  EXPECT_TRUE(w.director->picture_writes_pending());
  w.director->save_picture_soon(*second, "Image_Save.png");
  for (int i = 0; i < 60 && w.director->picture_writes_pending(); ++i) {
    const std::string now = file_bytes(w.dir + "/Image_Save.png");
    EXPECT_TRUE(now.empty() || now == file_bytes(expected)) << "never a torn or older picture";
    w.director->step(1.0 / 60);
  }
  EXPECT_FALSE(w.director->picture_writes_pending());
  EXPECT_EQ(w.lines.saved_files, std::vector<std::string>{"Image_Save.png"})
      << "the dropped picture is never reported";
  EXPECT_TRUE(file_bytes(w.dir + "/Image_Save.png") == file_bytes(expected));
  EXPECT_FALSE(temporaries_left(w.dir));
}

// A target drawn again while the write of its last picture is under way: the write still
// gives the last picture, and the texture shows the new one.
TEST_F(RenderTargetTest, ATargetDrawnAgainKeepsItsLastPictureForTheWriteUnderWay) {
  std::string error;
  const std::string expected = w.dir + "/first.png";
  ASSERT_TRUE(capture(*scene, {0, 0, 0, 255})->save_png(expected, &error)) << error;

  auto target = w.device->create_render_target(768, 1024);
  ASSERT_NE(target, nullptr);
  w.director->render_to_target(*target, *scene, {0, 0, 0, 255});
  const std::string path = w.dir + "/Image_Save.png";
  std::unique_ptr<PictureWrite> write = target->begin_png_write(path);
  write->step();               // a slice of its rows taken and encoded
  picture->set_rotation(180);  // blue on top: another picture, into the same target
  w.director->render_to_target(*target, *scene, {0, 0, 0, 255});
  while (!write->done())
    write->step();
  ASSERT_TRUE(write->ok()) << write->error();
  EXPECT_TRUE(file_bytes(path) == file_bytes(expected)) << "the picture the write was given";

  picture->set_rotation(0);
  show(*target, true);
  w.draw();
  EXPECT_EQ(w.at_world(384, 900), kBlue);
  EXPECT_EQ(w.at_world(384, 100), kRed);
}

TEST_F(RenderTargetTest, HalfTransparentCaptureCompositesWithoutDarkening) {
  picture->set_visible(false);
  auto glass = ColorLayer::create(*w.director, {255, 255, 255, 128});
  Node* g = scene->add_child(std::move(glass));
  auto target = capture(*scene);
  g->set_visible(false);
  scene->add_child(ColorLayer::create(*w.director, {0, 0, 0, 255}), -1);
  show(*target, true);
  w.draw();
  // Half white over black is mid grey; a target left premultiplied would give a quarter.
  EXPECT_TRUE(near(w.at_world(384, 512), {128, 128, 128, 255}, 3)) << w.at_world(384, 512);
}

TEST_F(RenderTargetTest, SaveIntoAMissingFolderFailsAndLeavesNoPart) {
  auto target = capture(*scene);
  std::string path = w.dir + "/no/such/folder/Image_Save.png";
  std::string error;
  EXPECT_FALSE(target->save_png(path, &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  for (const auto& e : std::filesystem::directory_iterator(w.dir))
    EXPECT_FALSE(engine::is_temporary_for(e.path().filename().string(), "Image_Save.png"))
        << "left behind: " << e.path();
}

TEST_F(RenderTargetTest, HeadlessFrameSavesAsAnUprightPng) {
  w.draw();
  std::string path = w.dir + "/shot.png";
  std::string error;
  ASSERT_TRUE(save_frame_png(*w.device, path, &error)) << error;
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 768);
  EXPECT_EQ(png->h, 1024);
  EXPECT_EQ(read_png_pixel(png, 384, 100), kRed);
  EXPECT_EQ(read_png_pixel(png, 384, 900), kBlue);
  SDL_FreeSurface(png);

  NullRenderDevice null_device;
  EXPECT_FALSE(save_frame_png(null_device, path, &error));
  EXPECT_FALSE(error.empty());
}

// Pictures drawn upright (each draw mirrored, the rows read back in reverse) must be the
// pictures drawn bottom row first, pixel for pixel: above all scaled copies that the edge of
// the picture cuts, where SDL samples a clipped scaled copy otherwise than a mirrored one.
struct UprightCase {
  const char* name;
  const char* image;
  Vec2 at;
  Vec2 scale;
  bool flip_x = false, flip_y = false;
  float rotation = 0;
  uint8_t opacity = 255;
  Color3B tint{255, 255, 255};
  BlendMode blend = BlendMode::Alpha;
  bool upright = true;  // has an upright twin, so the picture is drawn upright
};

const UprightCase kUprightCases[] = {
    {"unscaled inside", "noise.png", {300, 500}, {1, 1}},
    {"unscaled over the left edge", "noise.png", {10, 500}, {1, 1}},
    {"unscaled over the top edge", "noise.png", {300, 1020}, {1, 1}},
    {"scaled up inside", "noise.png", {300, 500}, {2.37f, 1.61f}},
    {"scaled up over the left edge", "noise.png", {20, 500}, {2.37f, 1.61f}},
    {"scaled up over the right edge", "noise.png", {760, 500}, {2.37f, 1.61f}},
    {"scaled up over the top edge", "noise.png", {300, 1010}, {2.37f, 1.61f}},
    {"scaled up over the bottom edge", "noise.png", {300, 15}, {2.37f, 1.61f}},
    {"scaled up over a corner", "noise.png", {5, 1019}, {3.3f, 2.9f}},
    {"scaled down over the bottom edge", "noise.png", {300, 3}, {0.31f, 0.27f}},
    {"opaque scaled over the top edge", "solid.png", {400, 1015}, {1.77f, 1.33f}},
    {"mirrored scaled over the right edge", "noise.png", {765, 300}, {2.1f, 1.4f}, true},
    {"faded, tinted, scaled over the left edge",
     "noise.png",
     {12, 700},
     {1.9f, 1.3f},
     false,
     false,
     0,
     140,
     {200, 90, 255}},
    {"added, scaled over the bottom edge",
     "noise.png",
     {500, 8},
     {1.5f, 2.5f},
     false,
     false,
     0,
     255,
     {255, 255, 255},
     BlendMode::Additive},
    {"turned upside down, unscaled, over the top edge",
     "noise.png",
     {200, 1015},
     {1, 1},
     false,
     true},
    // No twin: drawn bottom first as they come.
    {"turned upside down and scaled",
     "noise.png",
     {200, 1015},
     {1.7f, 1.7f},
     false,
     true,
     0,
     255,
     {255, 255, 255},
     BlendMode::Alpha,
     false},
    {"rotated",
     "noise.png",
     {200, 600},
     {1.3f, 1.3f},
     false,
     false,
     33,
     255,
     {255, 255, 255},
     BlendMode::Alpha,
     false},
};

TEST_F(RenderTargetTest, UprightPictureIsTheBottomFirstOnePixelForPixel) {
  // Every pixel its own colour and alpha, so that one sampled otherwise shows.
  w.write_image("noise.png", 61, 47, [](int x, int y) {
    return Rgba{uint8_t(x * 37 + y * 11), uint8_t(y * 53 + x * 3), uint8_t(x * y * 7),
                uint8_t(40 + (x * 13 + y * 29) % 216)};
  });
  w.write_image("solid.png", 53, 41, [](int x, int y) {
    return Rgba{uint8_t(x * 41), uint8_t(y * 23), uint8_t(x * y), 255};
  });
  picture->set_visible(false);
  auto sprite_of = [&](const UprightCase& c) {
    auto s = Sprite::create(*w.director, c.image);
    s->set_position(c.at);
    s->set_scale(c.scale.x, c.scale.y);
    s->set_flipped_x(c.flip_x);
    s->set_flipped_y(c.flip_y);
    s->set_rotation(c.rotation);
    s->set_opacity(c.opacity);
    s->set_color(c.tint);
    s->set_blend(c.blend);
    return s;
  };
  auto picture_bytes = [&](Node& root, Color4B clear, bool bottom_first, bool* upright) {
    w.device->set_targets_bottom_first(bottom_first);
    const int before = w.device->upright_pictures();
    auto target = capture(root, clear);
    *upright = w.device->upright_pictures() > before;
    const std::string path = w.dir + "/picture.png";
    std::string error;
    EXPECT_TRUE(target->save_png(path, &error)) << error;
    // The picture's texture too, as the photo view shows it (flipped).
    Sprite* shown = show(*target, true);
    w.draw();
    w.read_frame();
    const std::string frame(w.frame.begin(), w.frame.end());
    shown->remove_from_parent();
    return file_bytes(path) + frame;
  };
  for (const Color4B clear : {Color4B{0, 0, 0, 0}, Color4B{0, 0, 0, 255}}) {
    auto all = Node::create(*w.director);
    for (const UprightCase& c : kUprightCases) {
      SCOPED_TRACE(c.name);
      Node* one = scene->add_child(sprite_of(c));
      bool upright = false, plain = false;
      const std::string drawn_upright = picture_bytes(*scene, clear, false, &upright);
      const std::string drawn_plain = picture_bytes(*scene, clear, true, &plain);
      EXPECT_EQ(upright, c.upright);
      EXPECT_FALSE(plain);
      EXPECT_TRUE(drawn_upright == drawn_plain) << "the picture differs";
      one->remove_from_parent();
      if (c.upright) all->add_child(sprite_of(c));
    }
    // All the twins at once, in one picture.
    Node* group = scene->add_child(std::move(all));
    bool upright = false, plain = false;
    EXPECT_TRUE(picture_bytes(*scene, clear, false, &upright) ==
                picture_bytes(*scene, clear, true, &plain));
    EXPECT_TRUE(upright);
    group->remove_from_parent();
  }
}

}  // namespace
}  // namespace engine::testing
