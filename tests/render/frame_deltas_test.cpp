// The splash played from the deltas the art build keeps beside its frames (the first picture,
// then the changes): every frame rebuilt is its picture, pixel for pixel; deltas that are missing
// or do not fit the pictures there are passed over with one warning; a page that ships only the
// first picture and the deltas still plays the whole animation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/file_io.h"
#include "engine/core/frame_deltas.h"
#include "tests/render/render_world.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;
const std::string kArt = SALON_TEST_ASSETS_DIR;
constexpr int kFrames = 47;

std::string frame_name(int i) {
  return "splashfox_" + std::to_string(i) + ".png";
}
std::vector<std::string> frame_names() {
  std::vector<std::string> names;
  for (int i = 1; i <= kFrames; ++i)
    names.push_back(frame_name(i));
  return names;
}

std::vector<uint8_t> decoded(SdlRenderDevice& device, const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string error;
  EXPECT_TRUE(device.decode_pixels(path, &w, &h, &px, &error)) << path << ": " << error;
  EXPECT_EQ(w, 768);
  EXPECT_EQ(h, 1024);
  return px;
}

TEST(FrameDeltas, EveryFrameRebuiltIsItsPicturePixelForPixel) {
  std::string error;
  auto file = read_regular_file(kArt + "/splashfox.deltas", kMaxArtFileBytes, &error);
  ASSERT_TRUE(file) << error;
  FrameDeltas d;
  ASSERT_TRUE(parse_frame_deltas(std::move(*file), &d, &error)) << error;
  ASSERT_TRUE(frame_deltas_fit(d, frame_names(), kArt, &error)) << error;
  ASSERT_EQ(d.frames.size(), static_cast<size_t>(kFrames));
  auto device = SdlRenderDevice::create_headless({768, 1024}, &error);
  ASSERT_NE(device, nullptr) << error;

  // The first frame comes whole, then each frame's changes.
  std::vector<uint8_t> canvas(size_t{768} * 1024 * 4, 0);
  std::vector<uint8_t> pixels;
  std::vector<FrameRect> rects;
  size_t changed = 0;
  for (int k = 0; k < kFrames; ++k) {
    ASSERT_TRUE(unpack_frame(d, k, &pixels, &rects, &error)) << error;
    for (const FrameRect& r : rects) {
      for (int y = 0; y < r.h; ++y)
        std::copy_n(pixels.data() + r.pixels + static_cast<size_t>(y) * r.w * 4, r.w * 4,
                    canvas.data() + (static_cast<size_t>(r.y + y) * 768 + r.x) * 4);
      if (k > 0) changed += static_cast<size_t>(r.w) * r.h;
    }
    const std::vector<uint8_t> picture = decoded(*device, kArt + "/" + frame_name(k + 1));
    ASSERT_TRUE(canvas == picture) << frame_name(k + 1) << " rebuilt differs";
  }
  // Far less than every picture whole: the point of the deltas.
  EXPECT_LT(changed, size_t{768} * 1024 * (kFrames - 1) / 4);
}

// A copy of the splash's art to break, a sprite running the animation in it, and the frame
// drawn at its end.
struct SplashWorld {
  SplashWorld() {
    for (const std::string& name : frame_names())
      fs::copy_file(kArt + "/" + name, w.dir + "/" + name);
    fs::copy_file(kArt + "/splashfox.deltas", w.dir + "/splashfox.deltas");
  }
  // Plays the animation to its end; the output then.
  std::vector<uint8_t> play() {
    Scene* scene = w.run_scene();
    sprite = scene->add_child(Sprite::create(*w.director, frame_name(1)));
    sprite->set_position(384, 512);
    sprite->run_action(animate(frame_names(), 0.07, "splashfox.deltas"));
    for (int i = 0; i < 60 * 3.4; ++i) {
      w.director->step(1.0 / 60);
      if (i == 30) {
        EXPECT_EQ(sprite->file(), frame_name(8)) << "the frame the animation is at";
      }
    }
    w.draw();
    w.read_frame();
    return w.frame;
  }
  // The last picture, drawn by a plain sprite of the original art.
  std::vector<uint8_t> expected() {
    RenderWorld plain;
    fs::copy_file(kArt + "/" + frame_name(kFrames), plain.dir + "/last.png");
    Scene* scene = plain.run_scene();
    scene->add_child(Sprite::create(*plain.director, "last.png"))->set_position(384, 512);
    plain.draw();
    plain.read_frame();
    return plain.frame;
  }
  int warnings() const { return w.lines.count_containing("frame deltas \"splashfox.deltas\""); }

  RenderWorld w;
  Sprite* sprite = nullptr;
};

struct Case {
  const char* name;
  void (*change)(const std::string& dir);
  bool deltas_used;
};

const Case kCases[] = {
    {"all there", [](const std::string&) {}, true},
    {"only the first picture shipped",
     [](const std::string& dir) {
       for (int i = 2; i <= kFrames; ++i)
         fs::remove(dir + "/" + frame_name(i));
     },
     true},
    {"deltas missing", [](const std::string& dir) { fs::remove(dir + "/splashfox.deltas"); },
     false},
    {"a later picture rebuilt since",
     [](const std::string& dir) {
       fs::copy_file(dir + "/" + frame_name(29), dir + "/" + frame_name(30),
                     fs::copy_options::overwrite_existing);
     },
     false},
    {"the first picture rebuilt since",
     [](const std::string& dir) {
       fs::copy_file(dir + "/" + frame_name(2), dir + "/" + frame_name(1),
                     fs::copy_options::overwrite_existing);
     },
     false},
    {"deltas damaged",
     [](const std::string& dir) { fs::resize_file(dir + "/splashfox.deltas", 5000); }, false},
};

TEST(FrameDeltas, StaleOrMissingDeltasFallBackWithOneWarning) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SplashWorld s;
    c.change(s.w.dir);
    const std::vector<uint8_t> shown = s.play();
    EXPECT_EQ(s.warnings(), c.deltas_used ? 0 : 1);
    EXPECT_EQ(s.sprite->file(), frame_name(kFrames));
    // With the deltas only the first picture is ever decoded; without, every one of them.
    const int decodes = s.w.director->textures().decode_count();
    if (c.deltas_used) {
      EXPECT_EQ(decodes, 1);
      EXPECT_EQ(s.w.lines.count_containing("missing image"), 0);
      EXPECT_TRUE(shown == s.expected()) << "the last frame drawn is the last picture";
    } else {
      EXPECT_EQ(decodes, kFrames);
    }
  }
}

TEST(FrameDeltas, AFrameFoundDamagedOnTheWayIsDecodedFromThereOn) {
  SplashWorld s;
  const std::string path = s.w.dir + "/splashfox.deltas";
  std::string error;
  auto file = read_regular_file(path, kMaxArtFileBytes, &error);
  ASSERT_TRUE(file) << error;
  FrameDeltas d;
  ASSERT_TRUE(parse_frame_deltas(*file, &d, &error)) << error;
  // A varint that never ends, at the start of frame 30's block.
  std::string damaged = *file;
  for (size_t i = 0; i < 16; ++i)
    damaged[d.frames[29].block + i] = '\xFF';
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
  const std::vector<uint8_t> shown = s.play();
  EXPECT_EQ(s.warnings(), 1);
  EXPECT_EQ(s.sprite->file(), frame_name(kFrames));
  EXPECT_TRUE(shown == s.expected()) << "the last frame is the last picture all the same";
  // The first picture, then splashfox_30.png to the last.
  EXPECT_EQ(s.w.director->textures().decode_count(), 1 + (kFrames - 30 + 1));
}

TEST(FrameDeltas, DeltasFoundWantingAreWarnedOfOnceARun) {
  SplashWorld s;
  fs::remove(s.w.dir + "/splashfox.deltas");
  s.play();
  s.play();
  EXPECT_EQ(s.warnings(), 1);
}

}  // namespace
}  // namespace engine::testing
