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

TEST(BoundingBox, AcrossParentsFollowsEveryAncestor) {
  World w;
  // A 40 x 20 sprite at (10, 20) inside a container moved to (100, 50), scaled 2 x 0.5, inside
  // a root node moved by (5, 5). The parent-space box (the sprite's own position) is where it
  // would stand without its containers; the drawn box is elsewhere.
  auto root = Node::create(*w.director);
  root->set_position(5, 5);
  auto container = Node::create(*w.director);
  container->set_position(100, 50);
  container->set_scale(2, 0.5f);
  auto sprite = Sprite::create(*w.director, "40x20.png");
  sprite->set_position(10, 20);
  Sprite* s = container->add_child(std::move(sprite));
  Node* c = root->add_child(std::move(container));

  struct Case {
    const char* what;
    float rotation;        // of the container
    float sprite_scale;    // of the sprite
    const Node* ancestor;  // null: world
    Rect expected;
  };
  const Case cases[] = {
      // x: 100 + 2 * (10 - 20) .. 100 + 2 * (10 + 20); y: 50 + 0.5 * (20 - 10) .. + 0.5 * 30
      {"in the container's parent", 0, 1, root.get(), {{80, 55}, {80, 10}}},
      {"in world space adds the root", 0, 1, nullptr, {{85, 60}, {80, 10}}},
      {"in the parent itself is the plain box", 0, 1, c, {{-10, 10}, {40, 20}}},
      // A container turned a quarter clockwise: its x axis points down, its y axis right.
      {"through a turned container", 90, 1, root.get(), {{105, -10}, {10, 80}}},
      // Scaled to 0 it is a point at its drawn position, not at its own position.
      {"scaled to zero is a point where it is drawn", 0, 0, nullptr, {{125, 65}, {0, 0}}},
  };
  for (const Case& k : cases) {
    c->set_rotation(k.rotation);
    s->set_scale(k.sprite_scale);
    Rect b = s->bounding_box_in(k.ancestor);
    EXPECT_NEAR(b.origin.x, k.expected.origin.x, 1e-3) << k.what;
    EXPECT_NEAR(b.origin.y, k.expected.origin.y, 1e-3) << k.what;
    EXPECT_NEAR(b.size.width, k.expected.size.width, 1e-3) << k.what;
    EXPECT_NEAR(b.size.height, k.expected.size.height, 1e-3) << k.what;
  }
  // The parent-space box misses a point on the drawn sprite; the world box has it, edges
  // included, and a point box still meets a box that holds it.
  c->set_rotation(0);
  s->set_scale(1);
  EXPECT_FALSE(s->bounding_box().contains({165, 70}));
  EXPECT_TRUE(s->world_bounding_box().contains({165, 70}));
  EXPECT_TRUE(s->world_bounding_box().intersects(Rect{{165, 70}, {10, 10}}));
  s->set_scale(0);
  EXPECT_TRUE(s->world_bounding_box().intersects(Rect{{120, 60}, {5, 5}}));
  EXPECT_FALSE(s->world_bounding_box().intersects(Rect{{126, 60}, {5, 5}}));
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
