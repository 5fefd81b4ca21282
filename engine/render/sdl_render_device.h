// The render device on SDL_Renderer. Two outputs:
//  - headless: SDL's software renderer on an off-screen ARGB8888 picture of the design size; needs
//    no display, no window and no SDL_Init. It draws only when asked (wants_frames() is
//    false): the headless runner draws a frame for a shot or a capture, not every frame.
//  - window: SDL's default renderer on a window (vsync); the game's design space is
//    stretched over the window on each axis (exact fit).
//
// Units: the core hands world points (origin bottom left, y up); the device maps them onto
// output pixels (origin top left, y down). Render targets hold their picture bottom row first
// (row 0 is the bottom of the world), so a sprite made from one is upright only when flipped
// vertically.
//
// Ownership: the device owns the SDL renderer (and the window, for the window output). Every
// texture it hands out keeps the renderer alive, so textures may outlive the device object.
// This header includes no SDL header; only sdl_*.cpp files do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/render_device.h"

struct SDL_Window;

namespace engine {

// One frame's SDL calls as the device issued them (the benchmarks' bare loop): replay() sends
// the same calls with the same textures, rectangles and states straight to SDL, with no node
// tree, no transforms and no state tracking of ours.
// A recording that replayed an off-screen picture keeps a target of the device's renderer:
// it goes before the device.
class SdlCallRecording {
 public:
  SdlCallRecording();
  ~SdlCallRecording();
  SdlCallRecording(const SdlCallRecording&) = delete;
  SdlCallRecording& operator=(const SdlCallRecording&) = delete;
  // Clears the output, issues every call, flushes. An off-screen picture's calls are drawn
  // into a target of its size, made on the first replay and kept, as the game keeps its own.
  void replay() const;
  int draw_calls() const;
  // Forgets the calls (what it made is kept).
  void clear();
  // Makes the off-screen picture's target now, cleared and read once, if not made yet.
  void prepare() const;
  struct Impl;
  std::unique_ptr<Impl> impl;
};

class SdlRenderDevice : public RenderDevice {
 public:
  // `design`: the game's design space in points, which the device maps onto its output.
  // The headless device, a picture of the design size in pixels; null (and *error set) if SDL
  // cannot make a software renderer.
  static std::unique_ptr<SdlRenderDevice> create_headless(Size design, std::string* error);
  // A device drawing into `window` (taken over: the device destroys it last). Tries the
  // default renderer with vsync, then the software one; null (and *error) if neither works.
  static std::unique_ptr<SdlRenderDevice> create_for_window(SDL_Window* window, Size design,
                                                            std::string* error);
  ~SdlRenderDevice() override;

  std::shared_ptr<Texture> load_texture(const std::string& path, std::string* error) override;
  std::unique_ptr<TextureLoad> begin_texture_load(const std::string& path) override;
  bool keeps_pixels() const override { return true; }
  bool decode_pixels(const std::string& path, int* width, int* height, std::vector<uint8_t>* bgra,
                     std::string* error) override;
  std::shared_ptr<Texture> create_texture_bgra(int width, int height, const uint8_t* bgra,
                                               bool opaque) override;
  bool update_texture(Texture& texture, int x, int y, int w, int h, const uint8_t* bgra, int pitch,
                      bool opaque) override;
  // A texture from straight-alpha RGBA bytes (4 per pixel, rows top first).
  std::shared_ptr<Texture> create_texture_rgba(int width, int height, const uint8_t* rgba);

  void begin_frame(Color4B clear) override;
  void end_frame() override;
  std::unique_ptr<RenderTarget> create_render_target(int width, int height) override;
  void begin_target(RenderTarget& target, Color4B clear) override;
  void end_target(RenderTarget& target) override;

  void draw_sprite(const SpriteDraw& sprite) override;
  void fill_rect(const Affine& transform, Size size, Color4B color) override;
  void draw_triangles(const Texture* texture, const Vertex* vertices, int count,
                      BlendMode blend) override;
  bool wants_frames() const override { return !headless_; }

  bool headless() const { return headless_; }
  // Output size in pixels (the window's drawable size, or the design size headless).
  void output_size(int* width, int* height) const;
  // The output as it is now (the latest frame drawn), straight-alpha RGBA, rows top first.
  // For a window this must be called between the drawing and end_frame(), which presents.
  bool read_output(std::vector<uint8_t>* rgba, int* width, int* height, std::string* error);
  // read_output, written as a PNG by write_png_atomically.
  bool save_output_png(const std::string& path, std::string* error);
  // The next end_frame() writes the frame as a PNG before presenting it (a window's frame is
  // gone once presented). capture_status() tells how the last one went.
  void capture_next_frame(std::string path) { pending_capture_ = std::move(path); }
  bool capture_status(std::string* error) const {
    if (error) *error = capture_error_;
    return capture_ok_;
  }
  // Sprites skipped because their box lay wholly outside the view (for tests and benches).
  int culled_count() const { return culled_; }
  // Off-screen pictures drawn upright so far (see set_targets_bottom_first).
  int upright_pictures() const;
  // The next frame on the device's own output (begin_frame to end_frame) is also written down
  // call by call into `into` (which must outlive that frame and the device's textures' use).
  void record_next_frame(SdlCallRecording* into) { record_next_ = into; }
  // While set, each off-screen picture drawn (begin_target to end_target) is written down into
  // `into`, replacing what it held; its replay draws into a new target and reads it back.
  void record_targets(SdlCallRecording* into) { record_targets_ = into; }
  // Off-screen pictures drawn the plain way, bottom row first, each draw as it comes, never
  // upright (see end_target; only the software renderer draws them upright): for comparing
  // the two, pixel for pixel.
  void set_targets_bottom_first(bool on);
  SDL_Window* window() const;

  struct Impl;

 private:
  explicit SdlRenderDevice(std::shared_ptr<Impl> impl, bool headless);
  std::shared_ptr<Impl> impl_;
  bool headless_;
  int culled_ = 0;
  SdlCallRecording* record_next_ = nullptr;
  SdlCallRecording* recording_ = nullptr;
  SdlCallRecording* record_targets_ = nullptr;
  std::string pending_capture_;
  bool capture_ok_ = false;
  std::string capture_error_ = "no capture was asked for";
};

// Writes straight-alpha RGBA pixels (rows top first) as a PNG, encoded in memory and written
// by write_file_atomically: the old picture stays until the new one is whole on disk, and a
// failed write (a full disk) is false with *error, never a torn file. `calls`: see FileCalls.
bool write_png_atomically(const std::string& path, int width, int height,
                          const std::vector<uint8_t>& rgba, std::string* error,
                          const FileCalls& calls = {});

// The same file, byte for byte, written a piece each step(): the rows a slice at a time
// (kPngRowsPerStep), then the file written and its sync begun on a helper thread; after
// kPngSyncSteps steps it is put in place and its folder's sync begun, which has
// kPngFolderSyncSteps steps. A step waits on the disk only when it is slower than that, so the
// file is whole on the same step whatever the disk. `bottom_first`: the rows are stored bottom
// row first; `bgra`: the pixels are B, G, R, A bytes (both as a render target keeps them).
inline constexpr int kPngRowsPerStep = 64;
inline constexpr int kPngSyncSteps = 6;
inline constexpr int kPngFolderSyncSteps = 2;
std::unique_ptr<PictureWrite> begin_png_write(const std::string& path, int width, int height,
                                              std::vector<uint8_t> rgba, bool bottom_first,
                                              bool bgra = false, const FileCalls& calls = {});

}  // namespace engine
