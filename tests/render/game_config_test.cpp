// The engine knows no game: a tiny game with its own design size, title and file names, run by
// the headless runner, gets a picture of its size, its store under its own name and header,
// and touches in its own points. Nothing of the salon's names or sizes appears.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/frontends/frontends.h"
#include "engine/tooling/options.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

GameConfig tiny_config() {
  GameConfig c;
  c.program = "tiny";
  c.title = "Tiny Landscape";
  c.design_size = {400, 300};
  c.data_folder = "tiny_landscape";
  c.share_folder = "tiny-landscape";
  c.store_file = "tiny_store.txt";
  c.store_header = "tiny-store 2";
  c.window_file = "tiny_window.txt";
  c.recording_header = "# Tiny Landscape 9";
  c.window_width = 200;
  c.window_height = 150;
  return c;
}

// What the tiny game saw; the start hook is a plain function, so the test reads this.
struct Seen {
  Size win_size;
  std::string view_name;
  std::vector<Vec2> touches;
};
Seen seen;

class TinyGame : public Application {
 public:
  using Application::Application;
  bool application_did_finish_launching() override {
    Director& d = director();
    seen.win_size = d.win_size();
    seen.view_name = d.gl_view() ? d.gl_view()->name() : "";
    auto scene = Scene::create(d);
    auto layer = std::make_unique<Layer>(d);
    // Half the design space red (the left), half blue: the shot shows the mapping.
    ColorLayer* left = layer->add_child(ColorLayer::create(d, {255, 0, 0, 255}));
    left->set_content_size({200, 300});
    ColorLayer* right = layer->add_child(ColorLayer::create(d, {0, 0, 255, 255}));
    right->set_content_size({200, 300});
    right->set_position(200, 0);
    layer->set_touch_listener({
        [&d](const Touch& t) {
          seen.touches.push_back(t.location);
          d.store().set_integer("taps", d.store().get_integer("taps") + 1);
          d.store().flush();
          return true;
        },
        nullptr,
        nullptr,
        nullptr,
    });
    scene->add_child(std::move(layer));
    d.run_with_scene(std::move(scene));
    return true;
  }
  void application_did_enter_background() override {}
  void application_will_enter_foreground() override {}
};

void tiny_main(Director& director) {
  director.set_application(std::make_unique<TinyGame>(director));
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GameConfigTest, TheHeadlessRunnerUsesTheGamesSizeTitleAndFiles) {
  seen = {};
  fs::path dir = fs::temp_directory_path() / ("game_config_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "play.script");
    script << "tap 100 75\nwait 0.1\ntap 300 225\nshot tiny.png\n";
  }
  LaunchOptions o;
  o.headless = true;
  o.quiet = true;
  o.script = (dir / "play.script").string();
  o.shots = (dir / "shots").string();
  o.data_dir = (dir / "data").string();
  o.assets = dir.string();
  ASSERT_EQ(run_headless(tiny_config(), o, &tiny_main, nullptr), 0);

  EXPECT_EQ(seen.win_size, (Size{400, 300}));
  EXPECT_EQ(seen.view_name, "Tiny Landscape");
  ASSERT_EQ(seen.touches.size(), 2u);
  EXPECT_NEAR(seen.touches[0].x, 100, 0.01);
  EXPECT_NEAR(seen.touches[0].y, 75, 0.01);
  EXPECT_NEAR(seen.touches[1].x, 300, 0.01);
  EXPECT_NEAR(seen.touches[1].y, 225, 0.01);

  // The store under the game's own name and header line; nothing under the salon's.
  EXPECT_EQ(read_file(dir / "data" / "tiny_store.txt"), "tiny-store 2\ntaps 2\nend\n");
  EXPECT_FALSE(fs::exists(dir / "data" / "store.txt"));

  SDL_Surface* png = IMG_Load((dir / "shots" / "tiny.png").c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 400);
  EXPECT_EQ(rgba->h, 300);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The design space covers the picture exactly: red up to x 199, blue from x 200 on.
  EXPECT_EQ(pixel(0, 0), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(199, 299), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(200, 0), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(pixel(399, 299), (std::array<int, 3>{0, 0, 255}));
  SDL_FreeSurface(rgba);
  fs::remove_all(dir);
}

// The options and folders come from the game too: its window size is the default, its
// folder names are in the help text and in the writable directory's path.
TEST(GameConfigTest, TheCommandLineUsesTheGamesDefaultsAndFolders) {
  const GameConfig game = tiny_config();
  LaunchOptions o;
  std::string error;
  ASSERT_EQ(parse_options(game, {}, &o, &error), ParseOutcome::Run);
  EXPECT_EQ(o.window_width, 200);
  EXPECT_EQ(o.window_height, 150);
  ASSERT_EQ(parse_options(game, {"--window", "nonsense"}, &o, &error), ParseOutcome::Error);
  EXPECT_NE(error.find("such as 200x150"), std::string::npos) << error;

  const std::string help = usage_text(game, "tiny");
  for (const char* want :
       {"$XDG_DATA_HOME/tiny_landscape", "share/tiny-landscape/assets", "else 200x150"})
    EXPECT_NE(help.find(want), std::string::npos) << want << " in\n" << help;
  for (const char* salon : {"pearlbox", "576x768"})
    EXPECT_EQ(help.find(salon), std::string::npos) << salon << " in\n" << help;

  LaunchOptions none;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string kept = xdg ? xdg : "";
  setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(resolve_data_dir(game, none), "/xdg/tiny_landscape");
  if (xdg)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace engine::testing
