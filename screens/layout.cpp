/*
 * Turns layout tables into nodes under a parent. array_rows expands one style into a row for each
 * spot; build_layout walks the rows, has make_node create the node and store its raw pointer in
 * the row's field, then passes ownership to the parent.
 */
#include "screens/layout.h"

namespace salon {

std::vector<LayoutRow> array_rows(engine::Sprite** first, std::span<const engine::Vec2> spots,
                                  const char* file, LayoutRow style) {
  std::vector<LayoutRow> rows;
  rows.reserve(spots.size());
  for (size_t i = 0; i < spots.size(); ++i) {
    LayoutRow row = style;
    // first must point at no fewer than spots.size() consecutive fields, since row i will write to
    // first + i.
    row.field = LayoutSlot(first + i);
    row.file = file;
    row.at = spots[i];
    row.parked_first = true;
    rows.push_back(row);
  }
  return rows;
}

namespace {

std::unique_ptr<engine::Node> make_node(engine::Director& d, const LayoutRow& row) {
  // The kind of field decides what is made, not the file's extension. A row without an emitter
  // field must have a sprite field, which is written through unchecked.
  if (engine::ParticleSystem** field = row.field.emitter()) {
    auto emitter = engine::ParticleSystem::create(d, row.file);
    // A broken definition leaves an emitter that emits nothing, never a null field.
    if (!emitter)
      emitter = std::make_unique<engine::ParticleSystem>(d, engine::ParticleDefinition{}, 0);
    *field = emitter.get();
    return emitter;
  }
  auto sprite = engine::Sprite::create(d, row.file);
  *row.field.sprite() = sprite.get();
  return sprite;
}

}  // namespace

void build_layout(engine::Node& parent, std::span<const LayoutRow> rows, float x_scale,
                  float y_scale) {
  engine::Director& d = parent.director();
  for (const LayoutRow& row : rows) {
    std::unique_ptr<engine::Node> node = make_node(d, row);
    // Only the design point is scaled: x 768 at x_scale 0.5 with offset 154 gives 384 + 154 = 538.
    const engine::Vec2 spot{row.at.x * x_scale + row.offset.x, row.at.y * y_scale + row.offset.y};
    node->set_position(row.parked_first ? engine::Vec2{2000, 2000} : spot);
    node->set_scale(row.scale.x * x_scale, row.scale.y * y_scale);
    node->set_opacity(static_cast<uint8_t>(row.opacity));
    node->set_visible(row.visible);
    node->set_rotation(row.rotation);
    if (row.anchor) node->set_anchor_point(*row.anchor);
    // node is empty after the move, so the later placement goes through the returned pointer.
    engine::Node* added = parent.add_child(std::move(node), row.z);
    if (row.parked_first) added->set_position(spot);
  }
}

}  // namespace salon
