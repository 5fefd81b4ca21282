#include "screens/front/LanguageSelection.h"

#include <string>

#include "screens/routes.h"
#include "screens/screen_common.h"
#include "state/shared_state.h"

namespace {

constexpr int kCloseTag = 420;
constexpr int kBackdropTag = 1000;
constexpr float kGridX[3] = {180, 380, 580};
constexpr float kGridY[4] = {740, 570, 400, 235};

}  // namespace

std::unique_ptr<LanguageSelection> LanguageSelection::create(engine::Director& director) {
  auto layer = std::make_unique<LanguageSelection>(director);
  if (!layer->init()) return nullptr;
  return layer;
}

bool LanguageSelection::init() {
  engine::Director& d = director();
  d.events().set_enabled(true);

  win_size = d.win_size();
  x_scale = win_size.width / 768;
  y_scale = win_size.height / 1024;
  const float s = (x_scale + y_scale) / 2;
  auto callback = [this](engine::MenuItemImage* sender) { Button_TouchMethod(sender); };

  // The backdrop is a button of its own so that it swallows every touch under the popup.
  auto backdrop = engine::MenuItemImage::create(d, "black_bg.png", "black_bg.png", callback);
  backdrop->set_tag(kBackdropTag);
  backdrop->set_scale(x_scale, y_scale);
  backdrop_item = backdrop.get();
  auto bmenu = engine::Menu::create(d, std::move(backdrop));
  bmenu->set_position(win_size.width / 2, win_size.height / 2);
  backdrop_menu = add_child(std::move(bmenu), 0);

  engine::Size bsize = backdrop_item->content_size();
  auto frame = engine::Sprite::create(d, "popup.png");
  frame->set_position(bsize.width / 2 - 500, bsize.height / 2);
  frame->run_action(engine::move_to(1.0, {bsize.width / 2, bsize.height / 2}));
  popup_frame = backdrop_item->add_child(std::move(frame));

  auto close = engine::MenuItemImage::create(d, "PopUp_Close.png", "PopUp_Close.png", callback);
  close->set_tag(kCloseTag);
  close->set_scale(s);
  close->set_anchor_point({0.5f, 1.0f});
  close->run_action(engine::repeat_forever(
      engine::sequence(engine::scale_to(1.0, 0.9f), engine::scale_to(1.0, 0.8f))));
  close_item = close.get();
  auto cmenu = engine::Menu::create(d, std::move(close));
  cmenu->set_position(-670 * x_scale, 860 * y_scale);
  cmenu->set_visible(false);
  cmenu->run_action(engine::sequence(engine::move_to(1.0, {670 * x_scale, 860 * y_scale}),
                                     engine::delay_time(1.0), engine::show()));
  close_menu = add_child(std::move(cmenu), 100);

  for (int i = 0; i < 11; ++i) {
    std::string image = "Language_" + std::to_string(i + 1) + ".png";
    auto item = engine::MenuItemImage::create(d, image, image, callback);
    item->set_tag(i);
    item->set_scale(0.7f * s);
    item->set_visible(false);
    item->run_action(engine::sequence(engine::delay_time(1.0), engine::show()));
    item->run_action(engine::repeat_forever(
        engine::sequence(engine::scale_to(1.0, 0.7f), engine::scale_to(1.0, 0.6f))));
    language_items[i] = item.get();
    auto menu = engine::Menu::create(d, std::move(item));
    menu->set_position(kGridX[i % 3] * x_scale, kGridY[i / 3] * y_scale);
    language_menus[i] = add_child(std::move(menu), 0);
  }
  return true;
}

void LanguageSelection::Button_TouchMethod(engine::MenuItemImage* sender) {
  if (!sender) return;
  engine::Director& d = director();
  const int tag = sender->tag();
  if (tag == kCloseTag) {
    salon::play_sound(d, "click.mp3");
    // Closed pickers stay in the menu's tree, far out of sight, so their backdrop no
    // longer covers the screen.
    set_position(564654592.0f, 56456456.0f);
    // Nothing brings a closed picker back and nothing of it can be seen or touched there:
    // its pulsing stops, drawing skips it and its buttons go (at the end of the frame, after
    // this handler), so that pickers opened and closed again and again cost the menu
    // nothing per frame and next to nothing in memory. The layer itself stays.
    stop_all_actions_in_tree();
    set_visible(false);
    remove_all_children();
    backdrop_item = nullptr;
    backdrop_menu = nullptr;
    popup_frame = nullptr;
    close_item = nullptr;
    close_menu = nullptr;
    language_items.fill(nullptr);
    language_menus.fill(nullptr);
  } else if (tag >= 0 && tag <= 10) {
    LanguageID = tag;
    d.log().print("lang_id%d", LanguageID);
    set_language = &d.store();
    set_language->set_integer(kSetLanguageKey, tag + 1);
    set_language->flush();
    salon::go_to(d, salon::ScreenId::main_menu);
  }
}
