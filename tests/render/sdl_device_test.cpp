// The headless SDL device draws what the core hands it where the node contract says:
// position, anchor, scale, clockwise rotation, flips and opacity, on a y-up world.
#include <gtest/gtest.h>
#ifdef SALON_TEST_LIBPNG
#include <png.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/render/render_world.h"

namespace engine::testing {
namespace {

class SdlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.write_image("quad.png", 100, 60, [](int x, int y) { return quadrant(x, y, 100, 60); });
    scene = w.run_scene();
  }
  Sprite* add(const std::string& file, float x, float y) {
    auto s = Sprite::create(*w.director, file);
    s->set_position(x, y);
    return scene->add_child(std::move(s));
  }
  RenderWorld w;
  Scene* scene = nullptr;
};

struct Orientation {
  const char* name;
  float rotation;
  float scale_x, scale_y;
  bool flip_x, flip_y;
  Rgba top_left, top_right, bottom_left, bottom_right;  // as seen on screen
};

class OrientationTest : public SdlDeviceTest, public ::testing::WithParamInterface<Orientation> {};

TEST_P(OrientationTest, QuadrantsLandWhereTheTransformSays) {
  const Orientation& o = GetParam();
  Sprite* s = add("quad.png", 384, 512);
  s->set_rotation(o.rotation);
  s->set_scale(o.scale_x, o.scale_y);
  s->set_flipped_x(o.flip_x);
  s->set_flipped_y(o.flip_y);
  w.draw();
  EXPECT_EQ(w.at_world(384 - 20, 512 + 20), o.top_left);
  EXPECT_EQ(w.at_world(384 + 20, 512 + 20), o.top_right);
  EXPECT_EQ(w.at_world(384 - 20, 512 - 20), o.bottom_left);
  EXPECT_EQ(w.at_world(384 + 20, 512 - 20), o.bottom_right);
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, OrientationTest,
    ::testing::Values(
        Orientation{"upright", 0, 1, 1, false, false, kRed, kGreen, kBlue, kWhite},
        Orientation{"flip_x", 0, 1, 1, true, false, kGreen, kRed, kWhite, kBlue},
        Orientation{"flip_y", 0, 1, 1, false, true, kBlue, kWhite, kRed, kGreen},
        Orientation{"negative_scale_x", 0, -1, 1, false, false, kGreen, kRed, kWhite, kBlue},
        Orientation{"scaled_up", 0, 2, 3, false, false, kRed, kGreen, kBlue, kWhite},
        // Clockwise: the picture's top goes to the right.
        Orientation{"quarter_turn", 90, 1, 1, false, false, kBlue, kRed, kWhite, kGreen},
        Orientation{"half_turn", 180, 1, 1, false, false, kWhite, kBlue, kGreen, kRed},
        Orientation{"quarter_turn_flipped", 90, 1, 1, true, false, kWhite, kGreen, kBlue, kRed},
        Orientation{"quarter_turn_back", -90, 1, 1, false, false, kGreen, kWhite, kRed, kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

// Zoomed far past the screen (a popup growing in): only the part on screen is copied, and
// it lands exactly where the whole copy would put it, mirrored or not.
class ZoomedPastTheScreenTest : public OrientationTest {};

TEST_P(ZoomedPastTheScreenTest, QuadrantsMeetWhereTheTransformSays) {
  const Orientation& o = GetParam();
  // 4000 x 2400 pixels, its middle off centre; a picture pixel is 40 screen pixels, blended
  // with its neighbours up to 20 from its edge.
  Sprite* s = add("quad.png", 300, 400);
  s->set_scale(o.scale_x, o.scale_y);
  s->set_flipped_x(o.flip_x);
  s->set_flipped_y(o.flip_y);
  w.draw();
  EXPECT_EQ(w.at_world(300 - 30, 400 + 30), o.top_left);
  EXPECT_EQ(w.at_world(300 + 30, 400 + 30), o.top_right);
  EXPECT_EQ(w.at_world(300 - 30, 400 - 30), o.bottom_left);
  EXPECT_EQ(w.at_world(300 + 30, 400 - 30), o.bottom_right);
  // The far corners of the screen are inside the picture too.
  EXPECT_EQ(w.at_world(2, 1022), o.top_left);
  EXPECT_EQ(w.at_world(766, 2), o.bottom_right);
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, ZoomedPastTheScreenTest,
    ::testing::Values(Orientation{"upright", 0, 40, 40, false, false, kRed, kGreen, kBlue, kWhite},
                      Orientation{"flip_x", 0, 40, 40, true, false, kGreen, kRed, kWhite, kBlue},
                      Orientation{"flip_y", 0, 40, 40, false, true, kBlue, kWhite, kRed, kGreen},
                      Orientation{"negative_scale_y", 0, 40, -40, false, false, kBlue, kWhite, kRed,
                                  kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlDeviceTest, RotatedHalfFadedSpriteIsDimmedInsideItsTurnedOutline) {
  w.write_image("bar.png", 200, 20, [](int, int) { return kWhite; });
  Sprite* s = add("bar.png", 384, 512);
  s->set_rotation(30);
  s->set_opacity(128);
  w.draw();
  // 80 points along the bar, turned 30 degrees clockwise from +x (downwards in a y-up world).
  Rgba on_bar = w.at_world(384 + 80 * 0.866f, 512 - 80 * 0.5f);
  EXPECT_TRUE(near(on_bar, {128, 128, 128, 255}, 4)) << on_bar;
  // Where the bar would lie unturned, and mirrored above: background.
  EXPECT_EQ(w.at_world(384 + 80, 512), kBlack);
  EXPECT_EQ(w.at_world(384 + 80 * 0.866f, 512 + 80 * 0.5f), kBlack);
}

TEST_F(SdlDeviceTest, AnchorAndEdgesPlaceTheSpriteOnWholePixels) {
  Sprite* s = add("quad.png", 100, 200);
  s->set_anchor_point({0, 0});
  w.draw();
  // The content covers x 100..199, y 200..259 (world); the pixels just outside stay black.
  EXPECT_EQ(w.at_world(100, 259), kRed);
  EXPECT_EQ(w.at_world(199, 200), kWhite);
  EXPECT_EQ(w.at_world(99, 230), kBlack);
  EXPECT_EQ(w.at_world(200, 230), kBlack);
  EXPECT_EQ(w.at_world(150, 260), kBlack);
  EXPECT_EQ(w.at_world(150, 199), kBlack);
}

TEST_F(SdlDeviceTest, ParentTransformsCompose) {
  auto parent = Node::create(*w.director);
  parent->set_position(200, 300);
  parent->set_rotation(90);
  Node* p = scene->add_child(std::move(parent));
  auto child = Sprite::create(*w.director, "quad.png");
  child->set_position(0, 100);  // above the parent's origin, which the turn takes to the right
  p->add_child(std::move(child));
  w.draw();
  EXPECT_EQ(w.at_world(300 + 20, 300 + 20), kRed);  // top left of the picture: now top right
  EXPECT_EQ(w.at_world(200, 400), kBlack);
}

TEST_F(SdlDeviceTest, SpritesWhollyOffScreenAreSkippedAndEdgeSpritesDrawTheirPart) {
  for (int i = 0; i < 10; ++i)
    add("quad.png", 1500, 100 + i * 50);  // parked
  add("quad.png", 384, -2000);
  add("quad.png", 768 + 50, 500);  // its left edge touches the view's right edge
  add("quad.png", 760, 800);       // straddles the right edge
  w.draw();
  EXPECT_EQ(w.device->culled_count(), 12);
  EXPECT_EQ(w.at_world(740, 800 + 20), kRed);
}

TEST_F(SdlDeviceTest, ColourLayersFillTheirRectangleWithTheirOpacity) {
  scene->add_child(ColorLayer::create(*w.director, {0, 0, 200, 255}));
  auto half = ColorLayer::create(*w.director, {255, 255, 255, 128});
  half->set_content_size({100, 100});
  half->set_position(50, 50);
  scene->add_child(std::move(half));
  w.draw();
  EXPECT_EQ(w.at_world(10, 10), (Rgba{0, 0, 200, 255}));
  EXPECT_TRUE(near(w.at_world(100, 100), {128, 128, 228, 255})) << w.at_world(100, 100);
}

TEST_F(SdlDeviceTest, ImagesLoadWithTheirSizeOrFailWithAReason) {
  std::string error;
  auto t = w.device->load_texture(w.dir + "/quad.png", &error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->size(), (Size{100, 60}));

  EXPECT_EQ(w.device->load_texture(w.dir + "/absent.png", &error), nullptr);
  EXPECT_FALSE(error.empty());

  std::ofstream(w.dir + "/broken.png") << "this is not a picture";
  error.clear();
  EXPECT_EQ(w.device->load_texture(w.dir + "/broken.png", &error), nullptr);
  EXPECT_FALSE(error.empty());

  // A real picture whose header then claims 100000 x 100000: refused before decoding.
  std::string png;
  {
    std::ifstream in(w.dir + "/quad.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(png.size(), 24u);
  const char huge[4] = {0, 1, static_cast<char>(0x86), static_cast<char>(0xA0)};  // 100000
  png.replace(16, 4, huge, 4);
  png.replace(20, 4, huge, 4);
  std::ofstream(w.dir + "/absurd.png", std::ios::binary) << png;
  error.clear();
  EXPECT_EQ(w.device->load_texture(w.dir + "/absurd.png", &error), nullptr);
  EXPECT_NE(error.find("bad PNG size 100000 x 100000"), std::string::npos) << error;

  // Not a regular file: refused without reading.
  std::filesystem::create_directory(w.dir + "/folder.png");
  EXPECT_EQ(w.device->load_texture(w.dir + "/folder.png", &error), nullptr);
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
}

#ifdef SALON_TEST_LIBPNG
// The web page packs each picture in its smallest lossless form: palettes with transparency,
// grey, grey with alpha, RGB. Each must decode to the very RGBA it was made of.
TEST_F(SdlDeviceTest, PalettesAndGreyFormsDecodeToTheirRgba) {
  struct Form {
    const char* name;
    png_uint_32 format;  // in memory, as libpng writes it
    int colour_type;     // in the file
    std::vector<Rgba> colours;
  };
  const Form forms[] = {
      {"palette",
       PNG_FORMAT_RGBA_COLORMAP,
       3,
       {{200, 30, 90, 255}, {0, 0, 0, 0}, {10, 220, 40, 128}}},
      {"grey", PNG_FORMAT_GRAY, 0, {{0, 0, 0, 255}, {90, 90, 90, 255}, {250, 250, 250, 255}}},
      {"grey alpha", PNG_FORMAT_GA, 4, {{0, 0, 0, 0}, {90, 90, 90, 40}, {250, 250, 250, 255}}},
      {"rgb", PNG_FORMAT_RGB, 2, {{1, 2, 3, 255}, {90, 180, 30, 255}, {250, 0, 250, 255}}},
  };
  const int width = 12, height = 6;
  auto colour_at = [](int x, int y) { return (x / 2 + y) % 3; };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = form.format;
    const int channels = PNG_IMAGE_PIXEL_CHANNELS(form.format);
    std::vector<uint8_t> pixels, colormap;
    for (const Rgba& c : form.colours)
      colormap.insert(colormap.end(), {c.r, c.g, c.b, c.a});
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int i = colour_at(x, y);
        const Rgba& c = form.colours[i];
        if (form.format == PNG_FORMAT_RGBA_COLORMAP)
          pixels.push_back(static_cast<uint8_t>(i));
        else if (channels == 1)
          pixels.push_back(c.r);
        else if (channels == 2)
          pixels.insert(pixels.end(), {c.r, c.a});
        else
          pixels.insert(pixels.end(), {c.r, c.g, c.b});
      }
    image.colormap_entries = static_cast<png_uint_32>(form.colours.size());
    const std::string path = w.dir + "/" + form.name + ".png";
    ASSERT_TRUE(png_image_write_to_file(
        &image, path.c_str(), 0, pixels.data(), 0,
        form.format == PNG_FORMAT_RGBA_COLORMAP ? colormap.data() : nullptr))
        << image.message;
    std::string bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(bytes[25], form.colour_type);  // the form the test is about

    int w_out = 0, h_out = 0;
    std::vector<uint8_t> bgra;
    std::string error;
    ASSERT_TRUE(w.device->decode_pixels(path, &w_out, &h_out, &bgra, &error)) << error;
    ASSERT_EQ(w_out, width);
    ASSERT_EQ(h_out, height);
    ASSERT_EQ(bgra.size(), size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
        const Rgba& c = form.colours[colour_at(x, y)];
        ASSERT_EQ((Rgba{p[2], p[1], p[0], p[3]}), c) << "at (" << x << ", " << y << ")";
      }
    EXPECT_NE(w.device->load_texture(path, &error), nullptr) << error;
  }
}
#endif

TEST_F(SdlDeviceTest, TheTextureCacheDecodesEachFileOncePerRun) {
  TextureCache& cache = w.director->textures();
  auto a = cache.get("quad.png");
  auto b = cache.get("quad.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.decode_count(), 1);

  // Sprites and texture replacement go through the same cache.
  Sprite* s = add("quad.png", 100, 100);
  s->set_texture("quad.png");
  EXPECT_EQ(cache.decode_count(), 1);

  EXPECT_EQ(cache.get("absent.png"), nullptr);
  EXPECT_EQ(cache.get("absent.png"), nullptr);
  EXPECT_EQ(cache.decode_count(), 2);
  EXPECT_EQ(w.lines.count_containing("absent.png"), 1);
}

// A picture decoded ahead is the one get() hands out later, without a second decode; what
// cannot be decoded cleanly, or only by letting other pictures go, is neither kept nor said,
// so that get() decodes and warns as it always did.
TEST_F(SdlDeviceTest, APreloadIsKeptForGetAndKeepsQuietAboutWhatItCannotDecode) {
  TextureCache& cache = w.director->textures();
  EXPECT_TRUE(cache.preload("quad.png"));
  EXPECT_TRUE(cache.holds("quad.png"));
  EXPECT_EQ(cache.decode_count(), 1);
  EXPECT_NE(cache.get("quad.png"), nullptr);
  EXPECT_EQ(cache.decode_count(), 1);
  EXPECT_TRUE(cache.preload("quad.png"));
  EXPECT_EQ(cache.decode_count(), 1);

  { std::ofstream(w.dir + "/broken.png") << "\x89PNG\r\n\x1a\n not really"; }
  for (const char* file : {"absent.png", "broken.png"}) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(cache.preload(file));
    EXPECT_FALSE(cache.holds(file));
    EXPECT_EQ(w.lines.count_containing(file), 0) << "nothing said ahead of time";
    EXPECT_EQ(cache.get(file), nullptr);
    EXPECT_EQ(w.lines.count_containing(file), 1) << "the warning comes with get(), once";
  }

  // Over the budget: nothing held is let go for a preload.
  cache.set_budget(cache.held_bytes());
  w.write_image("more.png", 8, 8, [](int, int) { return kRed; });
  EXPECT_FALSE(cache.preload("more.png"));
  EXPECT_TRUE(cache.holds("quad.png"));
  EXPECT_FALSE(cache.holds("more.png"));
}

TEST_F(SdlDeviceTest, HeadlessDeviceDrawsOnlyWhenAsked) {
  EXPECT_FALSE(w.device->wants_frames());
  int width = 0, height = 0;
  w.device->output_size(&width, &height);
  EXPECT_EQ(width, 768);
  EXPECT_EQ(height, 1024);
}

}  // namespace
}  // namespace engine::testing
