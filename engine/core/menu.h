// Menus of image buttons. A menu takes a touch-down when one of its enabled, visible items
// contains the point, provided the menu is enabled and its whole ancestor chain is visible
// and not scaled to 0; it then owns the touch, so the layers under it do not see it. The
// item's callback runs on touch-up inside the same item, with the item as sender.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/sprite.h"

namespace engine {

class MenuItemImage : public Sprite {
 public:
  using Callback = std::function<void(MenuItemImage* sender)>;

  MenuItemImage(Director& director, const std::string& normal, const std::string& selected,
                Callback callback);
  static std::unique_ptr<MenuItemImage> create(Director& director, const std::string& normal,
                                               const std::string& selected, Callback callback) {
    return std::make_unique<MenuItemImage>(director, normal, selected, std::move(callback));
  }

  void set_normal_image(const std::string& file);
  void set_selected_image(const std::string& file);
  const std::string& normal_image() const { return normal_; }
  const std::string& selected_image() const { return selected_; }
  bool is_enabled() const { return enabled_; }
  void set_enabled(bool on) { enabled_ = on; }
  bool is_selected() const { return selected_state_; }
  void set_selected(bool on);
  void set_callback(Callback cb) { callback_ = std::move(cb); }
  // Runs the callback (if the item is enabled).
  void activate();

 private:
  std::string normal_;
  std::string selected_;
  Callback callback_;
  bool enabled_ = true;
  bool selected_state_ = false;
};

class Menu : public Node {
 public:
  explicit Menu(Director& director);
  static std::unique_ptr<Menu> create(Director& director) {
    return std::make_unique<Menu>(director);
  }
  // A menu holding one item at its origin.
  static std::unique_ptr<Menu> create(Director& director, std::unique_ptr<MenuItemImage> item);

  MenuItemImage* add_item(std::unique_ptr<MenuItemImage> item, int z_order = 0) {
    return add_child(std::move(item), z_order);
  }
  bool is_enabled() const { return enabled_; }
  void set_enabled(bool on) { enabled_ = on; }
  MenuItemImage* selected_item() const;

 private:
  bool on_began(const Touch& touch);
  void on_moved(const Touch& touch);
  void on_ended(const Touch& touch);
  void on_cancelled(const Touch& touch);
  MenuItemImage* item_at(Vec2 world) const;
  bool chain_visible() const;

  bool enabled_ = true;
  NodeHandle selected_;
};

}  // namespace engine
