#include "screens/result/photo_view_playarea.h"

#include <array>
#include <cstdio>
#include <string>

#include "host/AdmobHelper.h"
#include "screens/hub/Setting_Playarea.h"
#include "screens/layout.h"
#include "screens/routes.h"
#include "screens/screen_common.h"
#include "state/shared_state.h"

using Self = photo_view_playarea;

namespace {

// In the order the layers are added.
const Self::WornLook kWornLooks[] = {
    {&Self::lence_layer, &pass_lence_count, "Lence-1_Use.png", "Lence-%d_Use.png"},
    {&Self::shadow_layer, &pass_shadow_count, "Eye-Shadow-1_Use.png", "Eye-Shadow-%d_Use.png"},
    {&Self::lash_layer, &pass_lash_count, "Eye Lash 1_Use.png", "Eye Lash %d_Use.png"},
    {&Self::blush_layer, &pass_blush_count, "Blusher-1_Use.png", "Blusher-%d_Use.png"},
    {&Self::lips_layer, &pass_lips_count, "Lips 1_Use.png", "Lips %d_Use.png"},
    {&Self::shoe_worn, &pass_shoes_count, "Shoe 1_use.png", "Shoe %d_use.png"},
    {&Self::dress_worn, &pass_dress_count, "Dress 1_Use.png", "Dress %d_Use.png"},
    {&Self::neckless_worn, &pass_neckles_count, "Neckless-1_Use.png", "Neckless-%d_Use.png"},
    {&Self::braclate_worn, &pass_braclate_count, "Braclate 1_Use.png", "Braclate %d_Use.png"},
    {&Self::hair_worn, &pass_hair_count, "Hair-2_Use.png", "Hair-%d_Use.png"},
    {&Self::earing_worn, &pass_earing_count, "Earing-1_Use.png", "Earing-%d_Use.png"},
};

using Handler = void (Self::*)(engine::MenuItemImage*);

// One popup button, alone in its own menu; `at` and `z` are the menu's.
struct PopupButton {
  engine::MenuItemImage* Self::*item;
  engine::Menu* Self::*menu;
  const char* image;
  engine::Vec2 at;  // design point
  float scale;      // times x_scale and y_scale
  int opacity;
  int z;
  Handler handler;
};

// In the order they are added: the backdrop first, under everything else of the popup.
const PopupButton kPopupButtons[] = {
    {&Self::backdrop_item,
     &Self::backdrop_menu,
     "black_bg.png",
     {384, 512},
     10,
     150,
     0,
     &Self::complete_bg},
    {&Self::hub_item, &Self::hub_menu, "Menu-Button.png", {100, 900}, 0.8f, 255, 0, &Self::level},
    {&Self::facebook_item,
     &Self::facebook_menu,
     "FaceBook_sharing.png",
     {260, 280},
     0.8f,
     255,
     500,
     &Self::facebook},
    {&Self::video_item,
     &Self::video_menu,
     "video_ads_button.png",
     {390, 280},
     0.8f,
     255,
     500,
     &Self::VideoAd},
    {&Self::twitter_item,
     &Self::twitter_menu,
     "Twitter_sharing.png",
     {510, 280},
     0.8f,
     255,
     500,
     &Self::Twitter},
    {&Self::close_item,
     &Self::close_menu,
     "Setting_close.png",
     {610, 950},
     0.5f,
     255,
     0,
     &Self::Cancle_popup},
};

constexpr const char* kPictureFile = "Image_Save.png";
constexpr const char* kPhoneFrame = "IPhone_6S_Rose_Gold.png";
// The popup's art decoded ahead a frame: about 2 ms of decoding on this machine's software
// renderer, so the phone frame takes five frames and the small buttons share one.
constexpr uint64_t kArtPixelsAFrame = uint64_t{1} << 18;

}  // namespace

std::span<const Self::WornLook> Self::worn_looks() {
  return kWornLooks;
}

std::string Self::worn_image(const WornLook& look) {
  // 10 is also the value before any choice, so it shows the category's default.
  if (*look.carried == 10) return look.default_image;
  char name[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(name, sizeof name, look.pattern, *look.carried);
#pragma GCC diagnostic pop
  return name;
}

Self::~photo_view_playarea() {
  // The global is non-owning; it must not outlive the overlay it points at.
  if (Setting_Playarea1 == settings_overlay) Setting_Playarea1 = nullptr;
}

bool Self::init() {
  begin_init();
  engine::Director& d = director();

  std::array<std::string, std::size(kWornLooks)> images;
  for (size_t i = 0; i < images.size(); ++i)
    images[i] = worn_image(kWornLooks[i]);
  auto worn = [&](engine::Sprite* Self::*field) {
    for (size_t i = 0; i < images.size(); ++i)
      if (kWornLooks[i].field == field) return images[i].c_str();
    return "";
  };

  // The dress-up screen's composition, with the eyelashes and the necklace a little apart.
  const salon::LayoutRow layout[] = {
      {.field = &background, .file = "Dress_I Pad Size.png", .at = {384, 512}},
      {.field = &eye_white, .file = "dress_Eye-White-Part.png", .at = {395.98f, 919.33f}},
      {.field = &lence_layer, .file = worn(&Self::lence_layer), .at = {395.98f, 917.33f}},
      {.field = &character, .file = "dress_Character.png", .at = {384, 520}},
      {.field = &shadow_layer, .file = worn(&Self::shadow_layer), .at = {395.98f, 919.33f}},
      {.field = &lash_layer,
       .file = worn(&Self::lash_layer),
       .at = {397.98f, 916.34f},
       .scale = {0.25f, 0.25f}},
      {.field = &blush_layer, .file = worn(&Self::blush_layer), .at = {397.98f, 889.38f}},
      {.field = &lips_layer,
       .file = worn(&Self::lips_layer),
       .at = {395.98f, 878.40f},
       .scale = {0.25f, 0.25f}},
      {.field = &shoe_worn, .file = worn(&Self::shoe_worn), .at = {462.87f, 138.61f}},
      {.field = &dress_worn, .file = worn(&Self::dress_worn), .at = {397.98f, 451.10f}, .z = 5},
      {.field = &neckless_worn,
       .file = worn(&Self::neckless_worn),
       .at = {401.97f, 790.54f},
       .z = 5},
      {.field = &braclate_worn,
       .file = worn(&Self::braclate_worn),
       .at = {526.77f, 736.63f},
       .z = 7},
      {.field = &hair_worn, .file = worn(&Self::hair_worn), .at = {399.97f, 873.41f}, .z = 6},
      {.field = &earing_worn, .file = worn(&Self::earing_worn), .at = {396.98f, 875.40f}, .z = 10},
      {.field = &camera_button, .file = "Camera-Button.png", .at = {85, 750}},
      {.field = &background_button, .file = "Bg-Change-Button.png", .at = {85, 550}},
      {.field = &video_button,
       .file = "video_ads_button.png",
       .at = {720.43f, 968.25f},
       .scale = {0.8f, 0.8f}},
  };
  salon::build_layout(*this, layout, x_scale, y_scale);

  if (auto overlay = Setting_Playarea::create(d))
    settings_overlay = add_child(std::move(overlay), 10);
  Setting_Playarea1 = settings_overlay;

  auto popup = engine::Layer::create(d);
  popup->set_scale(0);
  popup_layer = add_child(std::move(popup), 10);

  listen_to_touches();
  schedule_update();
  return true;
}

void Self::update(float) {
  // The camera's frame would otherwise make its picture (12 MiB of fresh memory) and decode
  // the popup's art, the phone frame's 1.2 million pixels above all: tens of milliseconds in
  // one frame. Done ahead instead, a piece a frame, nothing of it shown or traced: the
  // picture first, then the popup's images into the texture cache a band of rows at a time,
  // which keeps them for the popup (a picture that cannot be decoded cleanly is left for the
  // popup, which warns as before).
  engine::Director& d = director();
  if (prepared_ == 0) {
    picture_target();
    popup_art_ = {kPhoneFrame};
    for (const PopupButton& b : kPopupButtons)
      popup_art_.emplace_back(b.image);
    ++prepared_;
  } else if (d.textures().preload_some(popup_art_, kArtPixelsAFrame)) {
    unschedule_update();
  }
}

engine::RenderTarget* Self::picture_target() {
  engine::Director& d = director();
  if (picture_target_ || !d.has_device()) return picture_target_.get();
  const engine::Size size = d.win_size();
  picture_target_ =
      d.device().create_render_target(static_cast<int>(size.width), static_cast<int>(size.height));
  if (picture_target_) {
    // Drawn into once with nothing, so that its memory is in use before the camera's frame.
    auto nothing = engine::Node::create(d);
    d.render_to_target(*picture_target_, *nothing, {0, 0, 0, 255});
  }
  return picture_target_.get();
}

bool Self::on_touch_began(const engine::Touch& touch) {
  engine::Director& d = director();
  const engine::Vec2 p = gl_point(touch);
  // Every test runs on its own: one touch acts on every button it falls on.
  if (salon::hits(video_button, p)) {
    salon::play_sound(d, "click.mp3");
    AdmobHelper::showVideo(d);
    lock_input(0.8f, &Self::set_touch_enable);
  }
  if (salon::hits(background_button, p)) change_background();
  if (salon::hits(camera_button, p)) take_picture();
  return true;
}

void Self::change_background() {
  engine::Director& d = director();
  lock_input(0.8f, &Self::set_touch_enable);
  salon::play_sound(d, "texture_change.mp3");
  background_button->set_scale(0.9f);

  ++background_index;
  char name[32];
  std::snprintf(name, sizeof name, "Main-BG-%d.png", background_index);
  background->set_texture(name);

  if (auto stars = engine::ParticleSystem::create(d, "Complete_Star_Blue_Particle.plist")) {
    stars->set_position(384 * x_scale, 512 * y_scale);
    stars->set_scale(x_scale, y_scale);
    star_particle = add_child(std::move(stars), 5);
  }
  // Images 1..5 and round again from 1: the background of creation does not come back.
  if (background_index > 4) background_index = 0;
}

void Self::take_picture() {
  engine::Director& d = director();
  // An interstitial on every camera tap: no counter here.
  AdmobHelper::AppLovin_FullAd(d);
  if (Setting_Playarea1 && Setting_Playarea1->is_open)
    Setting_Playarea1->panel_clicked(Setting_Playarea1->settings_item);
  salon::play_sound(d, "camera_Click.wav");
  // The picture is taken on the next frame, once the tap's own changes stand.
  after(0, &Self::complete_popup);
}

void Self::complete_popup(float) {
  engine::Director& d = director();

  // The picture shows the look, the background and the video button; the screen's own
  // controls stay out of it. The popup layer is at scale 0 here and adds nothing.
  camera_button->set_visible(false);
  background_button->set_visible(false);
  if (settings_overlay) settings_overlay->set_visible(false);
  // Over the window's own opaque black, so that the saved picture is as opaque as the screen.
  engine::RenderTarget* picture = picture_target();
  if (picture) d.render_to_target(*picture, *this, {0, 0, 0, 255});
  camera_button->set_visible(true);
  background_button->set_visible(true);
  if (settings_overlay) settings_overlay->set_visible(true);

  // A failed save is a warning from the engine; the popup shows the picture all the same.
  // The file is written over the next frames, whole before the popup grows.
  if (picture) d.save_picture_soon(*picture, kPictureFile);

  // Two camera taps before the first popup showed would leave a stale picture and buttons
  // hidden under the new ones; only the newest popup is kept.
  popup_layer->remove_all_children();

  auto shot = picture ? engine::Sprite::create_with_texture(d, picture->texture())
                      : std::make_unique<engine::Sprite>(d);
  shot->set_position(384, 540);
  shot->set_scale(x_scale * 0.5f, y_scale * 0.68f);
  // The picture is stored bottom row first: flipped, it shows upright.
  shot->set_flipped_y(true);
  snapshot = popup_layer->add_child(std::move(shot), 500);

  auto frame = engine::Sprite::create(d, kPhoneFrame);
  frame->set_position(384, 550);
  frame->set_scale(x_scale * 0.55f, y_scale * 0.55f);
  phone_frame = popup_layer->add_child(std::move(frame), 500);

  popup_layer->run_action(engine::sequence(engine::delay_time(0.5), engine::scale_to(0.2, 1.1f),
                                           engine::scale_to(0.2, 0.9f),
                                           engine::scale_to(0.2, 1.0f)));
  build_popup_buttons();
}

void Self::build_popup_buttons() {
  engine::Director& d = director();
  for (const PopupButton& b : kPopupButtons) {
    const Handler handler = b.handler;
    auto item = engine::MenuItemImage::create(
        d, b.image, b.image,
        [this, handler](engine::MenuItemImage* sender) { (this->*handler)(sender); });
    item->set_scale(x_scale * b.scale, y_scale * b.scale);
    item->set_opacity(static_cast<uint8_t>(b.opacity));
    this->*b.item = item.get();
    auto menu = engine::Menu::create(d, std::move(item));
    menu->set_position(b.at.x * x_scale, b.at.y * y_scale);
    this->*b.menu = popup_layer->add_child(std::move(menu), b.z);
  }
}

void Self::level(engine::MenuItemImage*) {
  salon::play_sound(director(), "click.mp3");
  salon::go_to(director(), salon::ScreenId::hub);
}

void Self::facebook(engine::MenuItemImage*) {
  salon::play_sound(director(), "click.mp3");
  AdmobHelper::ShareFb(director());
}

void Self::Twitter(engine::MenuItemImage*) {
  salon::play_sound(director(), "click.mp3");
  AdmobHelper::shareTwitter(director());
}

void Self::VideoAd(engine::MenuItemImage*) {
  salon::play_sound(director(), "click.mp3");
  AdmobHelper::showVideo(director());
}

void Self::complete_bg(engine::MenuItemImage*) {
  // The backdrop only keeps touches away from what lies under the popup.
}

void Self::Cancle_popup(engine::MenuItemImage*) {
  // An opening still under way would fight the shrink; the close wins.
  popup_layer->stop_all_actions();
  popup_layer->run_action(engine::sequence(engine::delay_time(0), engine::scale_to(0.2, 1.1f),
                                           engine::scale_to(0.2, 0.9f),
                                           engine::scale_to(0.2, 0.0f)));
  if (phone_frame) phone_frame->remove_from_parent();
  if (snapshot) snapshot->remove_from_parent();
  phone_frame = nullptr;
  snapshot = nullptr;
  // The buttons stay in the shrinking layer; the next camera tap builds a new set.
  if (backdrop_item) backdrop_item->set_opacity(0);
}

void Self::set_touch_enable(float) {
  director().events().set_enabled(true);
}

void Self::on_back() {
  salon::go_to(director(), salon::ScreenId::hub);
}
