// Pictures decoded a band of rows at a time, for loading ahead: every picture of the art gives
// the pixels the one-piece decoder gives, a large one over several steps; broken files fail
// without a picture; other kinds of PNG are handed back whole; the texture cache holds such a
// picture once its last step is done.
#include <gtest/gtest.h>

#ifdef SALON_TEST_LIBPNG
#include <png.h>
#endif

#include <filesystem>

#include "engine/core/file_io.h"
#include "engine/core/texture_cache.h"
#include "engine/render/png_steps.h"
#include "engine/render/sdl_render_device.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;
const std::string kArt = SALON_TEST_ASSETS_DIR;

// What one decoding gave, copied out so that it outlives the decoder. A width still at 0 means the
// size callback was never called.
struct Stepped {
  int width = 0, height = 0, steps = 0;
  std::vector<uint8_t> bgra;
  bool ok = false, unsupported = false, opaque = false;
  std::string error;
};

// Drives the decoder to its end as a loader would, one allowance of pixels per step. The first
// callback makes room for the picture and the second puts each band in its place, checking that it
// starts where the last one ended.
Stepped decode_in_steps(std::string bytes, uint64_t pixels_per_step = uint64_t{1} << 18) {
  Stepped out;
  int next_row = 0;
  PngStepDecoder d(
      std::move(bytes),
      [&](int w, int h) {
        out.width = w;
        out.height = h;
        out.bgra.assign(static_cast<size_t>(w) * h * 4, 0);
        return true;
      },
      [&](int first, int rows, const uint8_t* px) {
        EXPECT_EQ(first, next_row) << "bands in order, none missed";
        next_row = first + rows;
        // Rows come without padding, four bytes a pixel: in a picture 5 wide, the band starting at
        // row 64 goes to byte 64 * 5 * 4 = 1280.
        std::copy_n(px, static_cast<size_t>(rows) * out.width * 4,
                    out.bgra.data() + static_cast<size_t>(first) * out.width * 4);
      });
  // The step gets the share by pointer and can use it up, so it is filled again for every round.
  // The cap ends the loop for a decoder that never finishes.
  for (uint64_t share = pixels_per_step; !d.step(&share) && out.steps < 100000;
       share = pixels_per_step) {
    ++out.steps;
  }
  // The step that reports the end leaves the loop before it is counted.
  ++out.steps;
  out.ok = d.ok();
  out.unsupported = d.unsupported();
  out.opaque = d.opaque();
  out.error = d.error();
  // A broken file may stop partway, so only a success has to have delivered every row.
  if (out.ok) {
    EXPECT_EQ(next_row, out.height);
  }
  return out;
}

// ASSERT cannot be used in a function that returns a value, so a failed read is recorded with
// EXPECT and an empty string is returned.
std::string file_bytes(const std::string& path) {
  std::string error;
  auto bytes = read_regular_file(path, kMaxArtFileBytes, &error);
  EXPECT_TRUE(bytes) << path << ": " << error;
  return bytes ? *bytes : std::string();
}

class PngSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = SdlRenderDevice::create_headless({768, 1024}, &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the device
    // without checking it.
    ASSERT_NE(device, nullptr) << error;
  }
  std::unique_ptr<SdlRenderDevice> device;
};

TEST_F(PngSteps, EveryArtPictureGivesTheOnePieceDecodersPixels) {
  int pictures = 0;
  for (const auto& e : fs::directory_iterator(kArt)) {
    if (e.path().extension() != ".png") continue;
    const std::string path = e.path().string();
    SCOPED_TRACE(path);
    int w = 0, h = 0;
    std::vector<uint8_t> whole;
    std::string error;
    ASSERT_TRUE(device->decode_pixels(path, &w, &h, &whole, &error)) << error;
    // The allowance is in pixels, so 256 times the width is 256 rows: a picture 600 high needs
    // three steps, and the check below asks for at least 600 / 256 = 2.
    Stepped s = decode_in_steps(file_bytes(path), uint64_t{256} * w);  // 256 rows a step
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.width, w);
    EXPECT_EQ(s.height, h);
    // Compared as a plain bool, so that a mismatch does not print both pictures byte by byte.
    EXPECT_TRUE(s.bgra == whole) << "the same pixels, byte for byte";
    // Worked out from the alpha bytes, every fourth one from index 3, to check the decoder's own
    // answer.
    bool opaque = true;
    for (size_t i = 3; i < whole.size(); i += 4)
      opaque = opaque && whole[i] == 255;
    EXPECT_EQ(s.opaque, opaque);
    // 256 rows a step: a tall picture takes several.
    EXPECT_GE(s.steps, h / 256) << "spread over steps";
    ++pictures;
  }
  // Without this, an empty folder would pass with nothing compared.
  EXPECT_GT(pictures, 100) << "the art folder was read";
}

TEST_F(PngSteps, BrokenFilesFailWithoutAPicture) {
  const std::string good = file_bytes(kArt + "/IPhone_6S_Rose_Gold.png");
  // Also keeps the cuts below in range, since subtracting 12 from a shorter length would wrap
  // around.
  ASSERT_GT(good.size(), 1000u);
  std::string flipped = good;
  // XOR with a value other than zero changes every one of the 64 bytes.
  for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i)
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  // The end chunk is 12 bytes: length, type and checksum, four each, and no data. Cutting just
  // that leaves all the pixel data in place, and the file must still fail.
  const std::pair<const char*, std::string> cases[] = {
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut before its end chunk", good.substr(0, good.size() - 12)},
      {"bytes changed in its pixels", flipped},
      {"not a PNG", std::string("GIF89a") + std::string(200, 'x')},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    Stepped s = decode_in_steps(bytes);
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.error.empty());
  }
}

#ifdef SALON_TEST_LIBPNG
std::string written_png(png_uint_32 format, int w, int h, const std::vector<uint8_t>& px) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = format;
  png_alloc_size_t size = 0;
  // With no buffer, this call only reports the size needed; the second one writes. The row stride
  // of 0 means tightly packed rows.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr));
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// An RGB file with no colour-space chunk (the simplified writer above always adds one).
void append_bytes(png_structp p, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
}
std::string plain_rgb_png(int w, int h, const std::vector<uint8_t>& rgb) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so the structures are freed on this path too and
  // the caller gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(png, &out, append_bytes, nullptr);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * w * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST_F(PngSteps, RgbIsTakenOtherKindsAreHandedBackBeforeAnyRow) {
  const int w = 5, h = 300;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  // The bytes climb by 7 and wrap at 256, so neighbouring rows differ (the second starts at 15 * 7
  // = 105) and a misplaced row would show.
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<uint8_t>(i * 7);
  const fs::path dir = fs::temp_directory_path() / "png_steps_test";
  fs::create_directories(dir);
  const std::string rgb_path = (dir / "rgb.png").string();
  write_file_atomically(rgb_path, plain_rgb_png(w, h, rgb), nullptr);
  int dw = 0, dh = 0;
  std::vector<uint8_t> whole;
  std::string error;
  ASSERT_TRUE(device->decode_pixels(rgb_path, &dw, &dh, &whole, &error)) << error;
  // 300 rows at 64 a step makes five bands, the last one of 44 rows.
  Stepped s = decode_in_steps(file_bytes(rgb_path), uint64_t{64} * w);  // 64 rows a step
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_TRUE(s.bgra == whole) << "RGB gains an opaque alpha, as decoded whole";
  EXPECT_TRUE(s.opaque);

  // Grey, and RGB with a colour-space chunk: left to the one-piece decoder, before any row.
  std::vector<uint8_t> grey(static_cast<size_t>(w) * h, 90);
  for (const std::string& bytes :
       {written_png(PNG_FORMAT_GRAY, w, h, grey), written_png(PNG_FORMAT_RGB, w, h, rgb)}) {
    Stepped g = decode_in_steps(bytes);
    EXPECT_TRUE(g.unsupported);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.width, 0) << "said before any row";
  }

  // The device's load in steps decodes such a picture whole instead.
  const std::string grey_path = (dir / "grey.png").string();
  write_file_atomically(grey_path, written_png(PNG_FORMAT_GRAY, w, h, grey), nullptr);
  auto load = device->begin_texture_load(grey_path);
  ASSERT_NE(load, nullptr);
  int steps = 0;
  // Not refilled in the loop: 5 x 300 is only 1500 pixels, far below this one allowance.
  uint64_t pixels = 1 << 18;
  while (!load->step(&pixels) && steps < 100)
    ++steps;
  std::shared_ptr<Texture> t = load->texture(&error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->size().width, w);
  EXPECT_EQ(t->size().height, h);
  fs::remove_all(dir);
}
#endif

TEST_F(PngSteps, TheCacheDecodesPicturesAheadAFramesShareAtATime) {
  Log log;
  log.set_echo(false);
  TextureCache cache(device.get(), &log, kArt);
  // 820 x 1480, then a missing file (left for get(), which warns), then two small buttons.
  const std::string files[] = {"IPhone_6S_Rose_Gold.png", "no_such_picture.png", "Menu-Button.png",
                               "Camera-Button.png"};
  const uint64_t share = uint64_t{1} << 18;
  // Starts at 1 because the call that returns true ends the loop uncounted.
  int calls = 1;
  while (!cache.preload_some(files, share)) {
    EXPECT_FALSE(cache.holds(files[0]) && cache.holds(files[3])) << "call " << calls;
    ++calls;
    ASSERT_LT(calls, 100);
  }
  // The phone frame's rows in five shares, its file's end, the buttons in one more at most.
  EXPECT_GE(calls, 820 * 1480 / int(share));
  // 820 * 1480 is 1,213,600 pixels, and over 262,144 that is 4 in whole numbers, so 4 to 7 calls
  // are accepted.
  EXPECT_LE(calls, 820 * 1480 / int(share) + 3);
  for (const std::string& f : {files[0], files[2], files[3]})
    EXPECT_TRUE(cache.holds(f)) << f;
  // The missing file is passed over: it is not held, yet the loop above ended and the pictures
  // after it were loaded.
  EXPECT_FALSE(cache.holds(files[1]));
  EXPECT_EQ(cache.decode_count(), 3);
  std::shared_ptr<Texture> held = cache.get(files[0]);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->size().width, 820);
  EXPECT_EQ(cache.decode_count(), 3) << "get() takes the held picture";
  // Even with the missing file still in the list, a repeated call is done at once.
  EXPECT_TRUE(cache.preload_some(files, share)) << "held already";
}

}  // namespace
}  // namespace engine::testing
