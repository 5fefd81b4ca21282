/*
 * Turns touches into button presses. The menu installs its four handlers as its touch listener
 * when it is constructed: touch-down picks the topmost item under the point, moves carry the
 * pressed state from item to item, and touch-up activates the item only if the point is still on
 * it. The pressed item is kept as a weak handle, so one destroyed in mid-touch reads as null.
 */
#include "engine/core/menu.h"

#include "engine/core/director.h"
#include "engine/core/events.h"

namespace engine {

MenuItemImage::MenuItemImage(Director& director, const std::string& normal,
                             const std::string& selected, Callback callback)
    : Sprite(director), normal_(normal), selected_(selected), callback_(std::move(callback)) {
  set_texture(normal_);
  // Warm the cache, so a missing pressed image is reported at creation, not mid-game.
  if (!selected_.empty() && selected_ != normal_) director.textures().get(selected_);
}

void MenuItemImage::set_normal_image(const std::string& file) {
  normal_ = file;
  // The new image shows at once unless the pressed one is on display; without a pressed image the
  // normal one serves both states.
  if (!selected_state_ || selected_.empty()) set_texture(normal_);
}

void MenuItemImage::set_selected_image(const std::string& file) {
  selected_ = file;
  if (selected_state_ && !selected_.empty()) set_texture(selected_);
}

void MenuItemImage::set_selected(bool on) {
  if (on == selected_state_) return;
  selected_state_ = on;
  const std::string& want = (on && !selected_.empty()) ? selected_ : normal_;
  if (file() != want) {
    // The content size follows the normal image, whatever the pressed one measures.
    Size keep = content_size();
    set_texture(want);
    if (on) set_content_size(keep);
  }
}

void MenuItemImage::activate() {
  if (enabled_ && callback_) {
    Callback cb = callback_;  // the callback may replace this item's callback
    cb(this);
  }
}

Menu::Menu(Director& director) : Node(director) {
  set_touch_listener(
      {[this](const Touch& t) { return on_began(t); }, [this](const Touch& t) { on_moved(t); },
       [this](const Touch& t) { on_ended(t); }, [this](const Touch& t) { on_cancelled(t); }});
}

std::unique_ptr<Menu> Menu::create(Director& director, std::unique_ptr<MenuItemImage> item) {
  auto m = std::make_unique<Menu>(director);
  if (item) {
    item->set_position(0, 0);
    m->add_item(std::move(item));
  }
  return m;
}

MenuItemImage* Menu::selected_item() const {
  // The cast holds because selected_ is only filled with items that item_at returned.
  return static_cast<MenuItemImage*>(selected_.get());
}

bool Menu::chain_visible() const {
  for (const Node* n = this; n; n = n->parent()) {
    if (!n->is_visible()) return false;
    // A zero scale on either axis flattens the whole subtree, so it counts as hidden.
    if (n->scale_x() == 0.0f || n->scale_y() == 0.0f) return false;
  }
  return true;
}

MenuItemImage* Menu::item_at(Vec2 world) const {
  Affine world_tf = node_to_world_transform();
  if (!world_tf.invertible()) return nullptr;
  // Item boxes are in the menu's space, so the point is converted once and then compared with each
  // box.
  Vec2 local = world_tf.inverse().apply(world);
  const auto& kids = children();
  // Topmost item first.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(it->get());
    if (!item || !item->is_visible() || !item->is_enabled()) continue;
    // Containment includes the edges, so the flattened box of a zero-scaled item could still be
    // hit.
    if (item->scale_x() == 0.0f || item->scale_y() == 0.0f) continue;
    if (item->bounding_box().contains(local)) return item;
  }
  return nullptr;
}

bool Menu::on_began(const Touch& touch) {
  if (!enabled_ || !chain_visible()) return false;
  MenuItemImage* item = item_at(touch.location);
  if (!item) return false;
  selected_ = item->handle();
  item->set_selected(true);
  return true;
}

void Menu::on_moved(const Touch& touch) {
  MenuItemImage* now = item_at(touch.location);
  MenuItemImage* was = selected_item();
  if (now == was) return;
  if (was) was->set_selected(false);
  // Off all items the handle is empty but the touch stays owned, so sliding back onto an item
  // presses it again.
  selected_ = now ? now->handle() : NodeHandle();
  if (now) now->set_selected(true);
}

void Menu::on_ended(const Touch& touch) {
  MenuItemImage* item = selected_item();
  // Cleared before the callback runs, so the callback finds no press in progress on this menu.
  selected_ = NodeHandle();
  if (!item) return;
  item->set_selected(false);
  // The hit test runs again at release, so an item hidden or disabled since it was pressed does
  // not fire.
  if (item_at(touch.location) == item) item->activate();
}

void Menu::on_cancelled(const Touch&) {
  if (MenuItemImage* item = selected_item()) item->set_selected(false);
  selected_ = NodeHandle();
}

}  // namespace engine
