// A director on the real headless SDL device, with a scratch assets folder that tests fill
// with small generated PNGs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/frontends/frontends.h"
#include "engine/render/sdl_render_device.h"

namespace engine::testing {

class LogLines : public Recorder {
 public:
  void log(const std::string& text) override { lines.push_back(text); }
  void saved(const std::string& file) override { saved_files.push_back(file); }
  int count_containing(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines)
      n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
  std::vector<std::string> saved_files;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Rgba, Rgba) = default;
};

inline std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

inline bool near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// A picture of w x h pixels, rows top first, filled by fn(x, y).
template <class Fn>
std::vector<uint8_t> make_picture(int w, int h, Fn fn) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = fn(x, y);
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return px;
}

struct RenderWorld {
  RenderWorld() {
    char tmpl[] = "/tmp/render_test_XXXXXX";
    dir = mkdtemp(tmpl);
    log.set_echo(false);
    log.set_recorder(&lines);
    std::string error;
    device = SdlRenderDevice::create_headless({768, 1024}, &error);
    if (!device) throw std::runtime_error(error);
    Services s;
    s.device = device.get();
    s.audio = &audio;
    s.log = &log;
    s.random = &random;
    s.recorder = &lines;
    s.assets_dir = dir;
    s.writable_dir = dir;
    director = std::make_unique<Director>(s);
    auto view = std::make_unique<GLView>("test", Size{768, 1024});
    view->set_design_resolution({768, 1024}, ResolutionPolicy::ExactFit);
    director->set_gl_view(std::move(view));
  }
  ~RenderWorld() {
    director.reset();
    device.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Writes a PNG into the assets folder.
  template <class Fn>
  void write_image(const std::string& name, int w, int h, Fn fn) {
    std::string error;
    if (!write_png_atomically(dir + "/" + name, w, h, make_picture(w, h, fn), &error))
      throw std::runtime_error(error);
  }

  Scene* run_scene() {
    auto scene = Scene::create(*director);
    Scene* raw = scene.get();
    director->run_with_scene(std::move(scene));
    director->step(1.0 / 60);
    return raw;
  }

  // The frame as it is on the output, at a world point (y up).
  Rgba at_world(float x, float y) {
    if (frame.empty()) read_frame();
    int px = static_cast<int>(x), py = 1024 - 1 - static_cast<int>(y);
    const uint8_t* p = &frame[(static_cast<size_t>(py) * 768 + px) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  void draw() {
    director->draw();
    frame.clear();
  }
  void read_frame() {
    int w = 0, h = 0;
    std::string error;
    if (!device->read_output(&frame, &w, &h, &error)) throw std::runtime_error(error);
  }

  std::string dir;
  LogLines lines;
  Log log;
  SilentAudio audio;
  Random random{7};
  std::unique_ptr<SdlRenderDevice> device;
  std::unique_ptr<Director> director;
  std::vector<uint8_t> frame;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// Quadrants of an image, as the picture shows them: top left red, top right green, bottom
// left blue, bottom right white.
inline Rgba quadrant(int x, int y, int w, int h) {
  bool right = x >= w / 2, bottom = y >= h / 2;
  if (!bottom) return right ? kGreen : kRed;
  return right ? kWhite : kBlue;
}

}  // namespace engine::testing
