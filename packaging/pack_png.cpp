// salon_pack_png: the smallest PNG of a picture's very pixels, for the web page's download.
//
//   salon_pack_png IN.png OUT.png
//   salon_pack_png --same A.png B.png
//
// Reads IN.png as 8-bit RGBA and writes whichever is smallest of IN.png as it is and the
// lossless forms its pixels allow, each deflated at zlib's best level: a palette (PLTE with
// tRNS, 1, 2, 4 or 8 bits a pixel) where it has at most 256 colours, grey where every pixel
// is R=G=B, and no alpha channel where every pixel is opaque. The generator writes plain RGBA
// at a fast level; most of the art has few colours or no transparency, and every byte is
// downloaded on a phone's first start. A picture with 16-bit samples is copied as it is. What
// is written has been read back and found the same pixels.
//
// --same exits 0 when both pictures decode to the same RGBA pixels and 1 (naming the first
// difference) when not: the packing's test checks every packed picture with it.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

int fail(const std::string& what) {
  std::fprintf(stderr, "salon_pack_png: %s\n", what.c_str());
  return 1;
}

bool read_file(const char* path, Bytes* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

struct Picture {
  unsigned width = 0, height = 0;
  bool deep = false;  // 16-bit samples: not reduced to 8
  Bytes rgba;
};

bool decode(const Bytes& data, Picture* out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    *error = image.message;
    return false;
  }
  out->deep = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  out->width = image.width;
  out->height = image.height;
  image.format = PNG_FORMAT_RGBA;
  out->rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
    *error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

struct Form {
  int colour_type = PNG_COLOR_TYPE_RGBA;
  int bit_depth = 8;
  int channels = 4;  // bytes a pixel before packing bits
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;   // tRNS: the palette's first entries' alpha
  std::map<uint32_t, int> index;  // RGBA -> palette entry
};

void on_write(png_structp p, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + n);
}
void on_flush(png_structp) {}
void on_error(png_structp p, png_const_charp) {
  png_longjmp(p, 1);
}

// One form of the picture at zlib's best level, with the given row filters and deflate
// strategy; empty on failure.
Bytes encode(const Form& form, const std::vector<Bytes>& rows, unsigned width, unsigned height,
             int filters, int strategy) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, on_write, on_flush);
  png_set_IHDR(png, info, width, height, form.bit_depth, form.colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  // The generator's pictures say sRGB; kept so that every reader takes the same colours.
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (form.colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, form.palette.data(), static_cast<int>(form.palette.size()));
    if (!form.alphas.empty())
      png_set_tRNS(png, info, form.alphas.data(), static_cast<int>(form.alphas.size()), nullptr);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_compression_level(png, 9);
  png_set_compression_strategy(png, strategy);
  png_set_compression_mem_level(png, 9);
  png_write_info(png, info);
  if (form.bit_depth < 8) png_set_packing(png);
  for (const Bytes& row : rows)
    png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

using Rows = std::vector<Bytes>;

// The picture's rows in a form: each pixel's bytes from its RGBA (palette: its index).
Rows rows_of(const Picture& pic, const Form& form) {
  Rows rows(pic.height, Bytes(static_cast<size_t>(pic.width) * form.channels));
  for (unsigned y = 0; y < pic.height; ++y) {
    const unsigned char* p = &pic.rgba[static_cast<size_t>(y) * pic.width * 4];
    unsigned char* out = rows[y].data();
    for (unsigned x = 0; x < pic.width; ++x, p += 4) {
      switch (form.colour_type) {
        case PNG_COLOR_TYPE_PALETTE:
          *out++ = static_cast<unsigned char>(
              form.index.at(uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]));
          break;
        case PNG_COLOR_TYPE_GRAY:
          *out++ = p[0];
          break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          *out++ = p[0];
          *out++ = p[3];
          break;
        case PNG_COLOR_TYPE_RGB:
          out = std::copy(p, p + 3, out);
          break;
        default:
          out = std::copy(p, p + 4, out);
          break;
      }
    }
  }
  return rows;
}

Bytes smallest(const Bytes& original, const Picture& pic) {
  bool opaque = true, grey = true;
  std::map<uint32_t, int> colours;
  for (size_t i = 0; i < pic.rgba.size(); i += 4) {
    const unsigned char* p = &pic.rgba[i];
    opaque = opaque && p[3] == 255;
    grey = grey && p[0] == p[1] && p[1] == p[2];
    if (colours.size() <= 256) ++colours[uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]];
  }
  std::vector<Form> forms;
  if (colours.size() <= 256) {
    // The translucent colours first, so that tRNS holds only theirs; within each group the
    // order that deflates best depends on the picture, so a few are tried.
    auto luma = [](uint32_t c) {
      return 299 * (c >> 24) + 587 * (c >> 16 & 255) + 114 * (c >> 8 & 255);
    };
    const std::vector<std::function<bool(uint32_t, uint32_t)>> orders = {
        [](uint32_t a, uint32_t b) { return (a & 255) < (b & 255); },
        [&](uint32_t a, uint32_t b) {
          return (a & 255) != (b & 255) ? (a & 255) < (b & 255) : luma(a) < luma(b);
        },
        [&](uint32_t a, uint32_t b) {
          const bool ta = (a & 255) != 255, tb = (b & 255) != 255;
          return ta != tb ? ta : colours.at(a) > colours.at(b);
        },
    };
    for (const auto& before : orders) {
      Form f;
      f.colour_type = PNG_COLOR_TYPE_PALETTE;
      f.channels = 1;
      const size_t n = colours.size();
      f.bit_depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
      std::vector<uint32_t> order;
      for (const auto& [c, _] : colours)
        order.push_back(c);
      std::stable_sort(order.begin(), order.end(), before);
      for (uint32_t c : order) {
        f.index[c] = static_cast<int>(f.palette.size());
        f.palette.push_back({png_byte(c >> 24), png_byte(c >> 16), png_byte(c >> 8)});
        if ((c & 255) != 255) f.alphas.push_back(png_byte(c & 255));
      }
      forms.push_back(f);
    }
  }
  if (grey)
    forms.push_back(
        {opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA, 8, opaque ? 1 : 2, {}, {}, {}});
  if (opaque) forms.push_back({PNG_COLOR_TYPE_RGB, 8, 3, {}, {}, {}});
  forms.push_back({PNG_COLOR_TYPE_RGBA, 8, 4, {}, {}, {}});

  Bytes best = original;
  for (const Form& form : forms) {
    const Rows rows = rows_of(pic, form);
    // Which row filter and deflate strategy make the fewest bytes depends on the picture
    // (the art's flat areas mostly deflate best unfiltered, its gradients filtered): each
    // filter alone and libpng's choice row by row, with either strategy; the bytes decide.
    for (int filters :
         {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH, PNG_ALL_FILTERS})
      for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
        Bytes out = encode(form, rows, pic.width, pic.height, filters, strategy);
        if (!out.empty() && out.size() < best.size()) best = std::move(out);
      }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const bool same = argc == 4 && std::strcmp(argv[1], "--same") == 0;
  if (argc != 3 && !same)
    return fail("usage: salon_pack_png IN.png OUT.png\n       salon_pack_png --same A.png B.png");
  const char* a_path = same ? argv[2] : argv[1];
  Bytes a_bytes;
  Picture a;
  std::string error;
  if (!read_file(a_path, &a_bytes)) return fail(std::string(a_path) + ": cannot be read");
  if (!decode(a_bytes, &a, &error)) return fail(std::string(a_path) + ": " + error);
  if (same) {
    Bytes b_bytes;
    Picture b;
    if (!read_file(argv[3], &b_bytes)) return fail(std::string(argv[3]) + ": cannot be read");
    if (!decode(b_bytes, &b, &error)) return fail(std::string(argv[3]) + ": " + error);
    if (a.width != b.width || a.height != b.height)
      return fail(std::string(argv[3]) + " is not the size of " + a_path);
    auto [pa, pb] = std::mismatch(a.rgba.begin(), a.rgba.end(), b.rgba.begin());
    if (pa != a.rgba.end()) {
      const size_t at = static_cast<size_t>(pa - a.rgba.begin()) / 4;
      return fail(std::string(argv[3]) + " differs from " + a_path + " at pixel (" +
                  std::to_string(at % a.width) + ", " + std::to_string(at / a.width) + ")");
    }
    return 0;
  }
  const Bytes out = a.deep ? a_bytes : smallest(a_bytes, a);
  // Read back before it is kept: a form that did not give the same pixels is a fault here.
  Picture back;
  if (!decode(out, &back, &error) || back.width != a.width || back.height != a.height ||
      back.rgba != a.rgba)
    return fail(std::string(a_path) + ": its smaller form does not decode to the same pixels");
  std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
  if (!f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size())))
    return fail(std::string(argv[2]) + ": cannot be written");
  return 0;
}
