// Screens laid out from tables: one builder places, scales, styles and adds every row.
#include <gtest/gtest.h>

#include "game_world.h"
#include "screens/hub/level_screen.h"
#include "screens/layout.h"

namespace salon {
namespace {

using testing::GameWorld;

// Checks how table rows become nodes and how touches find those nodes. The first test passes
// handmade rows to build_layout and reads the results through the pointers each row's field refers
// to. The second runs the real hub and compares a few of its sprites with written-out numbers. The
// third nests sprites in a shifted panel and asks hits and meets about points on the layer.
TEST(Layout, BuildsEveryRowInOrderWithItsStyle) {
  GameWorld w;
  w.make_view();
  auto parent = engine::Layer::create(*w.director);
  engine::Sprite* plain = nullptr;
  engine::Sprite* styled = nullptr;
  engine::Sprite* icon = nullptr;
  engine::ParticleSystem* fx = nullptr;
  engine::ParticleSystem* broken_fx = nullptr;
  // Slot 0 stays null, and the three spots fill slots 1 to 3.
  std::array<engine::Sprite*, 4> drops{};  // 1-based, as the screens' arrays
  const engine::Vec2 spots[] = {{10, 20}, {30, 40}, {50, 60}};

  // Each field holds the address of a local pointer that the builder writes through, so those
  // locals have to outlive the build_layout call.
  std::vector<LayoutRow> rows = {
      {.field = &plain, .file = "Home-Button.png", .at = {60, 950}},
      {.field = &styled,
       .file = "Home-Button.png",
       .at = {100, 200},
       .scale = {0.7f, 0.5f},
       .z = 500,
       .opacity = 0,
       .visible = false,
       .rotation = 180,
       .anchor = engine::Vec2{0.5f, 0}},
      {.field = &icon, .file = "Home-Button.png", .at = {768, 192.55f}, .offset = {154, 0}},
      {.field = &fx, .file = "steam.plist", .at = {300, 400}, .z = 501},
      {.field = &broken_fx, .file = "no-such-effect.plist", .at = {1, 2}},
  };
  // The last argument is a pattern: each element gets its own field and spot, while the zero scale
  // is carried into all three rows.
  for (const LayoutRow& r : array_rows(&drops[1], spots, "Water_Drop.png",
                                       {.field = {}, .file = nullptr, .at = {}, .scale = {0, 0}}))
    rows.push_back(r);
  // Two-step scale to prove the screen's scales multiply in.
  build_layout(*parent, rows, 2.0f, 0.5f);

  ASSERT_TRUE(plain && styled && icon && fx && broken_fx);
  // (60, 950) times the screen's scales (2, 0.5) gives (120, 475).
  EXPECT_EQ(plain->position(), (engine::Vec2{120, 475}));
  EXPECT_EQ(plain->scale_x(), 2.0f);
  EXPECT_EQ(plain->scale_y(), 0.5f);
  // The row's 0.7 times 2 is 1.4. Exact comparison holds because both screen scales are powers of
  // two and add no rounding.
  EXPECT_EQ(styled->scale_x(), 1.4f);
  EXPECT_EQ(styled->scale_y(), 0.25f);
  EXPECT_EQ(styled->z_order(), 500);
  EXPECT_EQ(styled->opacity(), 0);
  EXPECT_FALSE(styled->is_visible());
  EXPECT_EQ(styled->rotation(), 180);
  EXPECT_EQ(styled->anchor_point(), (engine::Vec2{0.5f, 0}));
  EXPECT_EQ(plain->anchor_point(), (engine::Vec2{0.5f, 0.5f})) << "a sprite's own default";
  // The offset is added after scaling: 768 * 2 + 154 = 1690. Scaling it too would give 1844.
  EXPECT_EQ(icon->position(), (engine::Vec2{768 * 2 + 154, 192.55f * 0.5f}));
  EXPECT_EQ(fx->file(), "steam.plist");
  EXPECT_EQ(fx->z_order(), 501);
  EXPECT_EQ(broken_fx->definition().max_particles, 0) << "a stand-in that emits nothing";
  // A missing effect still fills its field, and it is reported exactly once.
  EXPECT_EQ(w.events.count(R"(log warning: missing particle definition "no-such-effect.plist")"),
            1);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(drops[i]) << i;
    // drops counts from 1 and spots from 0, so drops[1] takes spots[0]: (10, 20) becomes (20, 10).
    EXPECT_EQ(drops[i]->position(), (engine::Vec2{spots[i - 1].x * 2, spots[i - 1].y * 0.5f}));
    EXPECT_EQ(drops[i]->scale_x(), 0);
  }
  // Table order is drawing order among equal z.
  const auto& kids = parent->children();
  ASSERT_EQ(kids.size(), rows.size());
  EXPECT_EQ(kids.front().get(), plain);
  // The water drops were added after fx, yet its z of 501 puts it behind them in the list and just
  // past styled at 500.
  EXPECT_EQ(kids.back().get(), fx) << "the highest z draws last";
}

TEST(Layout, TheHubStandsWhereItsTableSays) {
  GameWorld w;
  w.run<level_screen>();
  auto* hub = w.screen<level_screen>();
  ASSERT_TRUE(hub);
  struct Case {
    engine::Sprite* sprite;
    engine::Vec2 at;
    float sx, sy;
  };
  // The numbers are repeated by hand and not read from the hub's table, so an accidental edit of
  // that table shows up here.
  const Case cases[] = {
      {hub->background, {384, 512}, 1, 1},
      {hub->photo_view_tile, {617.62f, 513.00f}, 1.05f, 1},
      {hub->video_button, {720.43f, 968.25f}, 0.8f, 0.8f},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.sprite);
    EXPECT_EQ(c.sprite->position(), c.at);
    EXPECT_EQ(c.sprite->scale_x(), c.sx);
    EXPECT_EQ(c.sprite->scale_y(), c.sy);
  }
}

TEST(HitTest, TargetsInContainersAreTestedWhereTheyAreDrawnOnTheLayer) {
  GameWorld w;
  w.make_view();
  auto scene = engine::Scene::create(*w.director);
  engine::Layer* layer = scene->add_child(engine::Layer::create(*w.director));
  // A tool panel at (0, 10), one page slid left, holding an icon at panel-local (900, 180).
  engine::Node* panel = layer->add_child(engine::Node::create(*w.director));
  panel->set_position(-768, 10);
  engine::Sprite* icon = panel->add_child(engine::Sprite::create(*w.director, "Home-Button.png"));
  icon->set_position(900, 180);
  engine::Sprite* target = layer->add_child(engine::Sprite::create(*w.director, "Home-Button.png"));
  // This is where the icon is drawn on the layer, so meets must find the two together although
  // their parents differ.
  target->set_position(132, 190);
  // The scene moves to the director, which keeps it alive, so the plain pointers taken above stay
  // valid.
  w.director->run_with_scene(std::move(scene));

  EXPECT_TRUE(hits(icon, {132, 190})) << "drawn at 900 - 768, 180 + 10";
  EXPECT_FALSE(hits(icon, {900, 180})) << "not at its panel-local spot";
  EXPECT_TRUE(meets(icon, target));
  icon->set_scale(0);
  EXPECT_TRUE(hits(icon, {132, 190})) << "scaled away, still a point where it stands";
  // Restored first, so the last two checks depend on the layer's zoom alone.
  icon->set_scale(1);
  // The screen layer's own zoom is left out: its buttons are tested where they will stand.
  layer->set_scale(2);
  EXPECT_TRUE(hits(target, {132, 190}));
  EXPECT_TRUE(hits(icon, {132, 190}));
}

}  // namespace
}  // namespace salon
