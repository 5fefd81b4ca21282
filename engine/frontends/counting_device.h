// A render device that counts the draw calls of each frame on its way to the real one (the
// window's --fps corner shows the count).
#pragma once

#include "engine/core/render_device.h"

namespace engine {

class CountingDevice : public RenderDevice {
 public:
  explicit CountingDevice(RenderDevice& real) : real_(real) {}

  // The draw calls of the last whole frame on the device's own output.
  int draw_calls() const { return last_frame_; }

  std::shared_ptr<Texture> load_texture(const std::string& path, std::string* error) override {
    return real_.load_texture(path, error);
  }
  void begin_frame(Color4B clear) override {
    counting_ = 0;
    real_.begin_frame(clear);
  }
  void end_frame() override {
    last_frame_ = counting_;
    real_.end_frame();
  }
  std::unique_ptr<RenderTarget> create_render_target(int width, int height) override {
    return real_.create_render_target(width, height);
  }
  void begin_target(RenderTarget& target, Color4B clear) override {
    real_.begin_target(target, clear);
  }
  void end_target(RenderTarget& target) override { real_.end_target(target); }
  void draw_sprite(const SpriteDraw& sprite) override {
    ++counting_;
    real_.draw_sprite(sprite);
  }
  void fill_rect(const Affine& transform, Size size, Color4B color) override {
    ++counting_;
    real_.fill_rect(transform, size, color);
  }
  void draw_triangles(const Texture* texture, const Vertex* vertices, int count,
                      BlendMode blend) override {
    ++counting_;
    real_.draw_triangles(texture, vertices, count, blend);
  }
  bool wants_frames() const override { return real_.wants_frames(); }

 private:
  RenderDevice& real_;
  int counting_ = 0;
  int last_frame_ = 0;
};

}  // namespace engine
