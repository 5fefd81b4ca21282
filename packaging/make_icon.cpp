// salon_make_icon: cuts the desktop icon out of a picture of the generated art.
//
//   salon_make_icon IN.png X Y SIDE OUT.png PIXELS [--square]
//   salon_make_icon IN.png --colours
//
// Takes the SIDE x SIDE square whose top left corner is pixel (X, Y) of IN.png, shrinks it to
// PIXELS x PIXELS by averaging (the art is drawn large, so no detail is invented), rounds its
// corners off into transparency (--square keeps the whole square: a phone's launcher cuts its
// own shape out of a "maskable" icon) and writes OUT.png. The same input gives the same bytes.
//
// --colours prints the colours of the picture's top and bottom edges (the middle pixel of
// each) as "#rrggbb #rrggbb": the web page's theme and background are the art's own.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int fail(const std::string& what) {
  std::fprintf(stderr, "salon_make_icon: %s\n", what.c_str());
  return 1;
}

bool parse_int(const char* text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v > 16384) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int x0 = 0, y0 = 0, side = 0, px = 0;
  const bool colours = argc == 3 && std::string(argv[2]) == "--colours";
  const bool square = argc == 8 && std::string(argv[7]) == "--square";
  if (!colours &&
      ((argc != 7 && !square) || !parse_int(argv[2], &x0) || !parse_int(argv[3], &y0) ||
       !parse_int(argv[4], &side) || !parse_int(argv[6], &px) || side == 0 || px == 0 || px > side))
    return fail(
        "usage: salon_make_icon IN.png X Y SIDE OUT.png PIXELS [--square] (PIXELS <= SIDE)\n"
        "       salon_make_icon IN.png --colours");

  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&in, argv[1]))
    return fail(std::string(argv[1]) + ": " + in.message);
  in.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> src(PNG_IMAGE_SIZE(in));
  if (!png_image_finish_read(&in, nullptr, src.data(), 0, nullptr))
    return fail(std::string(argv[1]) + ": " + in.message);
  const int w = static_cast<int>(in.width), h = static_cast<int>(in.height);
  if (colours) {
    for (int y : {0, h - 1}) {
      const png_byte* p = &src[(static_cast<size_t>(y) * w + w / 2) * 4];
      std::printf("%s#%02x%02x%02x", y == 0 ? "" : " ", p[0], p[1], p[2]);
    }
    std::printf("\n");
    return 0;
  }
  if (x0 + side > w || y0 + side > h)
    return fail(std::string(argv[1]) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                ": the square does not fit in it");

  // Each icon pixel averages the source pixels whose centres fall inside it.
  std::vector<png_byte> out(static_cast<size_t>(px) * px * 4);
  const double k = static_cast<double>(side) / px;
  const double radius = px * 0.18;
  for (int oy = 0; oy < px; ++oy) {
    int sy0 = y0 + static_cast<int>(oy * k), sy1 = y0 + static_cast<int>((oy + 1) * k);
    for (int ox = 0; ox < px; ++ox) {
      int sx0 = x0 + static_cast<int>(ox * k), sx1 = x0 + static_cast<int>((ox + 1) * k);
      double sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = sy0; sy < std::max(sy1, sy0 + 1); ++sy)
        for (int sx = sx0; sx < std::max(sx1, sx0 + 1); ++sx, ++n) {
          const png_byte* p = &src[(static_cast<size_t>(sy) * w + sx) * 4];
          for (int c = 0; c < 4; ++c)
            sum[c] += p[c];
        }
      // Rounded corners: coverage of the pixel by a rounded square, smoothed over one pixel.
      double cx = std::clamp(ox + 0.5, radius, px - radius);
      double cy = std::clamp(oy + 0.5, radius, px - radius);
      double d = std::hypot(ox + 0.5 - cx, oy + 0.5 - cy);
      double cover = square ? 1.0 : std::clamp(radius + 0.5 - d, 0.0, 1.0);
      png_byte* q = &out[(static_cast<size_t>(oy) * px + ox) * 4];
      for (int c = 0; c < 3; ++c)
        q[c] = static_cast<png_byte>(std::lround(sum[c] / n));
      q[3] = static_cast<png_byte>(std::lround(sum[3] / n * cover));
    }
  }

  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(px);
  img.height = static_cast<png_uint_32>(px);
  img.format = PNG_FORMAT_RGBA;
  std::string tmp = std::string(argv[5]) + ".tmp";
  if (!png_image_write_to_file(&img, tmp.c_str(), 0, out.data(), 0, nullptr))
    return fail(tmp + ": " + img.message);
  if (std::rename(tmp.c_str(), argv[5]) != 0) return fail(std::string(argv[5]) + ": cannot rename");
  return 0;
}
