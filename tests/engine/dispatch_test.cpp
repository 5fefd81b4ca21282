// Touch and key dispatch: topmost first, ownership, the global switch, menus over layers.
#include <gtest/gtest.h>

#include "test_world.h"

namespace engine {
namespace {

using testing::World;

// A layer that records what its listener and key handler see.
struct Recording : Layer {
  // The down handler's answer, `claim`, decides whether this layer owns the touch and so hears its
  // moves and release. The handlers write through `out`, so that vector has to be there whenever
  // an event arrives.
  explicit Recording(Director& d, std::vector<std::string>* out, std::string name, bool claim)
      : Layer(d), out_(out), name_(std::move(name)) {
    set_touch_listener({[this, claim](const Touch&) {
                          out_->push_back(name_ + " down");
                          return claim;
                        },
                        [this](const Touch&) { out_->push_back(name_ + " move"); },
                        [this](const Touch& t) {
                          out_->push_back(name_ + " up " + std::to_string(int(t.location.x)));
                        },
                        {}});
  }
  // Called only after set_keyboard_enabled(true); a layer without it records no keys.
  void on_key_released(int code) override {
    out_->push_back(name_ + " key " + std::to_string(code));
  }
  std::vector<std::string>* out_;
  std::string name_;
};

// All recording layers write to the one list `seen`, so its order shows which layer was asked
// first. The pointer add() returns is borrowed; the root layer owns the child.
struct DispatchWorld : ::testing::Test {
  World w;
  Layer* root = w.run_layer();
  std::vector<std::string> seen;
  Recording* add(const std::string& name, int z, bool claim = true) {
    return root->add_child(std::make_unique<Recording>(*w.director, &seen, name, claim), z);
  }
};

// The order of z counts, not the order of adding. "high" is asked first but declines, so it hears
// nothing more; "mid" claims, and "low" is never asked.
TEST_F(DispatchWorld, TopmostListenerThatClaimsOwnsTheTouch) {
  add("low", 0);
  add("high", 10, /*claim=*/false);
  add("mid", 5);
  w.down(10, 10);
  w.move(20, 10);
  w.up(30, 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"high down", "mid down", "mid move", "mid up 30"}));
}

// The switch drops the move to 20 but leaves the ownership alone, so the layer still hears the
// later move and the release at 40.
TEST_F(DispatchWorld, SwitchOffDropsEventsButOwnedTouchGetsItsReleaseLater) {
  add("layer", 0);
  w.down(10, 10);
  w.director->events().set_enabled(false);
  w.move(20, 20);
  w.director->events().key_released(kKeyBack);
  w.director->events().set_enabled(true);
  w.move(30, 30);
  w.up(40, 40);
  EXPECT_EQ(seen, (std::vector<std::string>{"layer down", "layer move", "layer up 40"}));
  EXPECT_EQ(w.events.switches, (std::vector<bool>{false, true}));
}

// The layer still counts as owner when the second touch begins. That old claim must not block the
// new touch: the layer is asked again and gets the release at 60, while the first touch never gets
// one.
TEST_F(DispatchWorld, ReleaseLostDuringLockEndsWithTheNextTouchDown) {
  add("layer", 0);
  w.down(10, 10);
  w.director->events().set_enabled(false);
  w.up(10, 10);  // dropped
  w.director->events().set_enabled(true);
  w.down(50, 50);
  w.up(60, 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"layer down", "layer down", "layer up 60"}));
}

// Unlike a touch, a key is not claimed: it goes on to the next layer after "b", the higher one,
// has had it.
TEST_F(DispatchWorld, KeysReachEveryLayerWithKeyHandling) {
  Recording* a = add("a", 0);
  Recording* b = add("b", 1);
  add("c", 2);  // key handling off
  a->set_keyboard_enabled(true);
  b->set_keyboard_enabled(true);
  w.director->events().key_released(kKeyBack);
  EXPECT_EQ(seen, (std::vector<std::string>{"b key 6", "a key 6"}));
}

// A menu at z 5 lies over a recording layer at z 0, so `taps` counts what the menu took and `seen`
// what fell through. The 40x40 item is centred on (100, 100) and covers 80 to 120 on both axes.
struct MenuWorld : DispatchWorld {
  Recording* below = add("layer", 0);
  int taps = 0;
  MenuItemImage* sender = nullptr;
  Menu* menu = nullptr;
  MenuItemImage* item = nullptr;
  void SetUp() override {
    auto m = Menu::create(*w.director, MenuItemImage::create(*w.director, "40x40.png", "40x40.png",
                                                             [this](MenuItemImage* s) {
                                                               ++taps;
                                                               sender = s;
                                                             }));
    m->set_position(100, 100);
    menu = root->add_child(std::move(m), 5);
    // The menu owns the item it was created with, its only child here, so the cast fits and the
    // pointer lasts as long as the menu.
    item = static_cast<MenuItemImage*>(menu->children()[0].get());
  }
};

TEST_F(MenuWorld, MenuOwningATouchKeepsItFromTheLayerBelow) {
  w.down(110, 110);
  w.up(115, 115);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(sender, item);
  EXPECT_TRUE(seen.empty());
  // This point misses the item, so the menu does not claim the touch and the layer below gets both
  // events.
  w.tap(300, 300);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"layer down", "layer up 300"}));
}

// Ownership is settled at the touch down. Leaving the item costs the tap, but the move and the
// release still don't pass to the layer below.
TEST_F(MenuWorld, ReleaseOutsideTheItemDoesNotTap) {
  w.down(110, 110);
  w.move(300, 300);
  w.up(300, 300);
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(seen.empty());  // the menu still owned the touch
}

TEST_F(MenuWorld, HiddenDisabledOrShrunkMenusTakeNothing) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"menu disabled", [&] { menu->set_enabled(false); }, [&] { menu->set_enabled(true); }},
      {"item disabled", [&] { item->set_enabled(false); }, [&] { item->set_enabled(true); }},
      {"item hidden", [&] { item->set_visible(false); }, [&] { item->set_visible(true); }},
      {"menu hidden", [&] { menu->set_visible(false); }, [&] { menu->set_visible(true); }},
      {"ancestor hidden", [&] { root->set_visible(false); }, [&] { root->set_visible(true); }},
      {"ancestor scaled to 0", [&] { root->set_scale(0); }, [&] { root->set_scale(1); }},
  };
  // In the last two cases the recording layer sits under the same hidden or shrunken root and
  // still gets the touch: only menus look at their ancestors' state, plain listeners do not.
  for (const Case& c : cases) {
    seen.clear();
    c.make();
    w.tap(100, 100);
    EXPECT_EQ(taps, 0) << c.what;
    EXPECT_EQ(seen.size(), 2u) << c.what;  // the layer below got it
    c.undo();
  }
  // With everything undone the same tap works, which shows that the zeros above came from the
  // cases and not from a missed item.
  w.tap(100, 100);
  EXPECT_EQ(taps, 1);
}

// At x = -670 the item is away from the tap at 670, which must find nothing. Moved to 670 it
// covers 650 to 690 by 840 to 880, so the second tap lands exactly on its corner.
TEST_F(MenuWorld, ItemsOfAMovedMenuAreHitWhereTheyAreDrawn) {
  menu->set_position(-670, 860);
  w.tap(670, 860);
  EXPECT_EQ(taps, 0);
  menu->set_position(670, 860);
  w.tap(670 + 20, 860 - 20);  // the item's edge counts
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace engine
