// The desktop window for real, on an X display (xvfb-run gives one in CI): run_desktop with a
// tiny game that records its touch and back key. xdotool clicks into the window and presses
// Escape; the game quits on the back key and SALON_SCREENSHOT keeps the last frame. The tiny
// game has its own title and file names: the click finds the window by that title, and the
// window keeps its size in the tiny game's file.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/frontends/frontends.h"
#include "engine/render/sdl_render_device.h"

namespace engine::testing {
namespace {

GameConfig tiny_config() {
  GameConfig c;
  c.program = "tiny";
  c.title = "Tiny Window Game";
  c.design_size = {768, 1024};
  c.data_folder = "tiny_window_game";
  c.share_folder = "tiny-window-game";
  c.store_file = "tiny_store.txt";
  c.store_header = "tiny-store 1";
  c.window_file = "tiny_window.txt";
  c.recording_header = "# Tiny Window Game 1";
  c.window_width = 300;
  c.window_height = 400;
  return c;
}

// What the tiny game saw. The start hook is a plain function, so the test reads this.
struct Seen {
  bool launched = false;
  bool touched = false;
  Vec2 touch_world;
  bool released = false;
  bool back_key = false;
  bool timed_out = false;
  bool host_set_up = false;
};
Seen seen;

class KeyLayer : public Layer {
 public:
  explicit KeyLayer(Director& d) : Layer(d) { set_keyboard_enabled(true); }
  void on_key_released(int key) override {
    if (key != kKeyBack) return;
    seen.back_key = true;
    director().request_quit();
  }
};

class TinyGame : public Application {
 public:
  using Application::Application;
  bool application_did_finish_launching() override {
    Director& d = director();
    d.gl_view()->set_design_resolution({768, 1024}, ResolutionPolicy::ExactFit);
    auto scene = Scene::create(d);
    auto layer = std::make_unique<KeyLayer>(d);
    ColorLayer* bg = layer->add_child(ColorLayer::create(d, {200, 40, 120, 255}));
    auto sprite = Sprite::create(d, "mark.png");
    sprite->set_position(384, 512);
    layer->add_child(std::move(sprite));
    layer->set_touch_listener({
        [](const Touch& t) {
          seen.touched = true;
          seen.touch_world = t.location;
          return true;
        },
        nullptr,
        [bg](const Touch&) {
          seen.released = true;
          bg->set_color({40, 200, 80});  // the screenshot shows the click landed
        },
        nullptr,
    });
    KeyLayer* keys = scene->add_child(std::move(layer));
    // The pointer goes into the window and clicks, then Escape; xdotool runs to the end of
    // each command before the game goes on, and the events arrive in later frames.
    keys->schedule_once("click", 0.5f, [](float) {
      std::system(
          "xdotool search --sync --onlyvisible --name '^Tiny Window Game$' "
          "mousemove --sync --window %1 96 128 click 1");
    });
    keys->schedule_once("escape", 1.5f, [](float) { std::system("xdotool key Escape"); });
    keys->schedule_once("give_up", 15.0f, [keys](float) {
      seen.timed_out = true;
      keys->director().request_quit();
    });
    d.run_with_scene(std::move(scene));
    seen.launched = true;
    return true;
  }
  void application_did_enter_background() override {}
  void application_will_enter_foreground() override {}
};

void tiny_main(Director& director) {
  director.set_application(std::make_unique<TinyGame>(director));
}

void tiny_host(Director&, AskYesNo ask) {
  seen.host_set_up = ask != nullptr;
}

bool read_whole_file(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

TEST(DesktopWindow, ClickAndBackKeyReachTheGameAndTheLastFrameIsShown) {
  if (!std::getenv("DISPLAY") || !std::getenv("DISPLAY")[0]) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "no X display and no xvfb-run";
    FAIL() << "no X display: run this through tests/render/with_display.sh (ctest does)";
  }
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) FAIL() << "xdotool is missing";

  char tmpl[] = "/tmp/window_test_XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::vector<uint8_t> mark(64 * 64 * 4, 255);  // white square
  std::string error;
  ASSERT_TRUE(write_png_atomically(dir + "/mark.png", 64, 64, mark, &error)) << error;
  std::string shot = dir + "/last_frame.png";
  setenv("SALON_SCREENSHOT", shot.c_str(), 1);

  LaunchOptions options;
  options.data_dir = dir + "/data";
  options.assets = dir;
  options.window_width = 384;
  options.window_height = 512;
  options.record = dir + "/session.script";
  int rc = run_desktop(tiny_config(), options, &tiny_main, &tiny_host);
  unsetenv("SALON_SCREENSHOT");

  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(seen.launched);
  EXPECT_TRUE(seen.host_set_up);
  EXPECT_FALSE(seen.timed_out);
  ASSERT_TRUE(seen.touched);
  // View pixel (96, 128) of a 384 x 512 window is world (192, 768).
  EXPECT_NEAR(seen.touch_world.x, 192, 2.5);
  EXPECT_NEAR(seen.touch_world.y, 768, 2.5);
  EXPECT_TRUE(seen.released);
  EXPECT_TRUE(seen.back_key);

  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 384);
  EXPECT_EQ(rgba->h, 512);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The background turned green on the click; the white mark sits in the middle, stretched
  // with the design space (64 points are 32 pixels here).
  EXPECT_EQ(pixel(10, 10), (std::array<int, 3>{40, 200, 80}));
  EXPECT_EQ(pixel(192, 256), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(pixel(192 + 20, 256), (std::array<int, 3>{40, 200, 80}));
  SDL_FreeSurface(rgba);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/data/tiny_window.txt"));
  // The recording starts with the game's own header line.
  std::string recording;
  ASSERT_TRUE(read_whole_file(dir + "/session.script", &recording));
  EXPECT_EQ(recording.rfind("# Tiny Window Game 1: a session played in the window", 0), 0u)
      << recording.substr(0, 200);
  EXPECT_NE(recording.find("#   tiny --headless --host all --seed "), std::string::npos)
      << recording;
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/window.txt"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::testing
