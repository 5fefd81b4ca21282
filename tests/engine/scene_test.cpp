// Scene replacement from handlers and timers: the old scene goes quiet at once and is
// destroyed at the end of the frame (run under ASan to catch use after free).
#include <gtest/gtest.h>

#include "test_world.h"

namespace engine {
namespace {

using testing::World;

// The scene owns the layer through add_child, so the pointer handed back in *layer is only
// borrowed and goes bad when the scene is destroyed. *layer is written without a null check, so
// callers must pass a real address even if they never use the layer.
std::unique_ptr<Scene> named_scene(Director& d, const std::string& name, Layer** layer) {
  auto scene = Scene::create(d);
  scene->set_name(name);
  *layer = scene->add_child(Layer::create(d));
  return scene;
}

TEST(SceneReplacement, InsideATouchHandlerIsCleanAndTheOldSceneHearsNoMore) {
  World w;
  Layer* first = nullptr;
  w.director->run_with_scene(named_scene(*w.director, "first", &first));
  // A handle is kept because the raw pointer cannot tell that its node is gone; the handle turns
  // false once the layer is destroyed.
  NodeHandle first_handle = first->handle();
  int first_ups = 0, first_timers = 0;
  Layer* second = nullptr;
  first->set_touch_listener({[&](const Touch&) {
                               w.director->replace_scene(
                                   named_scene(*w.director, "second", &second));
                               // Still safe to touch our own tree inside the handler.
                               first->set_position(1, 1);
                               return true;
                             },
                             {},
                             [&](const Touch&) { ++first_ups; },
                             {}});
  // 0.01 s is shorter than a 60 Hz frame (about 0.0167 s), so only the replacement keeps this
  // timer from firing.
  first->schedule_once("later", 0.01f, [&](float) { ++first_timers; });
  w.down(10, 10);
  // The release comes after the replacement but before the frame ends: the old layer still exists,
  // yet it must not hear it.
  w.up(10, 10);
  EXPECT_EQ(first_ups, 0);
  w.frames(1);
  EXPECT_EQ(first_timers, 0);
  EXPECT_FALSE(first_handle);  // destroyed at the end of that frame
  EXPECT_EQ(w.director->running_scene()->name(), "second");
  EXPECT_EQ(w.events.scenes, (std::vector<std::string>{"first", "second"}));
}

TEST(SceneReplacement, InsideATimerStopsTheOldScenesOtherTimers) {
  World w;
  Layer* first = nullptr;
  w.director->run_with_scene(named_scene(*w.director, "first", &first));
  int after = 0;
  Layer* second = nullptr;
  first->schedule_once("Replace_scene", 0.5f, [&](float) {
    w.director->replace_scene(named_scene(*w.director, "second", &second));
  });
  // Same delay as the replacing timer and scheduled after it, so both fall due together and the
  // replacement has to stop one that is already due.
  first->schedule_once("same_frame", 0.5f, [&](float) { ++after; });
  second = nullptr;
  w.seconds(0.5);
  EXPECT_EQ(after, 0);
  ASSERT_NE(second, nullptr);
  int second_timer = 0;
  // The new scene's timers must work although the scene was created inside another scene's timer
  // callback.
  second->schedule_once("t", 0.1f, [&](float) { ++second_timer; });
  w.seconds(0.1);
  EXPECT_EQ(second_timer, 1);
}

// Removal has two stages: the node loses its parent at once, but it is destroyed only when the
// frame ends. The handle therefore stays true after the touch and turns false after one frame.
TEST(SceneReplacement, RemovingANodeInsideItsOwnHandlerIsDeferred) {
  World w;
  Layer* layer = w.run_layer();
  Node* child = layer->add_child(Node::create(*w.director));
  NodeHandle h = child->handle();
  child->set_touch_listener({[&](const Touch&) {
                               child->remove_from_parent();
                               child->set_tag(7);  // still alive until the frame ends
                               return true;
                             },
                             {},
                             {},
                             {}});
  w.down(5, 5);
  EXPECT_TRUE(h);
  EXPECT_EQ(child->parent(), nullptr);
  w.frames(1);
  EXPECT_FALSE(h);
}

TEST(SceneReplacement, LastReplacementInAFrameWins) {
  World w;
  w.run_layer();
  Layer* a = nullptr;
  Layer* b = nullptr;
  // No frame runs between the two calls, so the second request takes the place of the first before
  // the frame is played.
  w.director->replace_scene(named_scene(*w.director, "a", &a));
  w.director->replace_scene(named_scene(*w.director, "b", &b));
  w.frames(1);
  EXPECT_EQ(w.director->running_scene()->name(), "b");
}

TEST(ExactFit, WindowOfAnySizeMapsOntoTheDesignSpace) {
  World w;
  w.director->gl_view()->set_frame_size({576, 768});
  EXPECT_EQ(w.director->win_size(), (Size{768, 1024}));
  // Window y grows downwards and design y upwards, so the window's top left corner (0, 0) becomes
  // (0, 1024).
  Vec2 p = w.director->convert_to_gl({0, 0});
  EXPECT_EQ(p, (Vec2{0, 1024}));
  p = w.director->convert_to_gl({576, 768});
  EXPECT_EQ(p, (Vec2{768, 0}));
  // Aspect not kept: a wide window stretches x only.
  w.director->gl_view()->set_frame_size({1536, 1024});
  // x is 768 * 768 / 1536 = 384; y is 1024 - 512 * 1024 / 1024 = 512.
  p = w.director->convert_to_gl({768, 512});
  EXPECT_EQ(p, (Vec2{384, 512}));
  // The way back undoes both the stretch and the flip: 384 * 1536 / 768 = 768, and y is 512 again.
  EXPECT_EQ(w.director->convert_to_ui({384, 512}), (Vec2{768, 512}));
}

}  // namespace
}  // namespace engine
