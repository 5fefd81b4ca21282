// One-shot timers and per-frame updates.
#include <gtest/gtest.h>

#include "test_world.h"

namespace engine {
namespace {

using testing::World;

// Checks when one-shot timers and per-frame updates run, counted in frames of 1/60 s. The fixture
// starts a World with one running layer, and its callbacks append "name@frame" to a shared list,
// so one comparison proves which timers ran, in what order and on which frame. The expected frame
// is the delay times 60, counted from the frame at which the timer was armed. The last test does
// the same for timers keyed by a member function.
struct TimerWorld : ::testing::Test {
  World w;
  Layer* layer = w.run_layer();
  std::vector<std::string> ran;
  std::function<void(float)> note(const std::string& what) {
    // The label is copied into the callback, which outlives this call; the frame number is read
    // when the timer runs, not when it is armed.
    return [this, what](float) { ran.push_back(what + "@" + std::to_string(w.director->frame())); };
  }
};

TEST_F(TimerWorld, RunsOnceOnTheFrameItIsDue) {
  layer->schedule_once("Replace_scene", 3.5f, note("replace"));
  // 3.5 s is 210 frames, so after 209 the timer must still be waiting.
  w.frames(209);
  EXPECT_TRUE(ran.empty());
  w.frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"replace@210"}));
  w.seconds(5);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_FALSE(layer->is_scheduled("Replace_scene"));
}

TEST_F(TimerWorld, ArmingAnArmedTimerChangesNothing) {
  // The steamer arms its 6 s timer on every move: the first arming wins.
  layer->schedule_once("tool_7_complitions", 6, note("first"));
  w.seconds(2);
  // Had this call restarted the timer, it would be due at frame 120 + 360 = 480; had it replaced
  // the callback, the entry would read "second".
  layer->schedule_once("tool_7_complitions", 6, note("second"));
  w.seconds(4);
  EXPECT_EQ(ran, (std::vector<std::string>{"first@360"}));
  w.seconds(4);
  EXPECT_EQ(ran.size(), 1u);
  // Once it has run, it can be armed again.
  layer->schedule_once("tool_7_complitions", 1, note("again"));
  w.seconds(1);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(TimerWorld, DueTimersRunInDueOrderTiesInArmingOrder) {
  layer->schedule_once("b", 0.5f, note("b"));
  layer->schedule_once("a", 0.25f, note("a"));
  // A second node shows that ties are settled by arming order across nodes, not node by node.
  Node* other = layer->add_child(Node::create(*w.director));
  other->schedule_once("c", 0.5f, note("c"));
  layer->schedule_once("d", 0.5f, note("d"));
  w.seconds(1);
  // 0.25 s is frame 15 and 0.5 s is frame 30; b, c and d share that frame and keep the order in
  // which they were armed.
  EXPECT_EQ(ran, (std::vector<std::string>{"a@15", "b@30", "c@30", "d@30"}));
}

TEST_F(TimerWorld, ZeroDelayRunsInTheNextFrameUpdate) {
  layer->schedule_once("complete_popup", 0, note("popup"));
  // Still empty here: a zero delay doesn't call back from inside schedule_once.
  EXPECT_TRUE(ran.empty());
  w.frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"popup@1"}));
}

TEST_F(TimerWorld, TimersEndWithTheirNode) {
  Node* child = layer->add_child(Node::create(*w.director));
  child->schedule_once("x", 0.1f, note("x"));
  child->remove_from_parent();
  w.seconds(1);
  EXPECT_TRUE(ran.empty());
  // The count shows that the timer is gone from the scheduler, not merely kept from calling back.
  EXPECT_EQ(w.director->scheduler().timer_count(), 0u);
}

TEST_F(TimerWorld, NoTimePassesInTheBackground) {
  layer->schedule_once("x", 1, note("x"));
  w.director->stop_animation();
  // The 300 steps still reach the director, but while stopped it counts neither time nor frames,
  // which is why the timer later runs at frame 60 and not 360.
  w.seconds(5);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(w.director->time(), 0);
  w.director->start_animation();
  w.seconds(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"x@60"}));
}

struct Ticker : Node {
  using Node::Node;
  void update(float dt) override { total += dt; }
  float total = 0;
};

TEST_F(TimerWorld, FrameUpdatesRunOnlyWhileTheNodeRuns) {
  Ticker* t = layer->add_child(std::make_unique<Ticker>(*w.director));
  t->schedule_update();
  w.seconds(1);
  // Sixty float additions of 1/60 need not sum to exactly 1, hence the tolerance.
  EXPECT_NEAR(t->total, 1.0f, 1e-4);
  t->set_visible(false);  // hidden nodes still tick
  w.seconds(1);
  EXPECT_NEAR(t->total, 2.0f, 1e-4);
  t->unschedule_update();
  w.seconds(1);
  EXPECT_NEAR(t->total, 2.0f, 1e-4);
}

// Timers armed by member function: the method is the key.
class Clockwork : public Layer {
 public:
  using Layer::Layer;
  void tick(float) { ticks.push_back(director().frame()); }
  void tock(float) { tocks.push_back(director().frame()); }
  std::vector<uint64_t> ticks, tocks;
};

TEST(MethodTimers, TheMethodIsTheKeyAndArmingAgainChangesNothing) {
  testing::World w;
  Clockwork* c = w.run_layer()->add_child(std::make_unique<Clockwork>(*w.director));
  c->schedule_once(&Clockwork::tick, 1.0f);
  c->schedule_once(&Clockwork::tock, 0.5f);
  w.frames(30);
  c->schedule_once(&Clockwork::tick, 0.1f);  // already armed: still due at 1.0 s
  EXPECT_TRUE(c->is_scheduled(&Clockwork::tick));
  EXPECT_FALSE(c->is_scheduled("tick")) << "a string key is another timer";
  w.frames(30);
  EXPECT_EQ(c->ticks, (std::vector<uint64_t>{60}));
  EXPECT_EQ(c->tocks, (std::vector<uint64_t>{30}));
  // Once run, it can be armed again; unscheduled, it never runs.
  c->schedule_once(&Clockwork::tick, 0.5f);
  // The size stays 1 below because the run at frame 60 is already in the list.
  c->unschedule(&Clockwork::tick);
  w.seconds(1);
  EXPECT_EQ(c->ticks.size(), 1u);
}

}  // namespace
}  // namespace engine
