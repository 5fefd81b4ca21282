/*
 * Builds window-sized nodes positioned by their bottom-left corner but scaled and rotated about
 * their centre. The colour layer stores its fill as ordinary node colour and opacity, so changing
 * those changes the fill.
 */
#include "engine/core/layer.h"

#include "engine/core/director.h"

namespace engine {

Layer::Layer(Director& director) : Node(director) {
  set_ignore_anchor_for_position(true);
  set_anchor_point({0.5f, 0.5f});
  set_content_size(director.win_size());
}

ColorLayer::ColorLayer(Director& director, Color4B color) : Layer(director) {
  set_color({color.r, color.g, color.b});
  set_opacity(color.a);
}

void ColorLayer::draw(RenderDevice& device, const Affine& world) {
  Color4B c = fill_color();
  // A fully transparent layer makes no device call.
  if (c.a == 0) return;
  device.fill_rect(world, content_size(), c);
}

Scene::Scene(Director& director) : Node(director) {
  set_ignore_anchor_for_position(true);
  set_anchor_point({0.5f, 0.5f});
  set_content_size(director.win_size());
}

}  // namespace engine
