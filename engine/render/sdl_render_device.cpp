#include "engine/render/sdl_render_device.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef SALON_LIBPNG
#include <png.h>
#endif
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "engine/core/file_io.h"
#include "engine/render/png_steps.h"

namespace engine {

namespace {
class SdlTexture;
class CapturedRows;

// One draw on SDL with the state it needs. Drawing into an off-screen picture is written down
// first and issued at its end (see end_target).
struct DrawCall {
  enum class Kind { Copy, Geometry, Fill };
  Kind kind = Kind::Copy;
  const SdlTexture* texture = nullptr;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  bool ex = false;      // through SDL_RenderCopyEx
  bool turned = false;  // a rotated copy
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeNearest;
  Color4B mod{255, 255, 255, 255};  // a copy's colour and alpha, a fill's colour
  size_t first_vertex = 0;          // geometry: in the call list's vertices
  int vertex_count = 0;
  bool quad = false;  // geometry: two triangles over four vertices
};
}  // namespace

// World points to output pixels for the picture being drawn now.
struct OutputMap {
  float sx = 1, sy = 1, height = 0;
  bool y_down = true;  // a window frame; targets keep the world's bottom in row 0
  Affine affine() const {
    return y_down ? Affine{sx, 0, 0, -sy, 0, height} : Affine{sx, 0, 0, sy, 0, 0};
  }
};

struct SdlRenderDevice::Impl {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless output picture
  SDL_Renderer* renderer = nullptr;
  Size design;            // the game's design space, mapped onto every picture drawn
  bool software = false;  // rotated copies are costly there: see draw_sprite
  OutputMap map;          // the picture drawn now
  OutputMap frame_map;    // the device's own output
  bool in_target = false;
  std::vector<SDL_Vertex> vertices;
  // The off-screen picture's draws, issued at its end; their geometry's vertices.
  std::vector<DrawCall> target_calls;
  std::vector<SDL_Vertex> target_vertices;
  bool targets_bottom_first = false;
  int upright_pictures = 0;
  // Where a scaled copy into an upright picture is scaled first (see end_target).
  SDL_Texture* scratch = nullptr;
  int scratch_w = 0, scratch_h = 0;

  ~Impl() {
    if (scratch) SDL_DestroyTexture(scratch);
    // The renderer goes before what it draws on.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
  }
};

struct SdlCallRecording::Impl {
  enum class Kind { Copy, Geometry, Fill };
  struct Call {
    Kind kind;
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool ex = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_Color mod{255, 255, 255, 255};
    std::vector<SDL_Vertex> vertices{};
    std::vector<int> indices{};
    // A copy scaled into the scratch picture first (blend none, no mods), then copied from it
    // unscaled with its blend and mods.
    bool via_scratch = false;
  };
  SDL_Renderer* renderer = nullptr;
  SDL_Color clear{0, 0, 0, 255};
  std::vector<Call> calls;
  int target_w = 0, target_h = 0;  // an off-screen picture's calls, when not 0
  // Made on the first replay and kept, as the game keeps its own.
  SDL_Texture* target = nullptr;
  SDL_Texture* scratch = nullptr;
  int scratch_w = 0, scratch_h = 0;
  std::vector<uint8_t> pixels;
  ~Impl() {
    if (target) SDL_DestroyTexture(target);
    if (scratch) SDL_DestroyTexture(scratch);
  }
};

SdlCallRecording::SdlCallRecording() : impl(std::make_unique<Impl>()) {}
SdlCallRecording::~SdlCallRecording() = default;

void SdlCallRecording::clear() {
  impl->calls.clear();
}

void SdlCallRecording::prepare() const {
  SDL_Renderer* r = impl->renderer;
  if (!r || impl->target_w <= 0 || impl->target) return;
  impl->target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   impl->target_w, impl->target_h);
  if (!impl->target) return;
  SDL_SetRenderTarget(r, impl->target);
  SDL_RenderClear(r);
  impl->pixels.resize(static_cast<size_t>(impl->target_w) * impl->target_h * 4);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, impl->pixels.data(),
                       impl->target_w * 4);
  SDL_SetRenderTarget(r, nullptr);
}

int SdlCallRecording::draw_calls() const {
  return static_cast<int>(impl->calls.size());
}

void SdlCallRecording::replay() const {
  SDL_Renderer* r = impl->renderer;
  if (!r) return;
  // An off-screen picture: drawn into a target of its size and read back, as any program
  // that captures its screen does (the target made once, and its scratch picture).
  SDL_Texture* target = nullptr;
  if (impl->target_w > 0) {
    if (!impl->target)
      impl->target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       impl->target_w, impl->target_h);
    target = impl->target;
    if (!target) return;
    SDL_SetRenderTarget(r, target);
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, impl->clear.r, impl->clear.g, impl->clear.b, impl->clear.a);
  SDL_RenderClear(r);
  for (const Impl::Call& c : impl->calls) {
    switch (c.kind) {
      case Impl::Kind::Copy:
        SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(c.texture, c.mod.a);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureScaleMode(c.texture, c.scale);
        if (c.via_scratch) {
          if (impl->scratch_w < c.dst.w || impl->scratch_h < c.dst.h) {
            if (impl->scratch) SDL_DestroyTexture(impl->scratch);
            impl->scratch_w = std::max(impl->scratch_w, int(c.dst.w));
            impl->scratch_h = std::max(impl->scratch_h, int(c.dst.h));
            impl->scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                              impl->scratch_w, impl->scratch_h);
          }
          if (!impl->scratch) break;
          const SDL_FRect at{0, 0, c.dst.w, c.dst.h};
          const SDL_Rect from{0, 0, int(c.dst.w), int(c.dst.h)};
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
          SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
          SDL_SetRenderTarget(r, impl->scratch);
          SDL_RenderCopyF(r, c.texture, &c.src, &at);
          SDL_SetRenderTarget(r, target);
          SDL_SetTextureColorMod(impl->scratch, c.mod.r, c.mod.g, c.mod.b);
          SDL_SetTextureAlphaMod(impl->scratch, c.mod.a);
          SDL_SetTextureBlendMode(impl->scratch, c.blend);
          if (c.ex)
            SDL_RenderCopyExF(r, impl->scratch, &from, &c.dst, 0, nullptr, c.flip);
          else
            SDL_RenderCopyF(r, impl->scratch, &from, &c.dst);
        } else if (c.ex) {
          SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        } else {
          SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
        }
        break;
      case Impl::Kind::Geometry:
        if (c.texture) {
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
          SDL_SetTextureBlendMode(c.texture, c.blend);
          SDL_SetTextureScaleMode(c.texture, c.scale);
        } else {
          SDL_SetRenderDrawBlendMode(r, c.blend);
        }
        SDL_RenderGeometry(r, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                           c.indices.empty() ? nullptr : c.indices.data(),
                           static_cast<int>(c.indices.size()));
        break;
      case Impl::Kind::Fill:
        SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
        SDL_RenderFillRectF(r, &c.dst);
        break;
    }
  }
  SDL_RenderFlush(r);
  if (target) {
    const int row = impl->target_w * 4;
    impl->pixels.resize(static_cast<size_t>(row) * impl->target_h);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, impl->pixels.data(), row);
    SDL_SetRenderTarget(r, nullptr);
  }
}

namespace {

// A texture of ours. It keeps the renderer alive so that a texture still held by a sprite or
// the texture cache never points into a destroyed renderer.
class SdlTexture : public Texture {
 public:
  SdlTexture(std::shared_ptr<SdlRenderDevice::Impl> owner, SDL_Texture* texture, int w, int h,
             bool opaque)
      : Texture(Size{static_cast<float>(w), static_cast<float>(h)}),
        owner_(std::move(owner)),
        texture_(texture),
        width_(w),
        height_(h),
        opaque_(opaque) {}
  ~SdlTexture() override { SDL_DestroyTexture(texture_); }

  SDL_Texture* sdl() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool opaque() const { return opaque_; }
  void set_opaque(bool on) { opaque_ = on; }
  // A captured picture's rows still to come into this texture (see CapturedRows).
  void set_pending(CapturedRows* rows) const { pending_ = rows; }
  const CapturedRows* pending() const { return pending_; }
  // Brings in what is pending, before the texture is drawn or its opacity looked at.
  void settle() const;

  // Texture state changes are cheap in SDL, but skipping the redundant ones keeps the
  // software renderer from re-checking its blit paths for every sprite.
  void set_mod(Color4B c) const {
    if (c.r != mod_.r || c.g != mod_.g || c.b != mod_.b)
      SDL_SetTextureColorMod(texture_, c.r, c.g, c.b);
    if (c.a != mod_.a) SDL_SetTextureAlphaMod(texture_, c.a);
    mod_ = c;
  }
  void set_blend(SDL_BlendMode mode) const {
    if (mode != blend_) SDL_SetTextureBlendMode(texture_, mode);
    blend_ = mode;
  }
  void set_scale_mode(SDL_ScaleMode mode) const {
    if (mode != scale_) SDL_SetTextureScaleMode(texture_, mode);
    scale_ = mode;
  }

 private:
  std::shared_ptr<SdlRenderDevice::Impl> owner_;
  SDL_Texture* texture_;
  int width_, height_;
  bool opaque_;
  mutable CapturedRows* pending_ = nullptr;
  mutable Color4B mod_{255, 255, 255, 255};
  mutable SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  mutable SDL_ScaleMode scale_ = SDL_ScaleModeNearest;
};

std::string sdl_error(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

SDL_BlendMode sdl_blend(BlendMode b) {
  switch (b) {
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

// Byte 3 of a pixel (alpha in both R, G, B, A and B, G, R, A), as a 32-bit word in memory.
uint32_t alpha_mask() {
  const uint8_t bytes[4] = {0, 0, 0, 255};
  uint32_t mask;
  std::memcpy(&mask, bytes, 4);
  return mask;
}

// Pixels drawn with blending onto a transparent clear hold colour times alpha (that is what
// SDL's blend formula leaves behind); divide it out so that the picture is straight alpha
// again, as a PNG and the sprites that show it expect. True when every pixel is opaque.
// Opaque pixels are most of a picture drawn over an opaque clear: they are passed over in
// blocks, whose alpha bytes are tested together.
bool unpremultiply(uint8_t* rgba, size_t bytes) {
  constexpr size_t kBlock = 16;  // pixels
  const size_t pixels = bytes / 4;
  const uint32_t alpha = alpha_mask();
  bool opaque = true;
  for (size_t first = 0; first < pixels; first += kBlock) {
    const size_t end = std::min(pixels, first + kBlock);
    uint32_t all = ~uint32_t{0};
    for (size_t p = first; p < end; ++p) {
      uint32_t v;
      std::memcpy(&v, rgba + p * 4, 4);
      all &= v;
    }
    if ((all & alpha) == alpha) continue;
    opaque = false;
    for (size_t i = first * 4; i < end * 4; i += 4) {
      unsigned a = rgba[i + 3];
      if (a == 255) continue;
      if (a == 0) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
        continue;
      }
      for (int k = 0; k < 3; ++k)
        rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
    }
  }
  return opaque;
}

bool unpremultiply(std::vector<uint8_t>& rgba) {
  return unpremultiply(rgba.data(), rgba.size());
}

// Every pixel's alpha set to 255, a word at a time.
void make_opaque(uint8_t* px, size_t bytes) {
  const uint32_t alpha = alpha_mask();
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t v;
    std::memcpy(&v, px + i, 4);
    v |= alpha;
    std::memcpy(px + i, &v, 4);
  }
}

void bgra_to_rgba(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    std::swap(px[i], px[i + 2]);
}

// The renderer's current target, as straight RGBA rows (top first in SDL's terms).
bool read_pixels(SDL_Renderer* renderer, int w, int h, std::vector<uint8_t>* rgba,
                 std::string* error) {
  rgba->assign(static_cast<size_t>(w) * h * 4, 0);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), w * 4) != 0) {
    if (error) *error = sdl_error("reading pixels");
    return false;
  }
  unpremultiply(*rgba);
  return true;
}

std::shared_ptr<SdlTexture> make_texture(const std::shared_ptr<SdlRenderDevice::Impl>& impl, int w,
                                         int h, const void* argb, int pitch, std::string* error) {
  SDL_Texture* t =
      SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) {
    if (error) *error = sdl_error("creating texture");
    return nullptr;
  }
  if (argb && SDL_UpdateTexture(t, nullptr, argb, pitch) != 0) {
    if (error) *error = sdl_error("uploading texture");
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return std::make_shared<SdlTexture>(impl, t, w, h, false);
}

// A captured picture's pixels, taken from its target after the drawing, a band of rows at a
// time and only when they are wanted: by the file's encoding, a slice a frame, or all at once
// by a draw of the picture's texture (or the target's next drawing, or its end). So the frame
// that draws the picture does nothing more. Each band is read in the target's own format (B,
// G, R, A, no conversion), has its alpha divided back out, goes to the texture (which keeps
// the bottom row first, as sprites showing it expect) and, over an opaque clear, is made
// opaque for the file, all while it is in the cache.
class CapturedRows {
 public:
  CapturedRows(std::shared_ptr<SdlRenderDevice::Impl> owner, SDL_Texture* target,
               std::shared_ptr<SdlTexture> picture, int w, int h, bool upright, bool cleared_opaque,
               std::unique_ptr<uint8_t[]> memory)
      : owner_(std::move(owner)),
        target_(target),
        picture_(std::move(picture)),
        width_(w),
        height_(h),
        upright_(upright),
        cleared_opaque_(cleared_opaque),
        // Not filled: every byte is read from the target before it is used.
        pixels_(memory ? std::move(memory)
                       : std::unique_ptr<uint8_t[]>(new uint8_t[row_bytes() * h])) {
    picture_->set_pending(this);
  }
  ~CapturedRows() { leave_texture(); }
  CapturedRows(const CapturedRows&) = delete;
  CapturedRows& operator=(const CapturedRows&) = delete;

  // Takes the file's rows (top first) up to `rows`, if not taken yet.
  void take(int rows) {
    rows = std::min(rows, height_);
    if (taken_ >= rows || !target_) return;
    constexpr int kBandRows = 16;
    SDL_Renderer* r = owner_->renderer;
    SDL_Texture* drawing = SDL_GetRenderTarget(r);
    if (drawing != target_) SDL_SetRenderTarget(r, target_);
    const size_t row = row_bytes();
    while (taken_ < rows) {
      const int n = std::min(kBandRows, rows - taken_);
      // The band's first row in the target: the file's top is the target's bottom unless
      // the picture was drawn upright.
      const int first = upright_ ? taken_ : height_ - taken_ - n;
      uint8_t* band = pixels_.get() + static_cast<size_t>(first) * row;
      const SDL_Rect rect{0, first, width_, n};
      if (!failed_ && SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ARGB8888, band,
                                           static_cast<int>(row)) != 0) {
        failed_ = true;
        error_ = sdl_error("reading pixels");
      }
      // A picture that could not be read is transparent.
      if (failed_) std::fill_n(band, n * row, uint8_t{0});
      // The same division as for RGBA: alpha is the fourth byte in both orders.
      opaque_ = unpremultiply(band, n * row) && opaque_;
      if (upright_) {
        for (int y = 0; y < n; ++y) {
          const SDL_Rect to{0, height_ - 1 - (first + y), width_, 1};
          SDL_UpdateTexture(picture_->sdl(), &to, band + y * row, static_cast<int>(row));
        }
      } else {
        SDL_UpdateTexture(picture_->sdl(), &rect, band, static_cast<int>(row));
      }
      if (cleared_opaque_) make_opaque(band, n * row);
      taken_ += n;
    }
    if (drawing != target_) SDL_SetRenderTarget(r, drawing);
    if (taken_ == height_) {
      picture_->set_opaque(opaque_ && !failed_);
      leave_texture();
    }
  }
  void take_all() { take(height_); }
  bool whole() const { return taken_ == height_; }
  // The target is about to go (everything is taken by then).
  void forget_target() { target_ = nullptr; }
  // The file's row y (top first), B, G, R, A, once taken.
  const uint8_t* file_row(int y) const {
    return pixels_.get() + static_cast<size_t>(upright_ ? y : height_ - 1 - y) * row_bytes();
  }
  // The memory, for the next picture; these rows are not looked at again.
  std::unique_ptr<uint8_t[]> give_up_memory() {
    leave_texture();
    target_ = nullptr;
    return std::move(pixels_);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  size_t row_bytes() const { return static_cast<size_t>(width_) * 4; }
  void leave_texture() {
    if (picture_ && picture_->pending() == this) picture_->set_pending(nullptr);
  }
  std::shared_ptr<SdlRenderDevice::Impl> owner_;  // keeps the renderer
  SDL_Texture* target_;
  std::shared_ptr<SdlTexture> picture_;
  int width_, height_;
  bool upright_, cleared_opaque_;
  std::unique_ptr<uint8_t[]> pixels_;  // B, G, R, A in the target's row order
  int taken_ = 0;
  bool opaque_ = true;
  bool failed_ = false;
  std::string error_;
};

void SdlTexture::settle() const {
  if (pending_) pending_->take_all();
}

std::unique_ptr<PictureWrite> begin_captured_png_write(const std::string& path,
                                                       std::shared_ptr<CapturedRows> rows);

// An off-screen picture. Drawing goes into an SDL target texture; its pixels (straight alpha)
// are taken from there into a plain texture that sprites show, so that the picture composites
// without the darkening a blended target would add, and into memory for the file.
class SdlRenderTarget : public RenderTarget {
 public:
  SdlRenderTarget(std::shared_ptr<SdlRenderDevice::Impl> owner, SDL_Texture* target,
                  std::shared_ptr<SdlTexture> picture, int w, int h)
      : owner_(std::move(owner)),
        target_(target),
        picture_(std::move(picture)),
        width_(w),
        height_(h) {}
  ~SdlRenderTarget() override {
    // A write under way keeps the rows; they must all be in memory before the target goes.
    if (rows_) {
      rows_->take_all();
      rows_->forget_target();
    }
    SDL_DestroyTexture(target_);
  }

  std::shared_ptr<Texture> texture() override { return picture_; }
  std::unique_ptr<PictureWrite> begin_png_write(const std::string& path) override {
    // A target saved before anything was drawn into it is a transparent picture.
    if (!rows_)
      return engine::begin_png_write(
          path, width_, height_, std::vector<uint8_t>(static_cast<size_t>(width_) * height_ * 4),
          false, true);
    return begin_captured_png_write(path, rows_);
  }
  bool save_png(const std::string& path, std::string* error) override {
    // B, G, R, A rows; the file is upright RGBA.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> upright(row * height_);
    if (rows_) {
      rows_->take_all();
      for (int y = 0; y < height_; ++y)
        std::copy_n(rows_->file_row(y), row, upright.data() + y * row);
    }
    bgra_to_rgba(upright);
    bool ok = write_png_atomically(path, width_, height_, upright, &last_error_);
    if (!ok && error) *error = last_error_;
    return ok;
  }

  SDL_Texture* target() const { return target_; }
  // Drawn over an opaque clear, the picture is opaque, as the screen it copies: blending
  // leaves a few alpha values short of 255 along soft edges, which the file does not keep.
  void set_opaque(bool on) { opaque_ = on; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& last_error() const { return last_error_; }

  // Before the target is drawn into again: the last picture's rows that someone may still
  // want (a write under way, a sprite showing the texture) are taken now; otherwise they are
  // dropped, and their memory serves the next picture.
  void before_drawing() {
    if (!rows_) return;
    if (rows_.use_count() > 1 || picture_.use_count() > 2) {
      rows_->take_all();
      return;
    }
    spare_ = rows_->give_up_memory();
    rows_.reset();
  }
  // After the drawing (renderer still pointed at the target): the picture's rows, to be taken
  // when wanted.
  void drawn(bool upright) {
    if (rows_) rows_->take_all();  // drawn into itself: what it showed is settled by now
    if (rows_ && rows_.use_count() == 1) spare_ = rows_->give_up_memory();
    rows_ = std::make_shared<CapturedRows>(owner_, target_, picture_, width_, height_, upright,
                                           opaque_, std::move(spare_));
  }

 private:
  std::shared_ptr<SdlRenderDevice::Impl> owner_;
  SDL_Texture* target_;
  std::shared_ptr<SdlTexture> picture_;
  int width_, height_;
  std::shared_ptr<CapturedRows> rows_;  // the last picture drawn
  std::unique_ptr<uint8_t[]> spare_;    // memory of a picture given up
  std::string last_error_;
  bool opaque_ = false;  // cleared with an opaque colour
};

#ifdef SALON_LIBPNG
// A PNG's pixels as B, G, R, A bytes (ARGB8888 in memory on a little-endian machine: the
// software renderer's fast path), rows top first; whether the file could hold transparency.
bool decode_png_bgra(const std::string& bytes, int* w, int* h, std::vector<uint8_t>* bgra,
                     bool* had_alpha, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    if (error) *error = std::string("libpng: ") + image.message;
    png_image_free(&image);
    return false;
  }
  *had_alpha = (image.format & (PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP)) != 0;
  image.format = PNG_FORMAT_BGRA;
  bgra->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bgra->data(), 0, nullptr)) {
    if (error) *error = std::string("libpng: ") + image.message;
    png_image_free(&image);
    return false;
  }
  // A picture that decoded with a warning is kept; the warning goes to the log once.
  if ((image.warning_or_error & PNG_IMAGE_WARNING) && error)
    *error = std::string("libpng: ") + image.message;
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return true;
}

// A PNG's bytes through libpng, its messages in *error (a warning with a picture, or the
// reason for none).
std::shared_ptr<Texture> load_png(const std::shared_ptr<SdlRenderDevice::Impl>& impl,
                                  const std::string& bytes, std::string* error) {
  int w = 0, h = 0;
  bool had_alpha = false;
  std::vector<uint8_t> argb;
  if (!decode_png_bgra(bytes, &w, &h, &argb, &had_alpha, error)) return nullptr;
  bool opaque = true;
  for (size_t i = 3; had_alpha && i < argb.size(); i += 4)
    if (argb[i] != 0xFF) {
      opaque = false;
      break;
    }
  auto texture = make_texture(impl, w, h, argb.data(), w * 4, error);
  if (!texture) return nullptr;
  texture->set_opaque(opaque);
  return texture;
}
#endif

const SdlTexture* ours(const Texture* t) {
  return dynamic_cast<const SdlTexture*>(t);
}

const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

void record(SdlCallRecording* into, const DrawCall& c, const SDL_Vertex* v, bool via_scratch) {
  if (!into) return;
  using Recorded = SdlCallRecording::Impl;
  Recorded::Call out{.kind = c.kind == DrawCall::Kind::Copy       ? Recorded::Kind::Copy
                             : c.kind == DrawCall::Kind::Geometry ? Recorded::Kind::Geometry
                                                                  : Recorded::Kind::Fill,
                     .texture = c.texture ? c.texture->sdl() : nullptr,
                     .src = c.src,
                     .dst = c.dst,
                     .angle = c.angle,
                     .flip = c.flip,
                     .ex = c.ex,
                     .blend = c.blend,
                     .scale = c.scale,
                     .mod = {c.mod.r, c.mod.g, c.mod.b, c.mod.a},
                     .via_scratch = via_scratch};
  if (c.kind == DrawCall::Kind::Geometry) {
    out.vertices.assign(v, v + c.vertex_count);
    if (c.quad) out.indices.assign(kQuadIndices, kQuadIndices + 6);
  }
  into->impl->calls.push_back(std::move(out));
}

// Sends one draw to SDL now, with the texture state it needs.
void run_call(SDL_Renderer* r, const DrawCall& c, const SDL_Vertex* v) {
  switch (c.kind) {
    case DrawCall::Kind::Copy:
      c.texture->set_mod(c.mod);
      c.texture->set_blend(c.blend);
      c.texture->set_scale_mode(c.scale);
      if (c.ex)
        SDL_RenderCopyExF(r, c.texture->sdl(), &c.src, &c.dst, c.angle, nullptr, c.flip);
      else
        SDL_RenderCopyF(r, c.texture->sdl(), &c.src, &c.dst);
      break;
    case DrawCall::Kind::Geometry:
      if (c.texture) {
        c.texture->set_mod({255, 255, 255, 255});
        c.texture->set_blend(c.blend);
        c.texture->set_scale_mode(c.scale);
      } else {
        SDL_SetRenderDrawBlendMode(r, c.blend);
      }
      SDL_RenderGeometry(r, c.texture ? c.texture->sdl() : nullptr, v, c.vertex_count,
                         c.quad ? kQuadIndices : nullptr, c.quad ? 6 : 0);
      break;
    case DrawCall::Kind::Fill:
      SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
      SDL_SetRenderDrawBlendMode(r, c.blend);
      SDL_RenderFillRectF(r, &c.dst);
      break;
  }
}

// A draw goes to SDL at once, or, inside an off-screen picture, is kept for its end.
void issue(SdlRenderDevice::Impl& impl, SdlCallRecording* recording, const DrawCall& c,
           const SDL_Vertex* v = nullptr) {
  if (impl.in_target) {
    DrawCall kept = c;
    if (v) {
      kept.first_vertex = impl.target_vertices.size();
      impl.target_vertices.insert(impl.target_vertices.end(), v, v + c.vertex_count);
    }
    impl.target_calls.push_back(kept);
    return;
  }
  run_call(impl.renderer, c, v);
  record(recording, c, v, false);
}

bool whole(float v) {
  return std::floor(v) == v;
}

// The largest scratch picture an upright copy may use.
constexpr int kMaxScratchSide = 4096;

// The draw an upright picture gets for `c`, a draw into the bottom-first one, with the very
// pixels `c` gives there, mirrored; false where that cannot be told for sure (triangles,
// rotations, a scaled copy that SDL would turn upside down itself, a fractional rectangle).
//
// Why it holds: SDL's software renderer makes a mirrored copy through temporary pictures: the
// source scaled whole into one of the destination's size (no blending, no mods), turned over
// exactly, then copied unscaled, with blending and mods, clipped to the target pixel by pixel.
// Upright, the same copy is that first scaling into the scratch picture, then the same
// unscaled copy without the turn. An unscaled copy is exact either way; a fill too.
bool upright_twin(const DrawCall& c, int width, int height, DrawCall* out, bool* via_scratch) {
  *out = c;
  *via_scratch = false;
  if (c.kind == DrawCall::Kind::Geometry || c.turned) return false;
  if (!whole(c.dst.x) || !whole(c.dst.y) || !whole(c.dst.w) || !whole(c.dst.h)) return false;
  out->dst.y = float(height) - c.dst.y - c.dst.h;
  if (c.kind == DrawCall::Kind::Fill) return true;
  const bool scaled = c.dst.w != float(c.src.w) || c.dst.h != float(c.src.h);
  if (!scaled && c.scale != SDL_ScaleModeNearest) return false;
  const int flip = c.flip ^ SDL_FLIP_VERTICAL;
  out->flip = SDL_RendererFlip(flip);
  out->ex = flip != 0;
  if (!scaled) return true;
  // A scaled copy has an upright twin only where it was mirrored. Within the picture, a plain
  // scaled copy; one that the picture's edge cuts goes through the scratch picture, so that
  // it is scaled whole before it is cut, as the mirrored one was.
  if (!(c.flip & SDL_FLIP_VERTICAL)) return false;
  *via_scratch = c.dst.x < 0 || c.dst.y < 0 || c.dst.x + c.dst.w > float(width) ||
                 c.dst.y + c.dst.h > float(height);
  return !*via_scratch || (c.dst.w <= kMaxScratchSide && c.dst.h <= kMaxScratchSide);
}

// `c` (upright) scaled into the scratch picture first, then copied from it unscaled.
void run_via_scratch(SdlRenderDevice::Impl& impl, SDL_Texture* target, const DrawCall& c) {
  SDL_Renderer* r = impl.renderer;
  const int w = int(c.dst.w), h = int(c.dst.h);
  if (impl.scratch_w < w || impl.scratch_h < h) {
    if (impl.scratch) SDL_DestroyTexture(impl.scratch);
    impl.scratch_w = std::max(impl.scratch_w, w);
    impl.scratch_h = std::max(impl.scratch_h, h);
    impl.scratch = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     impl.scratch_w, impl.scratch_h);
    if (!impl.scratch) {
      impl.scratch_w = impl.scratch_h = 0;
      return;
    }
  }
  const SDL_FRect at{0, 0, c.dst.w, c.dst.h};
  const SDL_Rect from{0, 0, w, h};
  c.texture->set_mod({255, 255, 255, 255});
  c.texture->set_blend(SDL_BLENDMODE_NONE);
  c.texture->set_scale_mode(c.scale);
  SDL_SetRenderTarget(r, impl.scratch);
  SDL_RenderCopyF(r, c.texture->sdl(), &c.src, &at);
  SDL_SetRenderTarget(r, target);
  SDL_SetTextureColorMod(impl.scratch, c.mod.r, c.mod.g, c.mod.b);
  SDL_SetTextureAlphaMod(impl.scratch, c.mod.a);
  SDL_SetTextureBlendMode(impl.scratch, c.blend);
  if (c.ex)
    SDL_RenderCopyExF(r, impl.scratch, &from, &c.dst, 0, nullptr, c.flip);
  else
    SDL_RenderCopyF(r, impl.scratch, &from, &c.dst);
}

}  // namespace

// --- creation ---------------------------------------------------------------------------

SdlRenderDevice::SdlRenderDevice(std::shared_ptr<Impl> impl, bool headless)
    : impl_(std::move(impl)), headless_(headless) {}

SdlRenderDevice::~SdlRenderDevice() = default;

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::create_headless(Size design, std::string* error) {
  auto impl = std::make_shared<Impl>();
  impl->design = design;
  impl->map.height = impl->frame_map.height = design.height;
  // ARGB8888 is the software renderer's fastest output; textures are converted to it.
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, int(design.width), int(design.height), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
  if (!impl->surface) {
    if (error) *error = sdl_error("creating the headless picture");
    return nullptr;
  }
  impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    if (error) *error = sdl_error("creating the software renderer");
    return nullptr;
  }
  impl->software = true;
  return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl), true));
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::create_for_window(SDL_Window* window, Size design,
                                                                    std::string* error) {
  auto impl = std::make_shared<Impl>();
  impl->window = window;
  impl->design = design;
  impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    if (error) *error = sdl_error("creating a renderer for the window");
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl->renderer, &info) == 0)
    impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  auto device = std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl), false));
  int w = 0, h = 0;
  device->output_size(&w, &h);
  device->impl_->frame_map = {w / design.width, h / design.height, float(h), true};
  device->impl_->map = device->impl_->frame_map;
  return device;
}

void SdlRenderDevice::set_targets_bottom_first(bool on) {
  impl_->targets_bottom_first = on;
}

int SdlRenderDevice::upright_pictures() const {
  return impl_->upright_pictures;
}

SDL_Window* SdlRenderDevice::window() const {
  return impl_->window;
}

void SdlRenderDevice::output_size(int* width, int* height) const {
  if (headless_) {
    *width = int(impl_->design.width);
    *height = int(impl_->design.height);
    return;
  }
  if (SDL_GetRendererOutputSize(impl_->renderer, width, height) != 0) *width = *height = 0;
}

// --- textures ---------------------------------------------------------------------------

std::shared_ptr<Texture> SdlRenderDevice::load_texture(const std::string& path,
                                                       std::string* error) {
  // Only a regular file of a sane size is read, and decoded from memory.
  auto bytes = read_regular_file(path, kMaxArtFileBytes, error);
  if (!bytes) return nullptr;
  // A PNG header is looked at before decoding: the decoder would take memory for whatever
  // size it claims.
  int claimed_w = 0, claimed_h = 0;
  bool png = bytes->compare(0, 4, "\x89PNG") == 0;
  if (png && (!png_header_size(*bytes, &claimed_w, &claimed_h, error) ||
              !png_size_plausible(claimed_w, claimed_h, bytes->size(), error)))
    return nullptr;
#ifdef SALON_LIBPNG
  // The game's art is PNG. libpng decodes it here with its messages kept for the log (through
  // SDL_image they went to a bare standard error); other formats are refused, so that no other
  // decoder takes memory for what a header claims.
  if (!png) {
    if (error) *error = "not a PNG file";
    return nullptr;
  }
  return load_png(impl_, *bytes, error);
#else
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  bool had_alpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette;
  // One conversion at load time: copies between equal formats are the software renderer's
  // fast path (PNGs decode as ABGR, which made every copy convert).
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    if (error) *error = sdl_error("converting the image");
    return nullptr;
  }
  bool opaque = true;
  if (had_alpha) {
    for (int y = 0; y < argb->h && opaque; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x)
        if ((row[x] >> 24) != 0xFF) {
          opaque = false;
          break;
        }
    }
  }
  auto texture = make_texture(impl_, argb->w, argb->h, argb->pixels, argb->pitch, error);
  SDL_FreeSurface(argb);
  if (!texture) return nullptr;
  texture->set_opaque(opaque);
  return texture;
#endif
}

#ifdef SALON_LIBPNG
namespace {

// A texture made first and filled a band of rows at a time as the PNG decodes, as many rows a
// step as the step's pixels allow. A PNG the step decoder leaves aside is decoded whole by its
// last step, as load_texture does.
class SdlTextureLoad : public TextureLoad {
 public:
  SdlTextureLoad(std::shared_ptr<SdlRenderDevice::Impl> impl, SdlRenderDevice* device,
                 std::string path)
      : impl_(std::move(impl)), device_(device), path_(std::move(path)) {}

  bool step(uint64_t* pixels) override {
    if (done_) return true;
    if (whole_) {  // left to the one-piece decoder
      texture_ = std::dynamic_pointer_cast<SdlTexture>(device_->load_texture(path_, &error_));
      if (texture_) {
        const auto used = static_cast<uint64_t>(texture_->size().width * texture_->size().height);
        *pixels -= std::min(*pixels, used);
      }
      return done_ = true;
    }
    if (!decoder_) {
      if (!start()) return done_ = true;
      if (whole_) return false;
    }
    if (!decoder_->step(pixels)) return false;
    if (decoder_->unsupported()) {
      decoder_.reset();
      texture_.reset();
      whole_ = true;
      return false;  // the next step decodes it whole
    }
    if (!decoder_->ok() || !upload_error_.empty()) {
      error_ = upload_error_.empty() ? decoder_->error() : upload_error_;
      texture_.reset();
    } else {
      texture_->set_opaque(decoder_->opaque());
    }
    decoder_.reset();
    return done_ = true;
  }

  std::shared_ptr<Texture> texture(std::string* error) override {
    if (error) *error = error_;
    return done_ && error_.empty() ? texture_ : nullptr;
  }

 private:
  // Reads the file and checks its header as load_texture does; false with error_ when it will
  // not do. A PNG gets the step decoder; anything else is left to load_texture (whole_).
  bool start() {
    auto bytes = read_regular_file(path_, kMaxArtFileBytes, &error_);
    if (!bytes) return false;
    int w = 0, h = 0;
    if (bytes->compare(0, 4, "\x89PNG") != 0) return whole_ = true;
    if (!png_header_size(*bytes, &w, &h, &error_) ||
        !png_size_plausible(w, h, bytes->size(), &error_))
      return false;
    decoder_ = std::make_unique<PngStepDecoder>(
        std::move(*bytes),
        [this](int width, int height) {
          texture_ = make_texture(impl_, width, height, nullptr, 0, &upload_error_);
          return texture_ != nullptr;
        },
        [this](int first, int rows, const uint8_t* bgra) {
          const SDL_Rect band{0, first, static_cast<int>(texture_->size().width), rows};
          if (upload_error_.empty() &&
              SDL_UpdateTexture(texture_->sdl(), &band, bgra, band.w * 4) != 0)
            upload_error_ = sdl_error("uploading texture");
        });
    return true;
  }

  std::shared_ptr<SdlRenderDevice::Impl> impl_;
  SdlRenderDevice* device_;
  std::string path_;
  std::unique_ptr<PngStepDecoder> decoder_;
  std::shared_ptr<SdlTexture> texture_;
  std::string error_;
  std::string upload_error_;
  bool whole_ = false;
  bool done_ = false;
};

}  // namespace
#endif

std::unique_ptr<TextureLoad> SdlRenderDevice::begin_texture_load(const std::string& path) {
#ifdef SALON_LIBPNG
  return std::make_unique<SdlTextureLoad>(impl_, this, path);
#else
  (void)path;
  return nullptr;  // no decoder in steps: the cache decodes the picture at once
#endif
}

bool SdlRenderDevice::decode_pixels(const std::string& path, int* width, int* height,
                                    std::vector<uint8_t>* bgra, std::string* error) {
  auto bytes = read_regular_file(path, kMaxArtFileBytes, error);
  if (!bytes) return false;
  int claimed_w = 0, claimed_h = 0;
  if (!png_header_size(*bytes, &claimed_w, &claimed_h, error) ||
      !png_size_plausible(claimed_w, claimed_h, bytes->size(), error))
    return false;
#ifdef SALON_LIBPNG
  bool had_alpha = false;
  return decode_png_bgra(*bytes, width, height, bgra, &had_alpha, error);
#else
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  SDL_Surface* argb =
      loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!argb) {
    if (error) *error = IMG_GetError();
    return false;
  }
  *width = argb->w;
  *height = argb->h;
  bgra->resize(static_cast<size_t>(argb->w) * argb->h * 4);
  for (int y = 0; y < argb->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch, argb->w * 4,
                bgra->data() + static_cast<size_t>(y) * argb->w * 4);
  SDL_FreeSurface(argb);
  return true;
#endif
}

std::shared_ptr<Texture> SdlRenderDevice::create_texture_bgra(int width, int height,
                                                              const uint8_t* bgra, bool opaque) {
  auto texture = make_texture(impl_, width, height, bgra, width * 4, nullptr);
  if (texture) texture->set_opaque(opaque);
  return texture;
}

bool SdlRenderDevice::update_texture(Texture& texture, int x, int y, int w, int h,
                                     const uint8_t* bgra, int pitch, bool opaque) {
  auto* t = dynamic_cast<SdlTexture*>(&texture);
  if (!t) return false;
  const SDL_Rect rect{x, y, w, h};
  if (SDL_UpdateTexture(t->sdl(), &rect, bgra, pitch) != 0) return false;
  t->set_opaque(opaque);
  return true;
}

std::shared_ptr<Texture> SdlRenderDevice::create_texture_rgba(int width, int height,
                                                              const uint8_t* rgba) {
  std::vector<uint8_t> argb(static_cast<size_t>(width) * height * 4);
  SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4,
                    SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4);
  auto texture = make_texture(impl_, width, height, argb.data(), width * 4, nullptr);
  if (!texture) return nullptr;
  bool opaque = true;
  for (size_t i = 3; i < argb.size() && opaque; i += 4)
    opaque = rgba[i] == 255;
  texture->set_opaque(opaque);
  return texture;
}

// --- frames and targets -----------------------------------------------------------------

void SdlRenderDevice::begin_frame(Color4B clear) {
  SDL_SetRenderTarget(impl_->renderer, nullptr);
  int w = 0, h = 0;
  output_size(&w, &h);
  impl_->frame_map = {w / impl_->design.width, h / impl_->design.height, float(h), true};
  impl_->map = impl_->frame_map;
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl_->renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(impl_->renderer);
  recording_ = record_next_;
  record_next_ = nullptr;
  if (recording_) {
    recording_->impl->renderer = impl_->renderer;
    recording_->impl->clear = {clear.r, clear.g, clear.b, clear.a};
    recording_->impl->calls.clear();
  }
}

void SdlRenderDevice::end_frame() {
  recording_ = nullptr;
  if (!pending_capture_.empty()) {
    capture_error_.clear();
    capture_ok_ = save_output_png(pending_capture_, &capture_error_);
    pending_capture_.clear();
  }
  if (headless_)
    SDL_RenderFlush(impl_->renderer);
  else
    SDL_RenderPresent(impl_->renderer);
}

std::unique_ptr<RenderTarget> SdlRenderDevice::create_render_target(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* target = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target) return nullptr;
  auto picture = make_texture(impl_, width, height, nullptr, 0, nullptr);
  if (!picture) {
    SDL_DestroyTexture(target);
    return nullptr;
  }
  return std::make_unique<SdlRenderTarget>(impl_, target, std::move(picture), width, height);
}

void SdlRenderDevice::begin_target(RenderTarget& target, Color4B clear) {
  auto* t = dynamic_cast<SdlRenderTarget*>(&target);
  if (!t) return;
  t->before_drawing();
  SDL_SetRenderTarget(impl_->renderer, t->target());
  t->set_opaque(clear.a == 255);
  impl_->in_target = true;
  impl_->target_calls.clear();
  impl_->target_vertices.clear();
  if (record_targets_) {
    recording_ = record_targets_;
    recording_->impl->renderer = impl_->renderer;
    recording_->impl->clear = {clear.r, clear.g, clear.b, clear.a};
    recording_->impl->calls.clear();
    recording_->impl->target_w = t->width();
    recording_->impl->target_h = t->height();
  }
  // Row 0 of the target holds the bottom of the world.
  impl_->map = {t->width() / impl_->design.width, t->height() / impl_->design.height,
                float(t->height()), false};
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl_->renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(impl_->renderer);
}

void SdlRenderDevice::end_target(RenderTarget& target) {
  auto* t = dynamic_cast<SdlRenderTarget*>(&target);
  if (!t || !impl_->in_target) return;
  impl_->in_target = false;
  // The picture is kept bottom row first, and SDL's software renderer makes every copy into
  // it a mirrored one, through temporary pictures the size of the copy: a screen's worth of
  // them, made and thrown away, for every capture. So it is drawn upright instead, each draw
  // mirrored, and its rows read back in reverse order; only when every draw of it has an
  // upright twin with the very same pixels (upright_twin), else as the draws came. A GPU
  // renderer mirrors for nothing and samples by its own rules: it keeps the plain way.
  std::vector<DrawCall>& calls = impl_->target_calls;
  std::vector<DrawCall> upright(calls.size());
  std::vector<bool> via_scratch(calls.size());
  bool all_twins = impl_->software && !impl_->targets_bottom_first;
  for (size_t i = 0; i < calls.size() && all_twins; ++i) {
    bool via = false;
    all_twins = upright_twin(calls[i], t->width(), t->height(), &upright[i], &via);
    via_scratch[i] = via;
  }
  const std::vector<DrawCall>& run = all_twins ? upright : calls;
  for (size_t i = 0; i < run.size(); ++i) {
    const DrawCall& c = run[i];
    if (all_twins && via_scratch[i])
      run_via_scratch(*impl_, t->target(), c);
    else
      run_call(impl_->renderer, c, impl_->target_vertices.data() + c.first_vertex);
    record(recording_, c, impl_->target_vertices.data() + c.first_vertex,
           all_twins && via_scratch[i]);
  }
  calls.clear();
  impl_->target_vertices.clear();
  impl_->upright_pictures += all_twins;
  t->drawn(all_twins);
  SDL_SetRenderTarget(impl_->renderer, nullptr);
  if (record_targets_) recording_ = nullptr;
  impl_->map = impl_->frame_map;
}

bool SdlRenderDevice::read_output(std::vector<uint8_t>* rgba, int* width, int* height,
                                  std::string* error) {
  if (impl_->in_target) {
    if (error) *error = "a render target is being drawn";
    return false;
  }
  output_size(width, height);
  if (*width <= 0 || *height <= 0) {
    if (error) *error = "the output has no size";
    return false;
  }
  return read_pixels(impl_->renderer, *width, *height, rgba, error);
}

bool SdlRenderDevice::save_output_png(const std::string& path, std::string* error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!read_output(&rgba, &w, &h, error)) return false;
  return write_png_atomically(path, w, h, rgba, error);
}

// --- drawing ----------------------------------------------------------------------------

namespace {

SDL_FPoint to_point(Vec2 p) {
  return {p.x, p.y};
}

// Rounds a span to whole pixels by its edges, so neighbouring sprites meet without gaps and
// a sprite lands where its position says (SDL would truncate).
void snap(float a, float b, float* start, float* length) {
  float lo = std::round(std::min(a, b)), hi = std::round(std::max(a, b));
  *start = lo;
  *length = hi - lo;
}

// Narrows one axis of a scaled copy to the source pixels whose image falls within
// [0, out): whole source pixels, so the picture lands exactly where the full copy would put it.
void clip_span(float out, bool flipped, int* src_pos, int* src_len, float* dst_pos,
               float* dst_len) {
  if (*src_len <= 0 || *dst_len <= 0) return;
  const float k = *dst_len / float(*src_len);  // output pixels per source pixel
  float lo = std::max(*dst_pos, 0.0f), hi = std::min(*dst_pos + *dst_len, out);
  if (hi <= lo) {
    *src_len = 0;
    return;
  }
  // Source offsets (from the first source pixel drawn at the destination's start).
  float a = (lo - *dst_pos) / k, b = (hi - *dst_pos) / k;
  int first = std::max(0, int(std::floor(a))), last = std::min(*src_len, int(std::ceil(b)));
  if (last <= first) {
    *src_len = 0;
    return;
  }
  float new_pos = *dst_pos + float(first) * k;
  // Mirrored, the destination's start shows the source's end.
  int src_first = flipped ? *src_pos + *src_len - last : *src_pos + first;
  *src_pos = src_first;
  *src_len = last - first;
  *dst_pos = new_pos;
  *dst_len = float(last - first) * k;
}

}  // namespace

void SdlRenderDevice::draw_sprite(const SpriteDraw& s) {
  const SdlTexture* tex = ours(s.texture);
  if (!tex || s.color.a == 0 || s.size.width <= 0 || s.size.height <= 0) return;
  const Rect view{{0, 0}, impl_->design};
  Rect box = s.transform.apply(Rect{{0, 0}, s.size});
  if (box.max_x() <= view.min_x() || box.min_x() >= view.max_x() || box.max_y() <= view.min_y() ||
      box.min_y() >= view.max_y()) {
    ++culled_;
    return;
  }

  SDL_Rect src{0, 0, tex->width(), tex->height()};
  if (s.source.size.width > 0 && s.source.size.height > 0) {
    src = {int(std::lround(s.source.origin.x)), int(std::lround(s.source.origin.y)),
           int(std::lround(s.source.size.width)), int(std::lround(s.source.size.height))};
  }
  float w = s.size.width, h = s.size.height;
  // (s, t): texture column and row fractions over the source (t downwards) to content
  // points (y up); the sprite's own flips mirror the mapping.
  Affine local{s.flip_x ? -w : w, 0, 0, s.flip_y ? h : -h, s.flip_x ? w : 0, s.flip_y ? 0 : h};
  Affine m = impl_->map.affine() * s.transform * local;

  SDL_BlendMode blend = sdl_blend(s.blend);
  SDL_Renderer* r = impl_->renderer;
  // The software renderer mirrors and turns a picture through temporary copies of the source
  // and of the destination: for a picture or a destination larger than the whole output (art
  // far bigger than its layout) those would take tens of MiB a draw. Such a draw goes as two
  // textured triangles, which need no copy.
  auto oversized = [&](float dst_w, float dst_h) {
    if (!impl_->software) return false;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(r, &out_w, &out_h);
    const float out = float(out_w) * float(out_h);
    return float(src.w) * float(src.h) > out || dst_w * dst_h > out;
  };

  if (m.b == 0 && m.c == 0 &&
      !((m.a < 0 || m.d < 0) && oversized(std::fabs(m.a), std::fabs(m.d)))) {
    // Axis-aligned, the common case: a plain copy, mirrored if need be.
    SDL_FRect dst;
    snap(m.tx, m.tx + m.a, &dst.x, &dst.w);
    snap(m.ty, m.ty + m.d, &dst.y, &dst.h);
    if (dst.w <= 0 || dst.h <= 0) return;
    // A captured picture's rows come in before it is first drawn.
    tex->settle();
    // An opaque picture drawn at full opacity needs no blending: a plain copy is several
    // times cheaper in the software renderer.
    if (blend == SDL_BLENDMODE_BLEND && tex->opaque() && s.color.a == 255)
      blend = SDL_BLENDMODE_NONE;
    bool scaled = dst.w != src.w || dst.h != src.h;
    int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(r, &out_w, &out_h);
    if (dst.w * dst.h > float(out_w) * float(out_h)) {
      // Larger than the whole output (a picture zooming in): the software renderer scales
      // into a temporary picture of the whole destination, 300 MiB for a full-screen
      // picture at 10x. Only the part that lands on the output is copied.
      clip_span(float(out_w), flip & SDL_FLIP_HORIZONTAL, &src.x, &src.w, &dst.x, &dst.w);
      clip_span(float(out_h), flip & SDL_FLIP_VERTICAL, &src.y, &src.h, &dst.y, &dst.h);
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    }
    issue(*impl_, recording_,
          {.kind = DrawCall::Kind::Copy,
           .texture = tex,
           .src = src,
           .dst = dst,
           .flip = SDL_RendererFlip(flip),
           .ex = flip != 0,
           .blend = blend,
           .scale = scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest,
           .mod = s.color});
    return;
  }

  Vec2 es{m.a, m.b}, et{m.c, m.d};
  float dw = std::hypot(es.x, es.y), dh = std::hypot(et.x, et.y);
  float dot = es.x * et.x + es.y * et.y;
  if (std::fabs(dot) <= 1e-4f * dw * dh && !oversized(dw, dh)) {
    // Rotation (and scale, and a mirror): one rotated copy about the quad's centre.
    float cross = es.x * et.y - es.y * et.x;
    double angle = std::atan2(es.y, es.x) * 180.0 / std::numbers::pi;
    Vec2 c = m.apply(Vec2{0.5f, 0.5f});
    SDL_FRect dst{c.x - dw / 2, c.y - dh / 2, dw, dh};
    tex->settle();
    // Linear filtering makes the software renderer's rotation several times slower.
    issue(*impl_, recording_,
          {.kind = DrawCall::Kind::Copy,
           .texture = tex,
           .src = src,
           .dst = dst,
           .angle = angle,
           .flip = cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE,
           .ex = true,
           .turned = true,
           .blend = blend,
           .scale = impl_->software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear,
           .mod = s.color});
    return;
  }

  // Shear (or a mirrored or turned picture too large to copy): two textured triangles.
  tex->settle();
  float tw = float(tex->width()), th = float(tex->height());
  SDL_Color col{s.color.r, s.color.g, s.color.b, s.color.a};
  SDL_Vertex v[4];
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    float cs = corners[i][0], ct = corners[i][1];
    v[i].position = to_point(m.apply(Vec2{cs, ct}));
    v[i].color = col;
    v[i].tex_coord = {(src.x + cs * src.w) / tw, (src.y + ct * src.h) / th};
  }
  issue(*impl_, recording_,
        {.kind = DrawCall::Kind::Geometry,
         .texture = tex,
         .blend = blend,
         .scale = SDL_ScaleModeLinear,
         .vertex_count = 4,
         .quad = true},
        v);
}

void SdlRenderDevice::fill_rect(const Affine& transform, Size size, Color4B color) {
  if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
  Affine m = impl_->map.affine() * transform;
  if (m.b == 0 && m.c == 0) {
    SDL_FRect dst;
    snap(m.tx, m.tx + m.a * size.width, &dst.x, &dst.w);
    snap(m.ty, m.ty + m.d * size.height, &dst.y, &dst.h);
    issue(*impl_, recording_,
          {.kind = DrawCall::Kind::Fill,
           .dst = dst,
           .blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
           .mod = color});
    return;
  }
  SDL_Color col{color.r, color.g, color.b, color.a};
  SDL_Vertex v[4];
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    v[i].position =
        to_point(m.apply(Vec2{corners[i][0] * size.width, corners[i][1] * size.height}));
    v[i].color = col;
    v[i].tex_coord = {0, 0};
  }
  issue(*impl_, recording_,
        {.kind = DrawCall::Kind::Geometry,
         .blend = SDL_BLENDMODE_BLEND,
         .mod = color,
         .vertex_count = 4,
         .quad = true},
        v);
}

void SdlRenderDevice::draw_triangles(const Texture* texture, const Vertex* vertices, int count,
                                     BlendMode blend) {
  if (!vertices || count < 3) return;
  count -= count % 3;
  const SdlTexture* tex = ours(texture);
  if (tex) tex->settle();
  Affine m = impl_->map.affine();
  auto& out = impl_->vertices;
  out.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Vertex& in = vertices[i];
    out[i].position = to_point(m.apply(in.position));
    out[i].color = {in.color.r, in.color.g, in.color.b, in.color.a};
    out[i].tex_coord = {in.uv.x, in.uv.y};
  }
  issue(*impl_, recording_,
        {.kind = DrawCall::Kind::Geometry,
         .texture = tex,
         .blend = sdl_blend(blend),
         .scale = SDL_ScaleModeLinear,
         .vertex_count = count},
        out.data());
}

// --- PNG files --------------------------------------------------------------------------

namespace {

// An SDL stream that appends to a string, so that the PNG is encoded in memory and written by
// write_file_atomically, which checks every step.
struct PngBytes {
  std::string bytes;
  size_t pos = 0;
};

#ifndef SALON_LIBPNG
Sint64 png_bytes_size(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<PngBytes*>(rw->hidden.unknown.data1)->bytes.size());
}
Sint64 png_bytes_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* out = static_cast<PngBytes*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(out->pos)
                                        : static_cast<Sint64>(out->bytes.size());
  if (offset < -base) return SDL_SetError("seek before the start");
  out->pos = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(out->pos);
}
size_t png_bytes_read(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
size_t png_bytes_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<PngBytes*>(rw->hidden.unknown.data1);
  if (size != 0 && count > SIZE_MAX / size) return 0;
  size_t n = size * count;
  if (out->bytes.size() < out->pos + n) out->bytes.resize(out->pos + n);
  std::copy_n(static_cast<const char*>(data), n, out->bytes.begin() + out->pos);
  out->pos += n;
  return count;
}
int png_bytes_close(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
#endif

}  // namespace

namespace {

// The PNG's bytes, in memory.
bool encode_png(int width, int height, const std::vector<uint8_t>& rgba, std::string* out,
                std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
#ifdef SALON_LIBPNG
  // libpng's fast setting: shots and saved pictures are written often and read rarely, so
  // speed matters more than a smaller file (on a busy full-screen frame about half the time of
  // SDL_image's default level, for a file two and a half times larger: bench/frame_bench).
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  PngBytes png;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  png.bytes.resize(size);
  if (!png_image_write_to_memory(&image, png.bytes.data(), &size, 0, rgba.data(), width * 4,
                                 nullptr)) {
    if (error) *error = std::string("encoding the PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  png.bytes.resize(size);
#else
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = sdl_error("wrapping the picture");
    return false;
  }
  PngBytes png;
  SDL_RWops* rw = SDL_AllocRW();
  int rc = -1;
  if (rw) {
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &png;
    rw->size = png_bytes_size;
    rw->seek = png_bytes_seek;
    rw->read = png_bytes_read;
    rw->write = png_bytes_write;
    rw->close = png_bytes_close;
    rc = IMG_SavePNG_RW(surface, rw, 0);
    SDL_RWclose(rw);
  }
  SDL_FreeSurface(surface);
  if (rc != 0 || png.bytes.empty()) {
    if (error) *error = std::string("encoding the PNG: ") + IMG_GetError();
    return false;
  }
#endif
  *out = std::move(png.bytes);
  return true;
}

}  // namespace

bool write_png_atomically(const std::string& path, int width, int height,
                          const std::vector<uint8_t>& rgba, std::string* error,
                          const FileCalls& calls) {
  std::string png;
  if (!encode_png(width, height, rgba, &png, error)) return false;
  return write_file_atomically(path, png, error, calls);
}

namespace {

// The steps of a spread write: encoding slices, then the file's own steps.
class SpreadPngWrite : public PictureWrite {
 public:
  SpreadPngWrite(const std::string& path, int width, int height, std::vector<uint8_t> rgba,
                 bool bottom_first, bool bgra, const FileCalls& calls)
      : file_(path, calls),
        width_(width),
        height_(height),
        rgba_(std::move(rgba)),
        bottom_first_(bottom_first),
        bgra_(bgra) {
    if (width <= 0 || height <= 0 || rgba_.size() < static_cast<size_t>(width) * height * 4)
      finish(false, "no picture to write");
  }
  // A captured picture's rows, taken as the slices want them.
  SpreadPngWrite(const std::string& path, std::shared_ptr<CapturedRows> rows)
      : file_(path, {}),
        width_(rows->width()),
        height_(rows->height()),
        rows_(std::move(rows)),
        bottom_first_(false),
        bgra_(true) {}
  ~SpreadPngWrite() override { end_encoder(); }

  void step() override {
    if (done_) return;
    if (row_ < height_) {
      encode_slice();
      return;
    }
    // The disk's waits run on the writer's helper thread, each given a fixed number of frames
    // (so the file is whole on the same frame however fast the disk is), and only waited for
    // here when the disk is slower than that.
    const int step = io_step_++;
    if (step == 0) {
      // The pixels are in the PNG now.
      rgba_ = {};
      rows_.reset();
      if (!file_.begin(png_bytes_))
        finish(false, file_.error());
      else
        file_.start_sync();
    } else if (step == kPngSyncSteps) {
      if (!file_.finish() || !file_.place())
        finish(false, file_.error());
      else
        file_.start_sync_folder();
    } else if (step == kPngSyncSteps + kPngFolderSyncSteps) {
      if (!file_.finish())
        finish(false, file_.error());
      else
        finish(true, "");
    }
  }
  bool done() const override { return done_; }
  bool ok() const override { return ok_; }
  const std::string& error() const override { return error_; }
  void abandon() override {
    if (done_) return;
    end_encoder();
    file_.abandon();
    finish(false, "abandoned for a newer picture");
  }

 private:
  void finish(bool ok, std::string error) {
    done_ = true;
    ok_ = ok;
    error_ = std::move(error);
    rgba_ = {};
    rows_.reset();
    png_bytes_ = {};
  }

  // The captured rows, top first, as the PNG takes them.
  const uint8_t* row_at(int y) const {
    if (rows_) return rows_->file_row(y);
    const size_t stride = static_cast<size_t>(width_) * 4;
    return rgba_.data() + static_cast<size_t>(bottom_first_ ? height_ - 1 - y : y) * stride;
  }

#ifdef SALON_LIBPNG
  static void on_error(png_structp p, png_const_charp message) {
    auto* self = static_cast<SpreadPngWrite*>(png_get_error_ptr(p));
    self->encoder_error_ = message ? message : "libpng failed";
    png_longjmp(p, 1);
  }
  static void on_warning(png_structp, png_const_charp) {}
  static void on_write(png_structp p, png_bytep data, png_size_t n) {
    static_cast<SpreadPngWrite*>(png_get_io_ptr(p))
        ->png_bytes_.append(reinterpret_cast<char*>(data), n);
  }
  static void on_flush(png_structp) {}

  // The settings of write_png_atomically's fast setting, so that both give the same bytes.
  bool start_encoder() {
    encoder_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
    info_ = encoder_ ? png_create_info_struct(encoder_) : nullptr;
    if (!encoder_ || !info_) return false;
    if (setjmp(png_jmpbuf(encoder_))) return false;
    png_set_write_fn(encoder_, this, on_write, on_flush);
    png_set_IHDR(encoder_, info_, static_cast<png_uint_32>(width_),
                 static_cast<png_uint_32>(height_), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_sRGB(encoder_, info_, PNG_sRGB_INTENT_PERCEPTUAL);
    // Rows in B, G, R, A order are turned into the file's RGBA as they go in.
    if (bgra_) png_set_bgr(encoder_);
    png_set_filter(encoder_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(encoder_, 3);
    png_write_info(encoder_, info_);
    return true;
  }
  bool encode_rows(int from, int to) {
    if (setjmp(png_jmpbuf(encoder_))) return false;
    for (int y = from; y < to; ++y)
      png_write_row(encoder_, const_cast<png_bytep>(row_at(y)));
    if (to == height_) png_write_end(encoder_, info_);
    return true;
  }
  void end_encoder() {
    if (encoder_) png_destroy_write_struct(&encoder_, info_ ? &info_ : nullptr);
    encoder_ = nullptr;
    info_ = nullptr;
  }
  void encode_slice() {
    if (row_ == 0 && !start_encoder()) {
      end_encoder();
      finish(false, "encoding the PNG: " + encoder_error_);
      return;
    }
    const int to = std::min(height_, row_ + kPngRowsPerStep);
    if (rows_) rows_->take(to);
    if (!encode_rows(row_, to)) {
      end_encoder();
      finish(false, "encoding the PNG: " + encoder_error_);
      return;
    }
    row_ = to;
    if (row_ == height_) end_encoder();
  }
  png_structp encoder_ = nullptr;
  png_infop info_ = nullptr;
  std::string encoder_error_ = "libpng failed";
#else
  void end_encoder() {}
  // Without libpng the picture is encoded in one piece, then written in steps as above.
  void encode_slice() {
    if (rows_) rows_->take_all();
    std::vector<uint8_t> upright(static_cast<size_t>(width_) * height_ * 4);
    const size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
      std::copy_n(row_at(y), stride, upright.data() + y * stride);
    if (bgra_) bgra_to_rgba(upright);
    std::string error;
    if (!encode_png(width_, height_, upright, &png_bytes_, &error)) {
      finish(false, error);
      return;
    }
    row_ = height_;
  }
#endif

  AtomicFileWriter file_;
  int width_, height_;
  std::vector<uint8_t> rgba_;
  std::shared_ptr<CapturedRows> rows_;  // instead of rgba_
  bool bottom_first_;
  bool bgra_;
  std::string png_bytes_;
  int row_ = 0;
  int io_step_ = 0;
  bool done_ = false;
  bool ok_ = false;
  std::string error_;
};

std::unique_ptr<PictureWrite> begin_captured_png_write(const std::string& path,
                                                       std::shared_ptr<CapturedRows> rows) {
  return std::make_unique<SpreadPngWrite>(path, std::move(rows));
}

}  // namespace

std::unique_ptr<PictureWrite> begin_png_write(const std::string& path, int width, int height,
                                              std::vector<uint8_t> rgba, bool bottom_first,
                                              bool bgra, const FileCalls& calls) {
  return std::make_unique<SpreadPngWrite>(path, width, height, std::move(rgba), bottom_first, bgra,
                                          calls);
}

}  // namespace engine
