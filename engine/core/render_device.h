// The drawing interface the node tree renders through. Coordinates handed to the device are
// world points of the game's design space (origin bottom left, y up); the device maps
// them onto its output (window pixels or an off-screen picture). The core never includes a
// graphics library: the SDL back end lives in engine/render, and NullRenderDevice below
// draws nothing (tests, and headless frames that nobody looks at).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

// A decoded image owned by a device. Its size is in pixels, which are points here.
class Texture {
 public:
  explicit Texture(Size size) : size_(size) {}
  virtual ~Texture() = default;
  Size size() const { return size_; }

 private:
  Size size_;
};

enum class BlendMode { Alpha, Additive, None };

// One sprite: its content rectangle (0,0)-(size) mapped to the world by `transform`.
struct SpriteDraw {
  const Texture* texture = nullptr;
  Affine transform;
  Size size;      // content size in points
  Rect source;    // the part of the texture shown, in texture pixels
  Color4B color;  // tint and opacity (a)
  bool flip_x = false;
  bool flip_y = false;
  BlendMode blend = BlendMode::Alpha;
};

struct Vertex {
  Vec2 position;  // world points
  Vec2 uv;        // 0..1 over the texture
  Color4B color;
};

// A picture file being written a piece at a time (its encoding, then the safe write of
// write_file_atomically), so that no single frame carries the whole of it. Each step() does
// one piece, a fixed share of the work, so that a run takes the same frames every time.
class PictureWrite {
 public:
  virtual ~PictureWrite() = default;
  virtual void step() = 0;
  // Whole on disk, or failed.
  virtual bool done() const = 0;
  // After done(): whether the file is in place; error() says why not.
  virtual bool ok() const = 0;
  virtual const std::string& error() const = 0;
  // Drops an unfinished write: its temporary goes and the file stays as it was.
  virtual void abandon() = 0;
};

// A write that was finished at once.
class FinishedPictureWrite : public PictureWrite {
 public:
  FinishedPictureWrite(bool ok, std::string error) : ok_(ok), error_(std::move(error)) {}
  void step() override {}
  bool done() const override { return true; }
  bool ok() const override { return ok_; }
  const std::string& error() const override { return error_; }
  void abandon() override {}

 private:
  bool ok_;
  std::string error_;
};

// An off-screen picture a node tree can be drawn into. Its texture is stored bottom row
// first, so a sprite made from it shows the picture upright only when flipped vertically.
class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual std::shared_ptr<Texture> texture() = 0;
  // Writes an upright PNG with alpha through write_file_atomically (engine/core/file_io.h):
  // the old file stays until the new one is whole on disk. False with *error (if given) when
  // the new picture is not safely in place.
  virtual bool save_png(const std::string& path, std::string* error) = 0;
  // The same picture and file as save_png, written over the coming steps; the write keeps
  // what it needs, so the target may go before it is done. By default it is written at once.
  virtual std::unique_ptr<PictureWrite> begin_png_write(const std::string& path) {
    std::string error;
    bool ok = save_png(path, &error);
    return std::make_unique<FinishedPictureWrite>(ok, error);
  }
};

// An image file decoded a band of rows at a time (see RenderDevice::begin_texture_load).
class TextureLoad {
 public:
  virtual ~TextureLoad() = default;
  // Decodes rows while `*pixels` lasts (one row at least), taking what it used from it; true
  // once the picture is whole or has failed.
  virtual bool step(uint64_t* pixels) = 0;
  // The picture once whole and clean; null otherwise, with *error saying why.
  virtual std::shared_ptr<Texture> texture(std::string* error) = 0;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // Decodes an image file; null (with *error set) when it is missing or undecodable.
  virtual std::shared_ptr<Texture> load_texture(const std::string& path, std::string* error) = 0;
  // The same picture decoded over several steps, for loading ahead without a long frame; null
  // when this device has no such decoder (then load_texture does it at once).
  virtual std::unique_ptr<TextureLoad> begin_texture_load(const std::string& /*path*/) {
    return nullptr;
  }

  // Pictures whose pixels the engine changes itself (a frame animation played by deltas), as
  // B, G, R, A bytes, rows top first. A device that keeps no pixels (the null one) gives none,
  // and such an animation decodes its frames instead.
  virtual bool keeps_pixels() const { return false; }
  virtual bool decode_pixels(const std::string& /*path*/, int* /*width*/, int* /*height*/,
                             std::vector<uint8_t>* /*bgra*/, std::string* error) {
    if (error) *error = "this device keeps no pixels";
    return false;
  }
  virtual std::shared_ptr<Texture> create_texture_bgra(int /*width*/, int /*height*/,
                                                       const uint8_t* /*bgra*/, bool /*opaque*/) {
    return nullptr;
  }
  // Replaces a rectangle of a texture from create_texture_bgra (`pitch` bytes a row); `opaque`:
  // whether the whole picture is opaque now.
  virtual bool update_texture(Texture& /*texture*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/,
                              const uint8_t* /*bgra*/, int /*pitch*/, bool /*opaque*/) {
    return false;
  }

  // A frame on the device's own output.
  virtual void begin_frame(Color4B clear) = 0;
  virtual void end_frame() = 0;
  // A frame into an off-screen picture; between these two, draws go into the target.
  virtual std::unique_ptr<RenderTarget> create_render_target(int width, int height) = 0;
  virtual void begin_target(RenderTarget& target, Color4B clear) = 0;
  virtual void end_target(RenderTarget& target) = 0;

  virtual void draw_sprite(const SpriteDraw& sprite) = 0;
  // A filled rectangle (0,0)-(size) mapped by `transform`.
  virtual void fill_rect(const Affine& transform, Size size, Color4B color) = 0;
  // Textured, coloured triangles (count a multiple of 3); texture may be null (plain colour).
  virtual void draw_triangles(const Texture* texture, const Vertex* vertices, int count,
                              BlendMode blend) = 0;
  // Whether frames are looked at (a window or a requested shot): headless runs skip drawing.
  virtual bool wants_frames() const { return true; }
};

// Draws nothing. Textures get their size from the PNG header, so layouts and box tests
// behave as with real pictures.
class NullRenderDevice : public RenderDevice {
 public:
  std::shared_ptr<Texture> load_texture(const std::string& path, std::string* error) override;
  void begin_frame(Color4B) override {}
  void end_frame() override {}
  std::unique_ptr<RenderTarget> create_render_target(int width, int height) override;
  void begin_target(RenderTarget&, Color4B) override {}
  void end_target(RenderTarget&) override {}
  void draw_sprite(const SpriteDraw&) override { ++sprites_drawn; }
  void fill_rect(const Affine&, Size, Color4B) override {}
  void draw_triangles(const Texture*, const Vertex*, int, BlendMode) override {}
  bool wants_frames() const override { return false; }

  int sprites_drawn = 0;
  // Pictures have no pixels here: a save is only remembered (the path), or refused while
  // fail_saves is on, so game tests see both outcomes.
  std::vector<std::string> saved_paths;
  bool fail_saves = false;
};

// The largest picture side decoded; a header that claims more is refused before any memory
// is taken for it.
inline constexpr int kMaxPictureSide = 16384;

// The most pixels a picture may have (the game's biggest is 1.2 million, 820 x 1480), and
// the longest side: no layout needs more.
inline constexpr uint64_t kMaxPicturePixels = uint64_t{2048} * 2048;
inline constexpr int kMaxDecodedSide = 2048;

// Whether a PNG of `file_bytes` bytes can hold the width x height its header claims: at most
// kMaxPicturePixels and kMaxDecodedSide a side, and no more than its compressed data could give
// (deflate packs at most about 1032 bytes into one, a pixel takes at least a bit). False, with
// *error, for a header that lies, before any memory is taken for it.
bool png_size_plausible(int width, int height, size_t file_bytes, std::string* error);

// Width and height from the first bytes of a PNG (its signature and header chunk), without
// decoding; false with *error when they are not a PNG header or claim an absurd size.
bool png_header_size(const std::string& head, int* width, int* height, std::string* error);
// The same, read from a file (a regular file of at most kMaxArtFileBytes).
bool read_png_size(const std::string& path, int* width, int* height, std::string* error);

}  // namespace engine
