// The photo view's picture on the real (headless SDL) render device with the generated art:
// the saved "Image_Save.png" is the screen as drawn, less the camera button, the background
// button and the settings overlay, and the popup shows it upright.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/file_store/file_store.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/render/sdl_render_device.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/result/photo_view_playarea.h"
#include "tests/game/game_world.h"
#include "tests/render/render_world.h"

namespace salon::testing {
namespace {

using engine::testing::near;
using engine::testing::Rgba;

// Straight RGBA rows, top first, as the output and the PNG files give them.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // At a world point (origin bottom left).
  Rgba at(int x, int y) const {
    const uint8_t* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

Picture load_png(const std::string& path) {
  Picture pic;
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return pic;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(raw);
  if (!rgba) return pic;
  pic.w = rgba->w;
  pic.h = rgba->h;
  pic.px.resize(static_cast<size_t>(pic.w) * pic.h * 4);
  for (int y = 0; y < pic.h; ++y)
    std::memcpy(&pic.px[static_cast<size_t>(y) * pic.w * 4],
                static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, pic.w * 4);
  SDL_FreeSurface(rgba);
  return pic;
}

// The colour type byte of a PNG's header: 6 is RGBA.
int png_colour_type(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[26] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head ? static_cast<unsigned char>(head[25]) : -1;
}

// The photo view running on the headless SDL device, writing into a scratch folder.
struct PictureWorld {
  explicit PictureWorld(const std::string& writable_dir = "") {
    reset_shared_state();
    log.set_echo(false);
    log.set_recorder(&events);
    std::string error;
    device = engine::SdlRenderDevice::create_headless({768, 1024}, &error);
    if (!device) throw std::runtime_error(error);
    engine::Services s;
    s.device = device.get();
    s.audio = &audio;
    s.store = &store;
    s.host = &host;
    s.log = &log;
    s.random = &random;
    s.recorder = &events;
    s.assets_dir = SALON_TEST_ASSETS_DIR;
    s.writable_dir = writable_dir.empty() ? dir.path : writable_dir;
    director = std::make_unique<engine::Director>(s);
    auto view = std::make_unique<engine::GLView>("test", engine::Size{768, 1024});
    view->set_design_resolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
    director->set_gl_view(std::move(view));
    director->run_with_scene(photo_view_playarea::scene(*director));
    frames(1);
    photo = dynamic_cast<photo_view_playarea*>(director->running_scene()->children()[0].get());
  }
  ~PictureWorld() {
    director.reset();
    reset_shared_state();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      director->step(1.0 / 60);
  }
  void tap(float x, float y) {
    director->events().touch_down(director->convert_to_ui({x, y}));
    director->events().touch_up(director->convert_to_ui({x, y}));
    frames(1);
  }
  Picture frame() {
    director->draw();
    Picture pic;
    std::string error;
    if (!device->read_output(&pic.px, &pic.w, &pic.h, &error)) throw std::runtime_error(error);
    return pic;
  }

  TempDir dir;
  EventLines events;
  engine::Log log;
  engine::RecordingAudio audio{std::make_unique<engine::SilentAudio>(), &events};
  engine::FileStore store{"", salon_config().store_header, &log, &events};
  engine::HostMethodRegistry host;
  engine::Random random{1};
  std::unique_ptr<engine::SdlRenderDevice> device;
  std::unique_ptr<engine::Director> director;
  photo_view_playarea* photo = nullptr;
};

bool inside(const engine::Rect& r, int x, int y) {
  return r.contains({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
}

// A pixel read back from the frame as the window shows it: the window has no see-through
// pixels, whatever alpha blending left in the frame.
Rgba on_window(Rgba c) {
  c.a = 255;
  return c;
}

TEST(PhotoPicture, SavedPictureIsTheScreenWithoutItsControls) {
  PictureWorld w;
  ASSERT_NE(w.photo, nullptr);
  const Picture screen = w.frame();
  const Picture background = load_png(std::string(SALON_TEST_ASSETS_DIR) + "/Dress_I Pad Size.png");
  ASSERT_EQ(background.w, 768);

  w.tap(85, 750);  // the camera
  w.frames(1);
  const std::string saved = w.dir.file("Image_Save.png");
  // Drawn in that frame, written over the frames after it, whole before the popup grows.
  EXPECT_FALSE(w.events.has("saved Image_Save.png"));
  EXPECT_FALSE(std::filesystem::exists(saved));
  for (int i = 0; i < 29 && !w.events.has("saved Image_Save.png"); ++i)
    w.frames(1);
  ASSERT_TRUE(w.events.has("saved Image_Save.png"));
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 0.0f) << "the popup has not grown yet";
  const Picture picture = load_png(saved);
  ASSERT_EQ(picture.w, 768);
  ASSERT_EQ(picture.h, 1024);
  EXPECT_EQ(png_colour_type(saved), 6) << "RGBA";
  // The screen is opaque, and so is every pixel of its picture, soft edges included.
  int see_through = 0;
  for (size_t i = 3; i < picture.px.size(); i += 4)
    see_through += picture.px[i] != 255;
  EXPECT_EQ(see_through, 0);

  const engine::Rect left_out[] = {
      w.photo->camera_button->bounding_box(),
      w.photo->background_button->bounding_box(),
      w.photo->settings_overlay->settings_item->world_bounding_box(),
  };
  // Wherever no control was left out, the picture is the screen as drawn: the background,
  // the character and her look, the video button.
  int mismatches = 0, look_pixels = 0;
  const engine::Rect body = w.photo->character->bounding_box();
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 768; ++x) {
      bool hidden = false;
      for (const engine::Rect& r : left_out)
        hidden |= inside(r, x, y);
      if (hidden) continue;
      mismatches += !near(picture.at(x, y), on_window(screen.at(x, y)), 2);
      look_pixels += inside(body, x, y) && !near(screen.at(x, y), background.at(x, y), 8);
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(look_pixels, 20000) << "the character stands out from the background";

  struct Spot {
    const char* what;
    int x, y;
    bool in_picture;
  };
  for (Spot s :
       {Spot{"camera button", 85, 720, false}, Spot{"background button", 85, 520, false},
        Spot{"overlay's settings button", 60, 930, false}, Spot{"video button", 720, 945, true},
        Spot{"face", 396, 900, true}, Spot{"dress", 398, 451, true}}) {
    SCOPED_TRACE(s.what);
    ASSERT_FALSE(near(screen.at(s.x, s.y), background.at(s.x, s.y), 8))
        << "the spot shows the element on screen";
    if (s.in_picture)
      EXPECT_TRUE(near(picture.at(s.x, s.y), on_window(screen.at(s.x, s.y)), 2))
          << picture.at(s.x, s.y);
    else
      EXPECT_TRUE(near(picture.at(s.x, s.y), background.at(s.x, s.y), 2)) << picture.at(s.x, s.y);
  }

  // The popup shows the picture upright inside the phone: a picture point (u, v) appears at
  // (384 + (u - 384) 0.5, 540 + (v - 512) 0.68).
  w.frames(72);
  ASSERT_EQ(w.photo->popup_layer->scale_x(), 1.0f);
  const Picture popup = w.frame();
  for (int v : {968, 56}) {
    const int u = 56;
    const Rgba shown = popup.at(384 + (u - 384) / 2, 540 + static_cast<int>((v - 512) * 0.68f));
    EXPECT_TRUE(near(shown, picture.at(u, v), 6))
        << "v " << v << ": " << shown << " vs " << picture.at(u, v);
  }
  ASSERT_FALSE(near(picture.at(56, 968), picture.at(56, 56), 12)) << "top and bottom differ";
}

TEST(PhotoPicture, SaveIntoAnUnwritableFolderWarnsAndThePopupStillShowsThePicture) {
  TempDir dir;
  const std::string not_a_folder = dir.file("plain-file");
  std::ofstream(not_a_folder) << "x";
  PictureWorld w(not_a_folder);
  w.tap(85, 750);
  w.frames(80);
  EXPECT_FALSE(w.events.has("saved Image_Save.png"));
  int warnings = 0;
  for (const std::string& line : w.events.lines)
    warnings += line.rfind("log warning: ", 0) == 0 && line.find("Image_Save.png") != line.npos;
  EXPECT_EQ(warnings, 1);
  ASSERT_NE(w.photo->snapshot, nullptr);
  EXPECT_EQ(w.photo->popup_layer->scale_x(), 1.0f);
  // The picture is shown all the same: the snapshot's middle is not the backdrop's black.
  const Picture popup = w.frame();
  const Rgba middle = popup.at(384, 540);
  EXPECT_GT(middle.r + middle.g + middle.b, 300) << middle;
}

}  // namespace
}  // namespace salon::testing
