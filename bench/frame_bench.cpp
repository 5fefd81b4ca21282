// One busy 768 x 1024 frame on the headless device (SDL's software renderer): a full-screen
// background, a 500 x 800 character, 150 sprites (a third parked off-screen, as the game
// parks its thumbnails and tools) and 300 particles. Beside it, the same visible quads drawn
// by a bare loop of SDL_RenderCopyEx calls (and one SDL_RenderGeometry for the particles)
// with the same textures and the same SDL states, so the difference is what the engine adds:
// the tree walk, transforms, culling and state tracking.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sdl_render_device.h"

namespace {

using namespace engine;

// One sprite of the scene, placed by its centre in world points with y upwards. Both renderers are
// fed from the same list, in drawing order.
struct Placed {
  std::string file;
  float x, y, scale, rotation;
  uint8_t opacity;
};

// Records the particles' triangles in world points.
class TriangleTap : public NullRenderDevice {
 public:
  // Replaces what an earlier call left, so after a visit it holds the vertices of the last batch.
  void draw_triangles(const Texture*, const Vertex* v, int n, BlendMode) override {
    vertices.assign(v, v + n);
  }
  std::vector<Vertex> vertices;
};

// RGBA bytes, row by row without padding. The blue value wraps past 255, yet seeds 0 to 9 still
// give ten different blues: 7 * 40 = 280 becomes 24.
std::vector<uint8_t> picture(int w, int h, uint32_t seed, bool opaque) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>(seed * 40);
      float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      // Round shapes with soft edges and transparent corners, like the game's art.
      float r = std::sqrt(dx * dx + dy * dy) * 2;
      // r is 0 in the centre and 1 at the middle of each side. Alpha is full up to 0.8 and then
      // falls in a straight line: r = 0.9 gives about half.
      p[3] = opaque ? 255 : static_cast<uint8_t>(r >= 1 ? 0 : r > 0.8f ? (1 - r) * 5 * 255 : 255);
    }
  return px;
}

// Holds the one scene in two forms: an engine tree, and a flat list of SDL calls worked out ahead.
// The order of construction matters: both forms load their pictures from `dir`, so the files are
// written first, and the bare form copies its particles from the running engine, so it is built
// last.
struct Bench {
  Bench() {
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/frame_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    auto write = [&](const std::string& name, int w, int h, uint32_t seed, bool opaque) {
      std::string error;
      if (!write_png_atomically(dir + "/" + name, w, h, picture(w, h, seed, opaque), &error))
        throw std::runtime_error(error);
    };
    write("background.png", 768, 1024, 1, true);
    write("character.png", 500, 800, 2, false);
    for (int i = 0; i < 10; ++i)
      write("item" + std::to_string(i) + ".png", 64, 64, i, false);
    write("dot.png", 32, 32, 3, false);
    write_particles();

    placed.push_back({"background.png", 384, 512, 1, 0, 255});
    placed.push_back({"character.png", 384, 480, 1, 0, 255});
    for (int i = 0; i < 150; ++i) {
      // Ten columns by fifteen rows, with every third sprite parked. That leaves 100 on screen, or
      // 102 quads with the background and the character. Sprite 13, for example, lands in column 3
      // of row 1: x = 40 + 3 * 76 = 268, y = 60 + 64 = 124, turned by 30 degrees.
      Placed p{"item" + std::to_string(i % 10) + ".png", 0, 0, 1, 0, 255};
      if (i % 3 == 2) {
        p.x = 1500;  // parked
        p.y = 100.0f + i * 5;
      } else {
        p.x = 40.0f + (i % 10) * 76;
        p.y = 60.0f + (i / 10) * 64;
        // Three columns vary one property each, so that rotated, translucent and scaled copies are
        // all part of the measured frame.
        if (i % 10 == 3) p.rotation = 15.0f * (i / 10 + 1);
        if (i % 10 == 6) p.opacity = 160;
        if (i % 10 == 8) p.scale = 1.5f;
      }
      placed.push_back(p);
    }
    build_engine();
    build_bare();
  }
  ~Bench() {
    // The director goes before the device it was given a raw pointer to. On the bare side textures
    // go before their renderer, and the renderer before the surface it draws into.
    director.reset();
    device.reset();
    for (auto& [name, t] : bare_textures)
      SDL_DestroyTexture(t);
    if (bare) SDL_DestroyRenderer(bare);
    if (bare_surface) SDL_FreeSurface(bare_surface);
    std::filesystem::remove_all(dir);
  }

  void write_particles() {
    std::FILE* f = std::fopen((dir + "/glitter.plist").c_str(), "w");
    std::fputs(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>emitterType</key><integer>0</integer><key>maxParticles</key><integer>300</integer>"
        "<key>duration</key><real>-1</real><key>particleLifespan</key><real>2</real>"
        "<key>particleLifespanVariance</key><real>0.2</real>"
        "<key>speed</key><real>120</real><key>speedVariance</key><real>60</real>"
        "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>"
        "<key>startParticleSize</key><real>28</real><key>finishParticleSize</key><real>8</real>"
        "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>0.2</real>"
        "<key>blendFuncSource</key><integer>770</integer>"
        "<key>blendFuncDestination</key><integer>771</integer>"
        "<key>textureFileName</key><string>dot.png</string></dict></plist>",
        f);
    // Closing flushes the text to disk; build_engine() reads the file back by name.
    std::fclose(f);
  }

  void build_engine() {
    std::string error;
    device = SdlRenderDevice::create_headless({768, 1024}, &error);
    if (!device) throw std::runtime_error(error);
    log.set_echo(false);
    // These are raw pointers to members of this Bench, which therefore has to outlive the
    // director's use of them.
    Services s;
    s.device = device.get();
    s.audio = &audio;
    s.log = &log;
    s.random = &random;
    s.assets_dir = dir;
    director = std::make_unique<Director>(s);
    auto scene = Scene::create(*director);
    for (const Placed& p : placed) {
      auto sprite = Sprite::create(*director, p.file);
      sprite->set_position(p.x, p.y);
      sprite->set_scale(p.scale);
      sprite->set_rotation(p.rotation);
      sprite->set_opacity(p.opacity);
      scene->add_child(std::move(sprite));
    }
    auto glitter = ParticleSystem::create(*director, "glitter.plist");
    if (!glitter) throw std::runtime_error("no particles");
    glitter->set_position(384, 500);
    // The scene takes ownership; the pointer kept here is borrowed and ends with the director.
    particles = scene->add_child(std::move(glitter));
    director->run_with_scene(std::move(scene));
    // Fill the pool, then hold it still: both loops draw the same particles.
    for (int i = 0; i < 600 && particles->particle_count() < 300; ++i)
      director->step(1.0 / 60);
    // The loop above gives up after 600 steps, ten seconds of game time, should the pool never
    // fill. From here on frames come from draw() alone, with no further step.
    director->stop_animation();
  }

  // Does the size queries, culling and coordinate changes once, ahead of time, so that
  // bare_frame() is left with SDL calls. Needs `particles`, hence runs after build_engine().
  void build_bare() {
    // The target and the loaded pictures share one pixel format, which spares SDL a conversion
    // while copying.
    bare_surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    bare = SDL_CreateSoftwareRenderer(bare_surface);
    auto texture = [&](const std::string& file) {
      // Sprites that name the same file share one texture, and the map is what the destructor
      // frees them from.
      auto it = bare_textures.find(file);
      if (it != bare_textures.end()) return it->second;
      SDL_Surface* loaded = IMG_Load((dir + "/" + file).c_str());
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_Texture* t = SDL_CreateTextureFromSurface(bare, argb);
      SDL_FreeSurface(loaded);
      SDL_FreeSurface(argb);
      bare_textures[file] = t;
      return t;
    };
    for (const Placed& p : placed) {
      SDL_Texture* t = texture(p.file);
      int w = 0, h = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
      float dw = w * p.scale, dh = h * p.scale;
      // From a centre with y upwards to a top-left corner with y downwards, on whole pixels. A 64
      // x 64 item at (40, 60) gets x = 40 - 32 = 8 and y = 1024 - 60 - 32 = 932.
      SDL_FRect dst{std::round(p.x - dw / 2), std::round(1024 - p.y - dh / 2), dw, dh};
      // Drops the parked sprites, whose left edge is at 1500 - 32 = 1468. Rotation is ignored in
      // this test, which does no harm here because the turned sprites stand well inside the
      // screen.
      if (dst.x >= 768 || dst.x + dw <= 0 || dst.y >= 1024 || dst.y + dh <= 0) continue;
      // The last two values choose the states: blending is off for the background alone, and
      // linear filtering is on for sprites that are scaled but not turned.
      bare_quads.push_back({t, dst, p.rotation, p.opacity, p.file == "background.png",
                            p.rotation == 0 && p.scale != 1});
    }
    TriangleTap tap;
    // Visiting the emitter by itself hands its triangles to the tap instead of a screen; their y
    // is then flipped as for the quads.
    particles->visit(tap, Affine{});
    for (const Vertex& v : tap.vertices)
      bare_particles.push_back({{v.position.x, 1024 - v.position.y},
                                {v.color.r, v.color.g, v.color.b, v.color.a},
                                {v.uv.x, v.uv.y}});
    particle_texture = texture("dot.png");
    // Set once, because no quad uses this texture and bare_frame() leaves its scale mode alone.
    SDL_SetTextureScaleMode(particle_texture, SDL_ScaleModeLinear);
  }

  void bare_frame() {
    SDL_SetRenderDrawColor(bare, 0, 0, 0, 255);
    SDL_RenderClear(bare);
    for (const BareQuad& q : bare_quads) {
      SDL_SetTextureBlendMode(q.texture, q.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(q.texture, q.opacity);
      SDL_SetTextureScaleMode(q.texture, q.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      // With no centre given SDL turns the picture about the middle of dst, so the corner computed
      // for the unturned sprite still holds.
      SDL_RenderCopyExF(bare, q.texture, nullptr, &q.dst, q.rotation, nullptr, SDL_FLIP_NONE);
    }
    SDL_SetTextureAlphaMod(particle_texture, 255);
    SDL_SetTextureBlendMode(particle_texture, SDL_BLENDMODE_BLEND);
    // Without an index list, every three vertices in a row form a triangle.
    SDL_RenderGeometry(bare, particle_texture, bare_particles.data(),
                       static_cast<int>(bare_particles.size()), nullptr, 0);
    // SDL queues render commands. Without the flush the drawing could fall outside the time
    // measured for this frame.
    SDL_RenderFlush(bare);
  }

  // Pixels (of 768 x 1024) where the two frames differ by more than 8 in a channel: the loops
  // are only comparable if they draw the same picture.
  int differing_pixels() {
    director->draw();
    bare_frame();
    std::vector<uint8_t> ours;
    int w = 0, h = 0;
    device->read_output(&ours, &w, &h, nullptr);
    std::vector<uint8_t> theirs(ours.size());
    // Same byte order as the device's output and no row padding, so one index addresses the same
    // pixel in both buffers.
    SDL_RenderReadPixels(bare, nullptr, SDL_PIXELFORMAT_RGBA32, theirs.data(), 768 * 4);
    int n = 0;
    // Alpha is left out, and the break counts a pixel once however many channels differ. Values 40
    // and 48 pass as equal, 40 and 49 do not.
    for (size_t i = 0; i < ours.size(); i += 4)
      for (int k = 0; k < 3; ++k)
        if (std::abs(ours[i + k] - theirs[i + k]) > 8) {
          ++n;
          break;
        }
    return n;
  }

  // The arguments and texture states of one copy call. build_bare() fills it by position, so the
  // order of the fields matters.
  struct BareQuad {
    SDL_Texture* texture;
    SDL_FRect dst;
    float rotation;
    uint8_t opacity;
    bool opaque, linear;
  };

  std::string dir;
  std::vector<Placed> placed;
  Log log;
  SilentAudio audio;
  // A fixed seed, so that the particles do not change from run to run through this generator.
  Random random{11};
  std::unique_ptr<SdlRenderDevice> device;
  std::unique_ptr<Director> director;
  ParticleSystem* particles = nullptr;

  SDL_Surface* bare_surface = nullptr;
  SDL_Renderer* bare = nullptr;
  std::map<std::string, SDL_Texture*> bare_textures;
  std::vector<BareQuad> bare_quads;
  std::vector<SDL_Vertex> bare_particles;
  SDL_Texture* particle_texture = nullptr;
};

Bench& bench() {
  // Built at the first call and shared by all the benchmarks. They call this before their timed
  // loop, which keeps the set-up out of the figures.
  static Bench b;
  return b;
}

void BM_EngineFrame(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state)
    b.director->draw();
  // Taken from the bare list, which holds just what survived culling. The counters are set after
  // the loop, so the extra drawing in differing_pixels() is not timed.
  state.counters["visible_quads"] = static_cast<double>(b.bare_quads.size());
  state.counters["particles"] = b.particles->particle_count();
  state.counters["differing_pixels"] = b.differing_pixels();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BareSdlLoop(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state)
    b.bare_frame();
  state.counters["visible_quads"] = static_cast<double>(b.bare_quads.size());
  // A particle is two triangles, six vertices: 300 particles make 1800.
  state.counters["particles"] = static_cast<double>(b.bare_particles.size() / 6);
}
BENCHMARK(BM_BareSdlLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A shot of that frame written as a PNG: the device's writer (libpng's fast setting, then the
// safe write: temporary file, sync, rename) against SDL_image's default level to a plain file.
void BM_ShotPng(benchmark::State& state) {
  Bench& b = bench();
  // Drawn and read back once before the loop, which then times encoding and writing alone.
  b.director->draw();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  b.device->read_output(&rgba, &w, &h, nullptr);
  std::string path = b.dir + "/shot.png";
  for (auto _ : state) {
    std::string error;
    if (!write_png_atomically(path, w, h, rgba, &error)) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ShotPng)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ShotPngSdlImageDefault(benchmark::State& state) {
  Bench& b = bench();
  b.director->draw();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  b.device->read_output(&rgba, &w, &h, nullptr);
  // The surface borrows the pixels of `rgba` without copying them, so the vector must stay alive
  // and unresized until the surface is freed; freeing it leaves the pixels to the vector.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  std::string path = b.dir + "/shot_sdl.png";
  for (auto _ : state)
    if (IMG_SavePNG(surface, path.c_str()) != 0) state.SkipWithError(IMG_GetError());
  SDL_FreeSurface(surface);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ShotPngSdlImageDefault)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
