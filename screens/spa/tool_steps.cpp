/*
 * Does the small jobs that the ToolStepScreen handlers delegate: testing goals, placing a tool's
 * objects, applying one fade hit, checking sprites and turning the page. It keeps no state of its
 * own; results live in the nodes or go back as return values, such as the fades' true, which tells
 * the caller to stop the sounds.
 */
#include "screens/spa/tool_steps.h"

#include <filesystem>
#include <system_error>

namespace salon {

bool holds(const Goal& goal) {
  // Without this the loops would find nothing unmet, and the steamer, which has no goal, would
  // complete on its first move.
  if (goal.empty()) return false;
  for (const Condition& c : goal)
    for (const engine::Sprite* s : c.sprites)
      if (!reached(s, c)) return false;
  return true;
}

// Compares exactly, so a pimple still shrinking at 0.01 doesn't count yet.
bool reached(const engine::Sprite* s, const Condition& c) {
  switch (c.property) {
    case Property::Opacity:
      return s->opacity() == c.value;
    case Property::Scale:
      return s->scale_x() == c.value && s->scale_y() == c.value;
    case Property::PositionX:
      return s->position().x == c.value;
    case Property::Visible:
      return s->is_visible() == (c.value != 0);
  }
  return false;
}

namespace spa {

// With scales of 1, step 7's release puts the tool at (154.38, -2000) and then its marker at
// (154.38, -2200).
void put(engine::Node* node, const Put& put, const engine::Node* in_hand, float x_scale,
         float y_scale) {
  if (!node) return;
  switch (put.mode) {
    case Put::Mode::Stays:
      return;
    case Put::Mode::At:
      node->set_position(put.spot.in(x_scale, y_scale));
      return;
    case Put::Mode::FromInHand:
      node->set_position(in_hand->position() + put.by);
      return;
    case Put::Mode::FromNode:
      node->set_position(put.node->position() + put.by);
      return;
  }
}

// With the finger at (400, 600), step 2's marker goes to (320, 670).
void follow(engine::Node* node, const Follow& f, const engine::Node* in_hand) {
  if (node && f.moves) node->set_position(in_hand->position() + f.by);
}

// Opacity is 8 bits: the cap and the floors keep the arithmetic from wrapping.
bool fade_in(engine::Director& d, engine::Node* target, int by, const char* hit_log) {
  if (target->opacity() == 255) return false;
  d.log().print("%s", hit_log);
  int o = target->opacity() + by;
  if (o > 239) {
    d.log().print("opacity increase....");
    target->set_opacity(255);
    return true;
  }
  target->set_opacity(static_cast<uint8_t>(o));
  return false;
}

bool fade_out(engine::Director& d, engine::Node* target, int by, int floor, const char* hit_log) {
  // A finished target reports false, so the floor's extras run once.
  if (target->opacity() == 0) return false;
  d.log().print("%s", hit_log);
  int o = target->opacity() - by;
  if (o < floor) {
    d.log().print("opacity decres....");
    target->set_opacity(0);
    return true;
  }
  target->set_opacity(static_cast<uint8_t>(o));
  return false;
}

std::string sprite_fault(engine::Director& d, const engine::Sprite* sprite, const char* what) {
  if (!sprite) return std::string(what) + " is missing";
  if (sprite->texture()) return "";
  const std::string& file = sprite->file();
  if (file.empty()) return std::string(what) + " shows no picture";
  std::error_code error;
  // The error_code form returns false on a file system error instead of throwing.
  if (std::filesystem::is_regular_file(d.asset_path(file), error)) return "";
  return std::string(what) + "'s picture \"" + file + "\" is not among the game's files";
}

std::unique_ptr<engine::ColorLayer> make_tool_panel(engine::Director& d) {
  auto panel = engine::ColorLayer::create(d, {0, 0, 0, 0});
  panel->set_position(0, 10);
  return panel;
}

void advance_page(engine::Node* panel) {
  if (!panel) return;
  panel->run_action(engine::sequence(engine::ease_back_in_out(engine::move_by(1.0, {-768, 0}))));
}

}  // namespace spa
}  // namespace salon
