// The photo view: the finished look (makeup and outfit from the carried values), five
// backgrounds to cycle through, a video button and a camera. The camera draws the screen
// into an off-screen picture without its own buttons and overlay, saves it as
// "Image_Save.png" and opens a popup that shows the picture in a phone frame, with share,
// video, hub and close buttons over a backdrop that takes every other touch.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "screens/screen.h"

class Setting_Playarea;

class photo_view_playarea : public salon::Screen<photo_view_playarea> {
 public:
  static constexpr const char* kClassName = "photo_view_playarea";
  using Screen::Screen;
  ~photo_view_playarea() override;
  bool init();

  void set_touch_enable(float dt);
  void complete_popup(float dt);
  // While the screen stands after opening, a piece a frame: what the camera's frame needs is
  // made ready (see prepare_capture).
  void update(float dt) override;

  // The popup's buttons.
  void level(engine::MenuItemImage* sender);
  void facebook(engine::MenuItemImage* sender);
  void Twitter(engine::MenuItemImage* sender);
  void VideoAd(engine::MenuItemImage* sender);
  void Cancle_popup(engine::MenuItemImage* sender);
  void complete_bg(engine::MenuItemImage* sender);

  // 0: the background of creation; 1..5: "Main-BG-%d.png".
  int background_index = 0;
  engine::Sprite* background = nullptr;
  engine::ParticleSystem* star_particle = nullptr;  // the last background change's stars

  engine::Sprite* eye_white = nullptr;
  engine::Sprite* character = nullptr;
  engine::Sprite* lence_layer = nullptr;
  engine::Sprite* shadow_layer = nullptr;
  engine::Sprite* lash_layer = nullptr;
  engine::Sprite* blush_layer = nullptr;
  engine::Sprite* lips_layer = nullptr;
  engine::Sprite* hair_worn = nullptr;
  engine::Sprite* dress_worn = nullptr;
  engine::Sprite* earing_worn = nullptr;
  engine::Sprite* neckless_worn = nullptr;
  engine::Sprite* shoe_worn = nullptr;
  engine::Sprite* braclate_worn = nullptr;

  engine::Sprite* camera_button = nullptr;
  engine::Sprite* background_button = nullptr;
  engine::Sprite* video_button = nullptr;
  // Also in the global Setting_Playarea1 (whose neighbour global hides the class name).
  class Setting_Playarea* settings_overlay = nullptr;

  engine::Layer* popup_layer = nullptr;  // scale 0 while the popup is closed
  engine::Sprite* snapshot = nullptr;
  engine::Sprite* phone_frame = nullptr;
  engine::MenuItemImage* backdrop_item = nullptr;
  engine::MenuItemImage* hub_item = nullptr;
  engine::MenuItemImage* facebook_item = nullptr;
  engine::MenuItemImage* video_item = nullptr;
  engine::MenuItemImage* twitter_item = nullptr;
  engine::MenuItemImage* close_item = nullptr;
  engine::Menu* backdrop_menu = nullptr;
  engine::Menu* hub_menu = nullptr;
  engine::Menu* facebook_menu = nullptr;
  engine::Menu* video_menu = nullptr;
  engine::Menu* twitter_menu = nullptr;
  engine::Menu* close_menu = nullptr;

  // One worn layer of the look: the carried value that picks its image, the image the
  // value 10 shows, and the numbered pattern for 1..9.
  struct WornLook {
    engine::Sprite* photo_view_playarea::*field;
    const int* carried;
    const char* default_image;
    const char* pattern;
  };
  static std::span<const WornLook> worn_looks();
  // The image a carried value shows.
  static std::string worn_image(const WornLook& look);

 protected:
  bool on_touch_began(const engine::Touch& touch) override;
  void on_back() override;

 private:
  void change_background();
  void take_picture();
  void build_popup_buttons();
  // The picture the camera draws into: made once, with its pixels, and drawn into again by
  // every capture (the previous popup and its snapshot are gone by then).
  engine::RenderTarget* picture_target();

  std::unique_ptr<engine::RenderTarget> picture_target_;
  size_t prepared_ = 0;                 // steps of the preparation done
  std::vector<std::string> popup_art_;  // the popup's pictures, decoded ahead
};
