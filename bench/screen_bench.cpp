// The game's own screens on the headless device (SDL's software renderer), each in its
// heaviest state, played there by the same touches a player (or a headless script) gives:
//
//  - BM_Screen/NAME: one frame, update plus draw. The state moves on as frames pass (the splash
//    animates, a burst fades, a panel slides), so after `window` frames the game is played to
//    the state again, untimed.
//  - BM_Draw/NAME: the state's first frame drawn again and again (nothing stepped).
//  - beside each, in turns with it, the bare loop (counter bare_ms, and ratio_to_bare): the SDL
//    calls the device issued for the same frame, sent again straight to SDL (same textures,
//    rectangles and states), with no node tree, no update and no state tracking of ours; a
//    frame that draws an off-screen picture (the capture) also draws into a target there and
//    reads it back (the target made once, ahead, as the game makes its own).
//  - counters: draw_calls (SDL calls a frame) against visible_quads (sprites and colour layers
//    whose box lies on screen) plus emitters (particle systems with particles): a figure that
//    does not depend on the machine.
//  - BM_UpdateAfterPickers/N, BM_UpdateAfterPhotoTaps/N: one frame's update after N picker
//    openings (closed pickers stay in the menu's tree, stopped, hidden and emptied) or N
//    background taps in the photo view (each leaves a finished star effect);
//    BM_DrawAfterPickers/N, BM_FrameAfterPickers/N: the menu's draw, and its update plus
//    draw, after N picker openings; BM_PickersInTurns: after 10 and after 500, frame by frame
//    in turns, and the ratios. first_frame_ms: BM_Screen's first frame of the state on
//    average (the capture's own frame in the photo view), first_frame_bare_ms and
//    first_frame_ratio_to_bare that frame's bare loop and the ratio; longest_later_frame_ms:
//    the slowest of the frames after it.
//  - BM_ToolMove/NAME, BM_MakeupItemTap: one touch event each, timed alone, with the
//    allocations it makes counted.
//  - BM_HintedSpaFrame/H: the face spa left alone at its start (with hints, H = 1: the glow and
//    the guiding hand), one frame, update plus draw, against the same without hints (H = 0);
//    BM_CelebrationDraw: a hint layer drawing the end's confetti and badge with the glow,
//    the hand, ten ticks and a ring, alone.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/salon_config.h"
#include "app/start_hook.h"
#include "engine/core/audio_engine.h"
#include "engine/engine.h"
#include "engine/file_store/file_store.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sdl_render_device.h"
#include "engine/tooling/options.h"
#include "engine/tooling/script.h"
#include "screens/hints/hint_layer.h"
#include "state/shared_state.h"

// --- allocations, counted while `counting` is on -------------------------------------------
// The replaced operators below pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed))
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace engine;
constexpr double kFrame = 1.0 / 60;
using Clock = std::chrono::steady_clock;

// The game as the headless runner starts it, on the software renderer, with no sound device.
struct Game {
  explicit Game(bool hints = true) {
    char tmpl[] = "/tmp/screen_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    salon_reset();
    log.set_echo(false);
    std::string error;
    device = SdlRenderDevice::create_headless({768, 1024}, &error);
    if (!device) throw std::runtime_error(error);
    store = std::make_unique<FileStore>(dir + "/store.txt", salon_config().store_header, &log);
    Services s;
    s.device = device.get();
    s.audio = &audio;
    s.store = store.get();
    s.host = &host;
    s.log = &log;
    s.random = &random;
    s.assets_dir = SALON_BENCH_ASSETS;
    s.writable_dir = dir;
    s.hints = hints;
    director = std::make_unique<Director>(s);
    director->set_gl_view(std::make_unique<GLView>("bench", Size{768, 1024}));
    if (!start_game(*director, pearlbox_main)) throw std::runtime_error("the game did not start");
  }
  ~Game() {
    director.reset();
    salon_reset();
    std::filesystem::remove_all(dir);
  }
  static void salon_reset() { reset_shared_state(); }

  void frame() { director->step(kFrame); }
  Vec2 view(Vec2 world) const { return director->convert_to_ui(world); }
  // Plays script lines (the headless runner's commands: each event is followed by a frame).
  void play(const std::string& script) {
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parse_script(script, "bench", &commands, &error)) throw std::runtime_error(error);
    EventDispatcher& ev = director->events();
    for (const ScriptCommand& c : commands) {
      switch (c.op) {
        case ScriptOp::Wait:
          for (int i = 0, n = static_cast<int>(c.seconds * 60 + 0.5); i < n; ++i)
            frame();
          break;
        case ScriptOp::Down:
          ev.touch_down(view(c.a));
          frame();
          break;
        case ScriptOp::Move:
          ev.touch_move(view(c.a));
          frame();
          break;
        case ScriptOp::Up:
          ev.touch_up(view(c.a));
          frame();
          break;
        case ScriptOp::Tap:
          ev.touch_down(view(c.a));
          frame();
          ev.touch_up(view(c.a));
          frame();
          break;
        case ScriptOp::Key:
          ev.key_released(c.key);
          frame();
          break;
        default:
          throw std::runtime_error("bench scripts hold touches, keys and waits only");
      }
    }
  }

  std::string dir;
  Log log;
  Random random{7};
  SilentAudio audio;
  HostMethodRegistry host;
  std::unique_ptr<FileStore> store;
  std::unique_ptr<SdlRenderDevice> device;
  std::unique_ptr<Director> director;
};

// Sprites and colour layers whose box lies on screen, and emitters with particles.
void count_visible(const Node& n, const Node* root, int* quads, int* emitters) {
  if (!n.is_visible()) return;
  if (n.opacity() > 0) {
    bool has_picture = false;
    if (auto* s = dynamic_cast<const Sprite*>(&n)) has_picture = s->texture() != nullptr;
    if (auto* c = dynamic_cast<const ColorLayer*>(&n)) has_picture = c->fill_color().a > 0;
    if (has_picture && n.content_size().width > 0 && n.content_size().height > 0) {
      Rect box = n.bounding_box_in(nullptr);
      if (box.max_x() > 0 && box.min_x() < 768 && box.max_y() > 0 && box.min_y() < 1024) ++*quads;
    }
  }
  if (auto* p = dynamic_cast<const ParticleSystem*>(&n); p && p->particle_count() > 0) ++*emitters;
  for (const auto& c : n.children())
    count_visible(*c, root, quads, emitters);
}

struct Scenario {
  const char* name;
  std::string script;  // from launch to the state
  int window;          // frames the state lasts
  // A touch-down given after the script, whose frame is the first one timed (the camera's
  // capture runs in the frame after its tap).
  std::optional<Vec2> then_down = std::nullopt;
};

void reach(Game& g, const Scenario& sc) {
  g.play(sc.script);
  if (sc.then_down) g.director->events().touch_down(g.view(*sc.then_down));
}

// Menu to hub, as every road starts.
const std::string kToHub = "wait 3.7\ntap 650.74 495.04\nwait 0.5\n";

std::string repeat(const std::string& lines, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += lines;
  return out;
}

// The face spa's first step (80 moves of the mask applier), then the shower half way.
std::string face_spa_mid_wash() {
  return kToHub + "tap 383 806.52\nwait 1.2\ndown 158.38 190\n" +
         repeat("move 394.98 598.86\n", 80) + "up 394.98 598.86\nwait 1.1\n" + "down 158.38 190\n" +
         repeat("move 474.98 528.86\n", 30);
}

// The nail spa after the scrub's forty patches, the shower in hand over the first ones.
std::string nail_spa_shower() {
  std::string s = kToHub + "tap 151.38 513\nwait 1.2\n";
  s += "down 158.38 240\nmove 119.27 428.06\nmove 444.74 441.03\nwait 0.6\n"
       "move 447 441.03\nup 447 441.03\nwait 1.1\ndown 550 210\n";
  const char* patches[] = {
      "330.09 772.57", "306.13 703.69", "288.16 632.8",  "216.28 751.61", "218.27 647.78",
      "141.4 689.71",  "165.36 594.86", "155.38 484.05", "246.23 542.95", "299.14 470.07",
      "211.28 402.18", "91.48 606.84",  "290.15 392.2",  "230.25 306.34", "160.37 347.27",
      "124.43 541.95", "434.92 511",    "450.89 727.65", "473.85 640.79", "495.82 554.93",
      "577.68 566.91", "541.74 690.71", "553.72 620.82", "618.61 689.71", "637.58 566.91",
      "612.62 622.82", "674.52 626.81", "634.59 506.01", "545.73 515",    "542.74 398.19",
      "467.86 433.13", "544.74 471.07", "618.61 432.13", "599.65 362.25", "491.82 372.23",
      "544.74 328.3",  "600.64 293.36", "518.78 283.38", "626.6 752.6",   "545.73 759.59"};
  for (const char* p : patches)
    s += std::string("move ") + p + "\n";
  s += "wait 1.1\nmove 384 150\nup 384 150\nwait 1.1\n";
  s += "down 175 240.5\nmove 410.09 702.57\nmove 386.13 633.69\nmove 368.16 562.8\n";
  return s;
}

const Scenario kScreens[] = {
    {"splash_animating", "wait 0.2\n", 180},
    {"menu_picker_open", "wait 4.1\ntap 100 200\nwait 2.5\n", 600},
    {"hub_tile_burst", kToHub + "tap 151.38 801.52\nwait 0.15\n", 45},
    {"face_spa_mid_wash", face_spa_mid_wash(), 120},
    {"nail_spa_forty_patches_shower", nail_spa_shower(), 120},
    {"makeup_category_sliding",
     kToHub + "tap 615.62 803.52\nwait 1.2\ntap 735.42 270.33\n"
              "tap 650 220\n",
     50},
    {"dressup_category_sliding", kToHub + "tap 383 513\nwait 1.8\ntap 70 820\n", 50},
    {"photo_view_capture", kToHub + "tap 617.62 513\nwait 1.2\n", 30, Vec2{85, 750}},
};

void set_draw_counters(benchmark::State& st, Game& g, const SdlCallRecording& rec) {
  int quads = 0, emitters = 0;
  if (Scene* s = g.director->running_scene()) count_visible(*s, s, &quads, &emitters);
  st.counters["draw_calls"] = rec.draw_calls();
  st.counters["visible_quads"] = quads;
  st.counters["emitters"] = emitters;
  st.counters["calls_over_quads_and_emitters"] =
      quads + emitters > 0 ? double(rec.draw_calls()) / (quads + emitters) : 0;
}

// The game's frame and the bare loop's, taken in turns so that both meet the same load on the
// machine: the game's is the benchmark's time, the bare loop's a counter beside it.
void report_bare(benchmark::State& st, double game_seconds, double bare_seconds, int frames) {
  st.counters["bare_ms"] = bare_seconds * 1e3 / std::max(1, frames);
  st.counters["ratio_to_bare"] = bare_seconds > 0 ? game_seconds / bare_seconds : 0;
}

void BM_Screen(benchmark::State& st, const Scenario* sc) {
  auto game = std::make_unique<Game>();
  reach(*game, *sc);
  auto rec = std::make_unique<SdlCallRecording>();
  game->device->record_next_frame(rec.get());
  game->director->draw();
  set_draw_counters(st, *game, *rec);
  // An off-screen picture the frame draws (the camera's capture), written down as it is drawn
  // and sent bare too, so that the bare loop issues every SDL call of the frame; its target is
  // kept from frame to frame, as the game keeps its own.
  auto captured = std::make_unique<SdlCallRecording>();
  int left = sc->window;
  double game_s = 0, bare_s = 0, update_s = 0, first_s = 0, first_bare_s = 0, longest_later_s = 0;
  int frames = 0, windows = 0;
  for (auto _ : st) {
    if (left == 0) {
      // Played to the state again, untimed (manual time counts only what is measured).
      rec.reset();
      captured.reset();
      game.reset();
      game = std::make_unique<Game>();
      reach(*game, *sc);
      rec = std::make_unique<SdlCallRecording>();
      game->device->record_next_frame(rec.get());
      game->director->draw();
      captured = std::make_unique<SdlCallRecording>();
      left = sc->window;
    }
    captured->clear();
    game->device->record_targets(captured.get());
    auto t0 = Clock::now();
    game->director->step(kFrame);
    auto tu = Clock::now();
    game->director->draw();
    auto t1 = Clock::now();
    game->device->record_targets(nullptr);
    // This very frame's calls, written down by drawing it once more (untimed; drawing changes
    // nothing), then sent bare.
    game->device->record_next_frame(rec.get());
    game->director->draw();
    // Its target made ahead, untimed, as the game made its own while the screen stood.
    captured->prepare();
    auto t1b = Clock::now();
    if (captured->draw_calls() > 0) captured->replay();
    rec->replay();
    auto t2 = Clock::now();
    const double g = std::chrono::duration<double>(t1 - t0).count();
    const double bare = std::chrono::duration<double>(t2 - t1b).count();
    st.SetIterationTime(g);
    game_s += g;
    // The state's first frame (the capture itself, in the photo view) apart from the rest.
    if (left == sc->window) {
      first_s += g;
      first_bare_s += bare;
      ++windows;
    } else {
      longest_later_s = std::max(longest_later_s, g);
    }
    update_s += std::chrono::duration<double>(tu - t0).count();
    bare_s += bare;
    ++frames;
    --left;
  }
  report_bare(st, game_s, bare_s, frames);
  st.counters["update_ms"] = update_s * 1e3 / std::max(1, frames);
  st.counters["first_frame_ms"] = first_s * 1e3 / std::max(1, windows);
  st.counters["first_frame_bare_ms"] = first_bare_s * 1e3 / std::max(1, windows);
  st.counters["first_frame_ratio_to_bare"] = first_bare_s > 0 ? first_s / first_bare_s : 0;
  st.counters["longest_later_frame_ms"] = longest_later_s * 1e3;
}

// The state's first frame drawn again and again, nothing stepped: the very frame the bare loop
// sends.
void BM_Draw(benchmark::State& st, const Scenario* sc) {
  Game game;
  game.play(sc->script);  // the state's frame as it stands (a capture, if any, is not drawing)
  SdlCallRecording rec;
  game.device->record_next_frame(&rec);
  game.director->draw();
  set_draw_counters(st, game, rec);
  double game_s = 0, bare_s = 0;
  int frames = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    game.director->draw();
    auto t1 = Clock::now();
    rec.replay();
    auto t2 = Clock::now();
    const double g = std::chrono::duration<double>(t1 - t0).count();
    st.SetIterationTime(g);
    game_s += g;
    bare_s += std::chrono::duration<double>(t2 - t1).count();
    ++frames;
  }
  report_bare(st, game_s, bare_s, frames);
}

// --- what the trees keep ---------------------------------------------------------------------

void BM_UpdateAfterPickers(benchmark::State& st) {
  Game game;
  game.play("wait 4.1\n" + repeat("tap 100 200\nwait 2.1\ntap 670 830\nwait 0.1\n",
                                  static_cast<int>(st.range(0))));
  long before = g_allocations;
  g_counting = true;
  for (auto _ : st)
    game.director->step(kFrame);
  g_counting = false;
  st.counters["allocations_per_frame"] =
      double(g_allocations - before) / double(std::max<int64_t>(1, st.iterations()));
}
BENCHMARK(BM_UpdateAfterPickers)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

// The menu's frame drawn after N openings: what the closed pickers' nodes add to drawing.
void BM_DrawAfterPickers(benchmark::State& st) {
  Game game;
  game.play("wait 4.1\n" + repeat("tap 100 200\nwait 2.1\ntap 670 830\nwait 0.1\n",
                                  static_cast<int>(st.range(0))));
  for (auto _ : st)
    game.director->draw();
}
BENCHMARK(BM_DrawAfterPickers)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

// The menu's whole frame, update plus draw, after N openings.
void BM_FrameAfterPickers(benchmark::State& st) {
  Game game;
  game.play("wait 4.1\n" + repeat("tap 100 200\nwait 2.1\ntap 670 830\nwait 0.1\n",
                                  static_cast<int>(st.range(0))));
  for (auto _ : st) {
    game.director->step(kFrame);
    game.director->draw();
  }
}
BENCHMARK(BM_FrameAfterPickers)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

// The same frames after 10 and after 500 openings, in turns (one frame of each an iteration),
// so that the machine's load weighs on both alike: the ratios of update and of draw.
void BM_PickersInTurns(benchmark::State& st) {
  auto after = [](int n) {
    auto g = std::make_unique<Game>();
    g->play("wait 4.1\n" + repeat("tap 100 200\nwait 2.1\ntap 670 830\nwait 0.1\n", n));
    return g;
  };
  std::unique_ptr<Game> few = after(10), many = after(500);
  double update[2] = {0, 0}, draw[2] = {0, 0};
  for (auto _ : st) {
    int i = 0;
    for (Game* g : {few.get(), many.get()}) {
      auto t0 = Clock::now();
      g->director->step(kFrame);
      auto t1 = Clock::now();
      g->director->draw();
      auto t2 = Clock::now();
      update[i] += std::chrono::duration<double>(t1 - t0).count();
      draw[i] += std::chrono::duration<double>(t2 - t1).count();
      if (i == 1) st.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
      ++i;
    }
  }
  const double n = double(std::max<int64_t>(1, st.iterations()));
  st.counters["update_us_after_10"] = update[0] * 1e6 / n;
  st.counters["update_us_after_500"] = update[1] * 1e6 / n;
  st.counters["draw_ms_after_10"] = draw[0] * 1e3 / n;
  st.counters["draw_ms_after_500"] = draw[1] * 1e3 / n;
  st.counters["update_ratio"] = update[0] > 0 ? update[1] / update[0] : 0;
  st.counters["draw_ratio"] = draw[0] > 0 ? draw[1] / draw[0] : 0;
  st.counters["frame_ratio"] = (update[1] + draw[1]) / std::max(1e-12, update[0] + draw[0]);
}
BENCHMARK(BM_PickersInTurns)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterPhotoTaps(benchmark::State& st) {
  Game game;
  game.play(kToHub + "tap 617.62 513\nwait 1.2\n" +
            repeat("tap 85 550\nwait 0.85\n", static_cast<int>(st.range(0))) + "wait 1\n");
  long before = g_allocations;
  g_counting = true;
  for (auto _ : st)
    game.director->step(kFrame);
  g_counting = false;
  st.counters["allocations_per_frame"] =
      double(g_allocations - before) / double(std::max<int64_t>(1, st.iterations()));
}
BENCHMARK(BM_UpdateAfterPhotoTaps)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// --- single touches ----------------------------------------------------------------------

struct Held {
  const char* name;
  std::string script;  // ends with the tool in hand
  Vec2 a, b;           // the moves alternate between these
};

const Held kHeld[] = {
    {"hair_spa_shampoo",
     kToHub + "tap 151.38 801.52\nwait 1.2\ndown 158.38 240\nmove 258 850\n",
     {258, 850},
     {262, 846}},
    {"nail_spa_shampoo",
     kToHub + "tap 151.38 513\nwait 1.2\ndown 158.38 240\nmove 119.27 428.06\n",
     {119.27f, 428.06f},
     {123.27f, 424.06f}},
};

void BM_ToolMove(benchmark::State& st, const Held* h) {
  Game game;
  game.play(h->script);
  EventDispatcher& ev = game.director->events();
  const Vec2 pa = game.view(h->a), pb = game.view(h->b);
  long allocations = 0;
  int n = 0;
  for (auto _ : st) {
    const Vec2 p = (n++ & 1) ? pb : pa;
    long before = g_allocations;
    g_counting = true;
    auto t0 = Clock::now();
    ev.touch_move(p);
    auto t1 = Clock::now();
    g_counting = false;
    allocations += g_allocations - before;
    st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    game.frame();  // the game's frame between two moves, untimed
  }
  st.counters["allocations_per_move"] = double(allocations) / double(std::max(1, n));
}

void BM_MakeupItemTap(benchmark::State& st) {
  Game game;
  game.play(kToHub + "tap 615.62 803.52\nwait 1.2\ntap 150 180\nwait 1\n");
  EventDispatcher& ev = game.director->events();
  const float kItemY[5] = {925, 810, 695, 580, 465};
  long allocations = 0;
  int n = 0;
  for (auto _ : st) {
    const Vec2 p = game.view({715, kItemY[n++ % 5]});
    long before = g_allocations;
    g_counting = true;
    auto t0 = Clock::now();
    ev.touch_down(p);
    ev.touch_up(p);
    auto t1 = Clock::now();
    g_counting = false;
    allocations += g_allocations - before;
    st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // The tap locks input for 0.7 s; the lock's end is the game's, not the tap's.
    ev.set_enabled(true);
    game.frame();
  }
  st.counters["allocations_per_tap"] = double(allocations) / double(std::max(1, n));
}
BENCHMARK(BM_MakeupItemTap)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_HintedSpaFrame(benchmark::State& st) {
  Game game(st.range(0) != 0);
  game.play(kToHub + "tap 383 806.52\nwait 4.5\n");
  long before = g_allocations;
  g_counting = true;
  for (auto _ : st) {
    game.director->step(kFrame);
    game.director->draw();
  }
  g_counting = false;
  st.counters["allocations_per_frame"] =
      double(g_allocations - before) / double(std::max<int64_t>(1, st.iterations()));
}
BENCHMARK(BM_HintedSpaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CelebrationDraw(benchmark::State& st) {
  Game game;
  salon::HintLayer layer(*game.director, [](salon::HintScene& out) {
    out.glow = Rect{{100, 100}, {120, 180}};
    out.road = {{160, 190}, {395, 599}};
    for (int i = 0; i < 10; ++i)
      out.spent.push_back(Rect{{70.0f * i, 150}, {60, 90}});
    out.worn.push_back(Rect{{660, 400}, {110, 100}});
    out.finished = true;
    out.celebration_at = {384, 594};
  });
  layer.update(4);  // the hand out, the celebration begun
  layer.update(0.5f);
  for (auto _ : st) {
    game.device->begin_frame({0, 0, 0, 255});
    layer.visit(*game.device, Affine{});
    game.device->end_frame();
  }
}
BENCHMARK(BM_CelebrationDraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int register_all() {
  for (const Scenario& sc : kScreens) {
    benchmark::RegisterBenchmark((std::string("BM_Screen/") + sc.name).c_str(), BM_Screen, &sc)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(240);
    benchmark::RegisterBenchmark((std::string("BM_Draw/") + sc.name).c_str(), BM_Draw, &sc)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(240);
  }
  for (const Held& h : kHeld)
    benchmark::RegisterBenchmark((std::string("BM_ToolMove/") + h.name).c_str(), BM_ToolMove, &h)
        ->UseManualTime()
        ->Iterations(5000)
        ->Unit(benchmark::kMicrosecond);
  return 0;
}
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
