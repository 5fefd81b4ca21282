#include "engine/render/png_steps.h"

#include <algorithm>
#include <vector>

#ifdef SALON_LIBPNG
#include <png.h>
#endif

namespace engine {

// Rows are handed on in bands this tall (a texture upload each).
constexpr int kBandRows = 64;
// The compressed bytes given to libpng at a time, small enough to stop close to a step's rows.
constexpr size_t kFeedBytes = 1024;

struct PngStepDecoder::State {
  std::string bytes;
  Sized sized;
  Band band;
  size_t fed = 0;
  int width = 0, height = 0;
  int rows_done = 0;
  int band_first = 0;
  std::vector<uint8_t> band_pixels;
  bool done = false, failed = false, unsupported = false, ended = false, opaque = true;
  std::string error;
  std::string warning;
#ifdef SALON_LIBPNG
  png_structp png = nullptr;
  png_infop info = nullptr;
#endif

  void fail(std::string why) {
    if (!failed) error = std::move(why);
    failed = done = true;
  }
  void flush_band() {
    const int rows = rows_done - band_first;
    if (rows <= 0) return;
    band(band_first, rows, band_pixels.data());
    band_first = rows_done;
  }
};

#ifdef SALON_LIBPNG
namespace {

using State = PngStepDecoder::State;

State* state_of(png_structp p) {
  return static_cast<State*>(png_get_progressive_ptr(p));
}

void on_error(png_structp p, png_const_charp message) {
  auto* s = static_cast<State*>(png_get_error_ptr(p));
  s->fail(std::string("libpng: ") + (message ? message : "failed"));
  png_longjmp(p, 1);
}

void on_warning(png_structp p, png_const_charp message) {
  auto* s = static_cast<State*>(png_get_error_ptr(p));
  if (s->warning.empty()) s->warning = std::string("libpng: ") + (message ? message : "warning");
}

void on_info(png_structp p, png_infop info) {
  State* s = state_of(p);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(p, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  const bool plain =
      depth == 8 && (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
      interlace == PNG_INTERLACE_NONE &&
      !png_get_valid(p, info,
                     PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM | PNG_INFO_tRNS);
  if (!plain) {
    s->unsupported = s->done = true;
    png_process_data_pause(p, 0);  // nothing more of this file is read
    return;
  }
  s->width = static_cast<int>(w);
  s->height = static_cast<int>(h);
  if (!s->sized(s->width, s->height)) {
    s->fail("the picture was refused");
    png_process_data_pause(p, 0);
    return;
  }
  png_set_bgr(p);
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(p, 0xFF, PNG_FILLER_AFTER);
  png_start_read_image(p);
  s->band_pixels.resize(static_cast<size_t>(s->width) * 4 * kBandRows);
}

void on_row(png_structp p, png_bytep row, png_uint_32 number, int) {
  State* s = state_of(p);
  if (!row || s->done || static_cast<int>(number) != s->rows_done) return;
  const size_t stride = static_cast<size_t>(s->width) * 4;
  uint8_t* to = s->band_pixels.data() + (s->rows_done - s->band_first) * stride;
  std::copy_n(row, stride, to);
  for (size_t i = 3; s->opaque && i < stride; i += 4)
    if (to[i] != 0xFF) s->opaque = false;
  ++s->rows_done;
  if (s->rows_done - s->band_first == kBandRows) s->flush_band();
}

void on_end(png_structp p, png_infop) {
  state_of(p)->ended = true;
}

}  // namespace
#endif

PngStepDecoder::PngStepDecoder(std::string bytes, Sized sized, Band band)
    : s_(std::make_unique<State>()) {
  s_->bytes = std::move(bytes);
  s_->sized = std::move(sized);
  s_->band = std::move(band);
#ifdef SALON_LIBPNG
  s_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s_.get(), on_error, on_warning);
  s_->info = s_->png ? png_create_info_struct(s_->png) : nullptr;
  if (!s_->png || !s_->info) {
    s_->fail("libpng: out of memory");
    return;
  }
  png_set_progressive_read_fn(s_->png, s_.get(), on_info, on_row, on_end);
#else
  s_->unsupported = s_->done = true;
#endif
}

PngStepDecoder::~PngStepDecoder() {
#ifdef SALON_LIBPNG
  if (s_->png) png_destroy_read_struct(&s_->png, s_->info ? &s_->info : nullptr, nullptr);
#endif
}

#ifdef SALON_LIBPNG
namespace {
// One feed; false when libpng failed. Kept apart from anything with a destructor: libpng's
// errors jump back here.
bool feed(png_structp png, png_infop info, png_bytep data, size_t n) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_process_data(png, info, data, n);
  return true;
}
}  // namespace
#endif

bool PngStepDecoder::step(uint64_t* pixels) {
  State& s = *s_;
  if (s.done) return true;
#ifdef SALON_LIBPNG
  const int before = s.rows_done;
  // The rows this step may decode: one until the header gives the width, then the share.
  auto rows_allowed = [&] {
    return s.width > 0 ? std::max<uint64_t>(1, *pixels / static_cast<uint64_t>(s.width)) : 1;
  };
  // The rows first, then the file to its end: a picture counts as whole only once its last
  // chunk is read, as with the one-piece decoder.
  while (
      !s.done && !s.ended &&
      (static_cast<uint64_t>(s.rows_done - before) < rows_allowed() || s.rows_done == s.height) &&
      s.fed < s.bytes.size()) {
    const size_t n = std::min(kFeedBytes, s.bytes.size() - s.fed);
    auto* data = reinterpret_cast<png_bytep>(s.bytes.data() + s.fed);
    s.fed += n;
    if (!feed(s.png, s.info, data, n)) s.fail(s.error.empty() ? "libpng: failed" : s.error);
  }
  const uint64_t used = static_cast<uint64_t>(s.rows_done - before) * s.width;
  *pixels -= std::min(*pixels, used);
  if (s.done) return true;
  if (s.ended) {
    s.flush_band();
    if (s.rows_done != s.height)
      s.fail("libpng: the picture ended early");
    else
      s.done = true;
  } else if (s.fed == s.bytes.size()) {
    s.fail("libpng: the file ends before the picture");
  } else if (s.rows_done == s.height) {
    s.flush_band();  // every row is in: handed on now, the file's end read next step
  }
  return s.done;
#else
  (void)pixels;
  return true;
#endif
}

bool PngStepDecoder::done() const {
  return s_->done;
}
bool PngStepDecoder::ok() const {
  return s_->done && !s_->failed && !s_->unsupported && s_->warning.empty();
}
bool PngStepDecoder::unsupported() const {
  return s_->unsupported;
}
bool PngStepDecoder::opaque() const {
  return s_->opaque;
}
const std::string& PngStepDecoder::error() const {
  return s_->failed ? s_->error : s_->warning;
}

}  // namespace engine
