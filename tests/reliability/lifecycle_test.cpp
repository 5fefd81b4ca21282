// Lifecycles: the scene replaced inside every kind of handler (touch-down, touch-move,
// touch-up, key, menu callback, timer, the end of an action) while the old scene still has
// timers due at once and later, running actions and an action about to call back, with the
// game sent to the background inside the handler, or kept there for a while, or not at all.
// Every case: no timer, action or handler of the old scene runs after the replacement, the old
// scene is destroyed, the new one runs its own timers and actions. Run under the sanitizers,
// a callback into a destroyed screen is a heap-use-after-free report.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/test_world.h"

namespace engine {
namespace {

using testing::World;

enum class Handler { TouchDown, TouchMove, TouchUp, Key, MenuCallback, Timer, ActionEnd };
enum class Away {
  No,           // the game stays in front
  Inside,       // to the background and back inside the handler
  AFewSeconds,  // to the background inside the handler; frames are asked for while away
  BeforeFrame,  // to the background after the handler, before the frame that replaces
};

struct LifecycleCase {
  const char* name;
  Handler handler;
  Away away;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) {
  *os << c.name;
}

// A layer with key handling and a field that the sanitizers watch.
class OldLayer : public Layer {
 public:
  using Layer::Layer;
  void on_key_released(int code) override {
    if (on_key) on_key(code);
  }
  std::function<void(int)> on_key;
  int touched = 0;  // written by every callback: after destruction, a report
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, TheOldSceneIsSilentAndGoneTheNewOneRuns) {
  const LifecycleCase& c = GetParam();
  World w;
  Director& d = *w.director;

  auto old_scene = Scene::create(d);
  old_scene->set_name("old");
  OldLayer* old = old_scene->add_child(std::make_unique<OldLayer>(d));
  Sprite* sprite = old->add_child(Sprite::create(d, "40x20.png"));
  sprite->set_position(600, 600);
  d.run_with_scene(std::move(old_scene));
  NodeHandle old_handle = old->handle();
  NodeHandle sprite_handle = sprite->handle();

  bool replaced = false;
  int old_after = 0;  // anything of the old scene that ran after the replacement
  auto old_work = [&, old] {
    if (replaced) ++old_after;
    ++old->touched;
  };

  int new_timer = 0;
  Node* new_sprite = nullptr;
  auto replace = [&] {
    if (replaced) return;
    auto scene = Scene::create(d);
    scene->set_name("new");
    Layer* layer = scene->add_child(Layer::create(d));
    layer->schedule_once("new_timer", 0.1f, [&](float) { ++new_timer; });
    new_sprite = layer->add_child(Sprite::create(d, "40x20.png"));
    new_sprite->run_action(move_to(0.5, {300, 300}));
    d.replace_scene(std::move(scene));
    replaced = true;
    // Still inside the handler: the old tree may be used, and what it arms now never runs.
    ++old->touched;
    old->schedule_once("armed_after", 0, [&](float) { old_work(); });
    old->run_action(call_func([&] { old_work(); }));
    sprite->remove_from_parent();
    switch (c.away) {
      case Away::Inside:
        d.stop_animation();
        d.start_animation();
        break;
      case Away::AFewSeconds:
        d.stop_animation();
        break;
      case Away::No:
      case Away::BeforeFrame:
        break;
    }
  };

  // What the old scene has going when the handler runs.
  old->schedule_once("soon", 0.0f, [&](float) { old_work(); });
  old->schedule_once("later", 2.0f, [&](float) { old_work(); });
  sprite->run_action(repeat_forever(sequence(move_by(0.2, {5, 0}), call_func(old_work))));
  old->run_action(sequence(delay_time(0.3), call_func(old_work)));
  old->set_touch_listener({[&](const Touch&) {
                             old_work();
                             if (c.handler == Handler::TouchDown) replace();
                             return true;
                           },
                           [&](const Touch&) {
                             old_work();
                             if (c.handler == Handler::TouchMove) replace();
                           },
                           [&](const Touch&) {
                             old_work();
                             if (c.handler == Handler::TouchUp) replace();
                           },
                           {}});
  old->set_keyboard_enabled(true);
  old->on_key = [&](int) {
    old_work();
    if (c.handler == Handler::Key) replace();
  };
  auto menu = Menu::create(d, MenuItemImage::create(d, "40x20.png", "40x20.png", [&](auto*) {
                             old_work();
                             if (c.handler == Handler::MenuCallback) replace();
                           }));
  menu->set_position(100, 100);
  old->add_child(std::move(menu), 1);

  w.seconds(0.5);
  switch (c.handler) {
    case Handler::TouchDown:
      w.down(400, 400);
      break;
    case Handler::TouchMove:
      w.down(400, 400);
      w.move(410, 400);
      break;
    case Handler::TouchUp:
      w.tap(400, 400);
      break;
    case Handler::Key:
      d.events().key_released(kKeyBack);
      break;
    case Handler::MenuCallback:
      w.tap(100, 100);
      break;
    case Handler::Timer:
      old->schedule_once("replace", 0.1f, [&](float) { replace(); });
      // Due in the same frame and armed after it: it must not run either.
      old->schedule_once("same_frame", 0.1f, [&](float) { old_work(); });
      w.seconds(0.1);
      break;
    case Handler::ActionEnd:
      old->run_action(sequence(delay_time(0.1), call_func([&] { replace(); })));
      old->run_action(sequence(delay_time(0.1), call_func([&] { old_work(); })));
      w.seconds(0.1);
      break;
  }
  ASSERT_TRUE(replaced);
  if (c.away == Away::BeforeFrame) d.stop_animation();
  if (c.away == Away::AFewSeconds || c.away == Away::BeforeFrame) {
    // Away: frames are asked for and nothing happens. A replacement asked for by an input
    // handler waits for the next frame; one asked for by a timer or an action was done at the
    // end of the frame that ran it.
    w.seconds(3);
    bool in_frame = c.handler == Handler::Timer || c.handler == Handler::ActionEnd;
    EXPECT_EQ(static_cast<bool>(old_handle), !in_frame);
    EXPECT_EQ(new_timer, 0);
    d.start_animation();
  }
  // The old scene's touch, if one was down, ends on the new scene's screen.
  w.up(400, 400);
  w.seconds(3);

  EXPECT_EQ(old_after, 0);
  EXPECT_FALSE(old_handle);
  EXPECT_FALSE(sprite_handle);
  ASSERT_NE(d.running_scene(), nullptr);
  EXPECT_EQ(d.running_scene()->name(), "new");
  EXPECT_EQ(new_timer, 1);
  ASSERT_NE(new_sprite, nullptr);
  EXPECT_EQ(new_sprite->position(), (Vec2{300, 300}));
  EXPECT_EQ(d.scheduler().timer_count(), 0u);
}

std::vector<LifecycleCase> all_cases() {
  struct H {
    const char* name;
    Handler h;
  };
  struct A {
    const char* name;
    Away a;
  };
  static const H kHandlers[] = {
      {"touch_down", Handler::TouchDown},       {"touch_move", Handler::TouchMove},
      {"touch_up", Handler::TouchUp},           {"key", Handler::Key},
      {"menu_callback", Handler::MenuCallback}, {"timer", Handler::Timer},
      {"action_end", Handler::ActionEnd}};
  static const A kAways[] = {{"in_front", Away::No},
                             {"away_and_back_inside", Away::Inside},
                             {"away_for_seconds", Away::AFewSeconds},
                             {"away_before_the_frame", Away::BeforeFrame}};
  static std::vector<std::string> names;
  std::vector<LifecycleCase> cases;
  names.reserve(std::size(kHandlers) * std::size(kAways));
  for (const H& h : kHandlers)
    for (const A& a : kAways) {
      names.push_back(std::string(h.name) + "_" + a.name);
      cases.push_back({names.back().c_str(), h.h, a.a});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryHandler, LifecycleTest, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
