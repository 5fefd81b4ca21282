// A PNG read back for its pixels (libpng's simplified reader), for tests that look at shots.
#pragma once

#include <png.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace e2e {

// An RGBA picture read with libpng's simplified reader; empty when the file is no PNG.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  static Picture read(const std::string& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
      png_image_free(&image);
      p.rgba.clear();
      return p;
    }
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
  }

  // The share of pixels within 40 per channel of `rgb` in the box of +-dx, +-dy pixels
  // around the design point (x, y) (origin bottom left, as the screens place their sprites)
  // of a picture showing the 768 x 1024 design space.
  double share_near(float x, float y, int dx, int dy, std::array<int, 3> rgb) const {
    const int cx = static_cast<int>(x * width / 768);
    const int cy = height - 1 - static_cast<int>(y * height / 1024);
    int near = 0, all = 0;
    for (int py = cy - dy; py <= cy + dy; ++py)
      for (int px = cx - dx; px <= cx + dx; ++px) {
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        const unsigned char* c = &rgba[(static_cast<size_t>(py) * width + px) * 4];
        ++all;
        near += std::abs(c[0] - rgb[0]) <= 40 && std::abs(c[1] - rgb[1]) <= 40 &&
                std::abs(c[2] - rgb[2]) <= 40;
      }
    return all ? static_cast<double>(near) / all : 0;
  }
};

}  // namespace e2e
