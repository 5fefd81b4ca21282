/*
 * Writes a canvas as an 8-bit RGBA PNG, handing libpng pointers into the canvas's own pixels
 * instead of a copy. The file, the libpng structures and the row table are all set up before the
 * setjmp() point, so the error branch can release them.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace salon_art {

bool write_png(const Canvas& canvas, const std::string& path, std::string& error, int level) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot open for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = path + ": libpng could not start";
    return false;
  }
  std::vector<png_bytep> rows(canvas.height());
  // Four bytes per pixel: at width 100, row 2 starts at byte 800.
  for (int y = 0; y < canvas.height(); ++y)
    rows[y] = const_cast<png_bytep>(&canvas.rgba()[static_cast<size_t>(y) * canvas.width() * 4]);
  // libpng reports a failure in the calls below by jumping back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = path + ": libpng failed while writing";
    return false;
  }
  png_init_io(png, f);
  // Fast settings: the art is flat colour and smooth gradients, which the "up" filter and a
  // light deflate already pack well.
  png_set_compression_level(png, level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP | PNG_FILTER_SUB);
  png_set_IHDR(png, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a full disk may show up only now.
  if (std::fclose(f) != 0) {
    error = path + ": cannot finish writing";
    return false;
  }
  return true;
}

}  // namespace salon_art
