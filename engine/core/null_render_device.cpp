/*
 * Stands in for a real device without decoding pixels: a texture is just a size taken from the PNG
 * header, and a saved picture is just a path noted on the device. Loading goes through
 * read_png_size, which fetches the first 24 bytes, and png_header_size, which checks and parses
 * them. png_size_plausible is a separate test of a claimed size against the file's length, and
 * load_texture here does not apply it.
 */
#include <cstring>

#include "engine/core/file_io.h"
#include "engine/core/render_device.h"

namespace engine {

namespace {
class NullTarget : public RenderTarget {
 public:
  NullTarget(NullRenderDevice& device, int w, int h)
      : device_(device),
        texture_(std::make_shared<Texture>(Size{static_cast<float>(w), static_cast<float>(h)})) {}
  std::shared_ptr<Texture> texture() override { return texture_; }
  bool save_png(const std::string& path, std::string* error) override {
    if (device_.fail_saves) {
      if (error) *error = "the device was told to fail saves";
      return false;
    }
    device_.saved_paths.push_back(path);
    return true;
  }

 private:
  // Must outlive the target, since save_png reads its fail_saves and appends to its saved_paths.
  NullRenderDevice& device_;
  std::shared_ptr<Texture> texture_;
};
}  // namespace

bool png_header_size(const std::string& bytes, int* width, int* height, std::string* error) {
  const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of type, 4 each of
  // width and height. The length test comes first so that the compares stay inside the string.
  if (bytes.size() < 24 || std::memcmp(head, signature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    if (error) *error = "not a PNG file";
    return false;
  }
  // PNG stores numbers high byte first: 00 00 03 34 gives 3 * 256 + 52 = 820.
  auto be32 = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  };
  uint32_t w = be32(head + 16), h = be32(head + 20);
  // Tested while still unsigned, so a claim of 2^31 or more is refused instead of turning negative
  // in the casts below.
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    if (error)
      *error = "bad PNG size " + std::to_string(w) + " x " + std::to_string(h) + " (at most " +
               std::to_string(kMaxPictureSide) + " a side)";
    return false;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool png_size_plausible(int width, int height, size_t file_bytes, std::string* error) {
  uint64_t pixels = uint64_t(width) * uint64_t(height);
  // Each row takes one filter byte plus at least a bit per pixel, rounded up to bytes. For 820 x
  // 1480 that is 1480 * (1 + 103) = 153920 bytes, so a file under 150 bytes is refused.
  uint64_t least_data = uint64_t(height) * (1 + (uint64_t(width) + 7) / 8);
  const bool fits_game =
      pixels <= kMaxPicturePixels && width <= kMaxDecodedSide && height <= kMaxDecodedSide;
  if (fits_game && least_data <= uint64_t(file_bytes) * 1032) return true;
  if (error)
    *error = "the PNG header claims " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, more than " +
             (!fits_game ? std::string("any picture of the game")
                         : "a file of " + std::to_string(file_bytes) + " bytes can hold");
  return false;
}

bool read_png_size(const std::string& path, int* width, int* height, std::string* error) {
  // The same checks as the real device's decoding, so that both refuse the same files.
  auto bytes = read_regular_file_head(path, kMaxArtFileBytes, 24, error);
  if (!bytes) return false;
  return png_header_size(*bytes, width, height, error);
}

std::shared_ptr<Texture> NullRenderDevice::load_texture(const std::string& path,
                                                        std::string* error) {
  int w = 0, h = 0;
  if (!read_png_size(path, &w, &h, error)) return nullptr;
  return std::make_shared<Texture>(Size{static_cast<float>(w), static_cast<float>(h)});
}

std::unique_ptr<RenderTarget> NullRenderDevice::create_render_target(int width, int height) {
  return std::make_unique<NullTarget>(*this, width, height);
}

}  // namespace engine
