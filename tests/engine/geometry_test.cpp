// Bounding boxes and box tests: what every hit test of the game stands on.
#include <gtest/gtest.h>

#include "test_world.h"

namespace engine {
namespace {

using testing::World;

TEST(BoundingBox, FollowsAnchorScaleAndRotation) {
  World w;
  struct Case {
    const char* what;
    Vec2 anchor;
    float sx, sy, rotation;
    Rect expected;
  };
  // A 40 x 20 sprite at (100, 200).
  const Case cases[] = {
      {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {{80, 190}, {40, 20}}},
      {"bottom-left anchor", {0, 0}, 1, 1, 0, {{100, 200}, {40, 20}}},
      {"top-centre anchor", {0.5f, 1}, 1, 1, 0, {{80, 180}, {40, 20}}},
      {"x/y scale", {0.5f, 0.5f}, 2, 0.5f, 0, {{60, 195}, {80, 10}}},
      {"quarter turn swaps the sides", {0.5f, 0.5f}, 1, 1, 90, {{90, 180}, {20, 40}}},
      {"half turn keeps the box", {0.5f, 0.5f}, 1, 1, 180, {{80, 190}, {40, 20}}},
  };
  for (const Case& c : cases) {
    auto s = Sprite::create(*w.director, "40x20.png");
    s->set_position(100, 200);
    s->set_anchor_point(c.anchor);
    s->set_scale(c.sx, c.sy);
    s->set_rotation(c.rotation);
    Rect b = s->bounding_box();
    EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3) << c.what;
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3) << c.what;
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3) << c.what;
  }
}

TEST(BoundingBox, RotatedSpriteEnclosesItsTurnedOutline) {
  World w;
  auto s = Sprite::create(*w.director, "40x40.png");
  s->set_position(0, 0);
  s->set_rotation(45);
  Rect b = s->bounding_box();
  float half_diagonal = 20 * std::sqrt(2.0f);
  EXPECT_NEAR(b.min_x(), -half_diagonal, 1e-3);
  EXPECT_NEAR(b.max_y(), half_diagonal, 1e-3);
  // A corner of the unturned square lies outside the turned outline but inside its box.
  EXPECT_TRUE(b.contains({19, 19}));
}

TEST(BoundingBox, ScaledToZeroIsAPointThatStillMeetsBoxesAroundIt) {
  World w;
  auto s = Sprite::create(*w.director, "40x20.png");
  s->set_position(300, 400);
  s->set_scale(0);
  Rect b = s->bounding_box();
  EXPECT_EQ(b.origin, (Vec2{300, 400}));
  EXPECT_EQ(b.size, (Size{0, 0}));
  EXPECT_TRUE(b.intersects(Rect{{290, 390}, {20, 20}}));
  EXPECT_TRUE(Rect({{290, 390}, {20, 20}}).intersects(b));
  EXPECT_FALSE(b.intersects(Rect{{301, 390}, {20, 20}}));
}

TEST(BoxTest, TouchingEdgesCountAndGapsDoNot) {
  Rect a{{0, 0}, {10, 10}};
  struct Case {
    Rect other;
    bool meets;
  };
  const Case cases[] = {
      {{{10, 0}, {5, 5}}, true},   // right edge touches
      {{{-5, 10}, {5, 5}}, true},  // corner touches
      {{{0, -5}, {10, 5}}, true},  // bottom edge touches
      {{{10.01f, 0}, {5, 5}}, false}, {{{0, 10.01f}, {5, 5}}, false},
      {{{2, 2}, {2, 2}}, true},  // inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.intersects(c.other), c.meets);
    EXPECT_EQ(c.other.intersects(a), c.meets);
  }
  EXPECT_TRUE(a.contains({10, 10}));
  EXPECT_TRUE(a.contains({0, 0}));
  EXPECT_FALSE(a.contains({10.01f, 5}));
}

TEST(NodeSpace, ConvertsThroughParentsAndBack) {
  World w;
  Layer* layer = w.run_layer();
  Node* panel = layer->add_child(Node::create(*w.director));
  panel->set_position(0, 10);
  Node* strip = panel->add_child(Node::create(*w.director));
  strip->set_position(-768, 0);
  Vec2 local = strip->convert_to_node_space({100, 50});
  EXPECT_EQ(local, (Vec2{868, 40}));
  EXPECT_EQ(strip->convert_to_world_space(local), (Vec2{100, 50}));
}

TEST(Layers, ScaleAboutTheirCentreWithOriginAtTheParentsOrigin) {
  World w;
  auto layer = Layer::create(*w.director);
  EXPECT_EQ(layer->content_size(), (Size{768, 1024}));
  EXPECT_EQ(layer->node_to_parent_transform().apply(Vec2{0, 0}), (Vec2{0, 0}));
  layer->set_scale(2);
  // The centre stays put; the corners move out.
  EXPECT_EQ(layer->node_to_parent_transform().apply(Vec2{384, 512}), (Vec2{384, 512}));
  EXPECT_EQ(layer->node_to_parent_transform().apply(Vec2{0, 0}), (Vec2{-384, -512}));
}

TEST(Sprites, MissingImageGivesAnEmptySpriteAndOneWarning) {
  World w;
  auto a = Sprite::create(*w.director, "nothing.png");
  auto b = Sprite::create(*w.director, "nothing.png");
  EXPECT_EQ(a->content_size(), (Size{0, 0}));
  EXPECT_EQ(a->texture(), nullptr);
  int warnings = 0;
  for (const auto& l : w.events.lines)
    if (l.find("nothing.png") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(w.director->textures().decode_count(), 1);
}

TEST(Sprites, ReplacedImageGoesThroughTheCacheAndResizes) {
  World w;
  auto s = Sprite::create(*w.director, "40x20.png");
  s->set_texture("10x30.png");
  s->set_texture("40x20.png");
  s->set_texture("10x30.png");
  EXPECT_EQ(s->content_size(), (Size{10, 30}));
  EXPECT_EQ(s->file(), "10x30.png");
  EXPECT_EQ(w.director->textures().decode_count(), 2);
}

TEST(Children, DrawInZOrderThenOrderOfAdding) {
  World w;
  auto root = Node::create(*w.director);
  Node* a = root->add_child(Node::create(*w.director), 5);
  Node* b = root->add_child(Node::create(*w.director), 0);
  Node* c = root->add_child(Node::create(*w.director), 5);
  Node* d = root->add_child(Node::create(*w.director), -1);
  std::vector<Node*> order;
  for (const auto& ch : root->children())
    order.push_back(ch.get());
  EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
  b->set_z_order(10);
  order.clear();
  for (const auto& ch : root->children())
    order.push_back(ch.get());
  EXPECT_EQ(order, (std::vector<Node*>{d, a, c, b}));
}

}  // namespace
}  // namespace engine
