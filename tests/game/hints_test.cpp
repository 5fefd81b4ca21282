// The guiding hints: a player who does nothing but follow them (press where the glow is, drag
// to where the hand leads) finishes every spa; they glow, lead and tick as the game goes; the
// celebration comes once at each spa's end; the styling screens ring the worn items; and none
// of it changes the game: the same touches give the same events and the same tree, node for
// node, with hints and without.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_world.h"
#include "screens/hints/hint_layer.h"
#include "screens/screen_common.h"
#include "screens/spa/Hair_Spa_Screen_Playarea.h"
#include "screens/spa/Nail_Spa_Playarea.h"
#include "screens/spa/spa_screen_playarea.h"
#include "screens/styling/Dressup_playarea.h"
#include "screens/styling/Makeup_screen_playarea.h"

namespace salon::testing {
namespace {

using engine::Vec2;

// One touch the follower gave, after `frames` frames: a replay gives the same touches.
struct Touch {
  int frames;
  char kind;  // 'd'own, 'm'ove, 'u'p
  Vec2 at;
};

float distance(Vec2 a, Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

HintLayer* hint_layer_of(engine::Node* screen) {
  for (const auto& child : screen->children())
    if (auto* h = dynamic_cast<HintLayer*>(child.get())) return h;
  return nullptr;
}

// Every node of the screen's tree but the hint layer, as the box tests and the drawing see it.
std::vector<std::string> tree_of(engine::Node* screen) {
  std::vector<std::string> out;
  screen->walk_in_draw_order([&out](engine::Node& n) {
    if (dynamic_cast<HintLayer*>(&n)) return;
    char buf[256];
    const auto* sprite = dynamic_cast<engine::Sprite*>(&n);
    std::snprintf(buf, sizeof buf, "%s p=(%g,%g) s=(%g,%g) r=%g o=%d v=%d z=%d a=%d",
                  sprite ? sprite->file().c_str() : "-", n.position().x, n.position().y,
                  n.scale_x(), n.scale_y(), n.rotation(), n.opacity(), n.is_visible(), n.z_order(),
                  n.running_action_count());
    out.emplace_back(buf);
  });
  return out;
}

template <class S>
struct SpaPlay {
  explicit SpaPlay(bool hints = true) : w("", "en", hints) {
    w.run<S>();
    w.frames(1);
    s = w.template screen<S>();
    h = s->hints;
  }
  bool finished() const { return s->tool_needto_use > static_cast<int>(s->steps.size()); }

  void give(char kind, Vec2 p) {
    touches.push_back({pending, kind, p});
    pending = 0;
    apply(kind, p);
  }
  void apply(char kind, Vec2 p) {
    engine::EventDispatcher& e = w.director->events();
    const Vec2 view = w.director->convert_to_ui(p);
    if (kind == 'd') e.touch_down(view);
    if (kind == 'm') e.touch_move(view);
    if (kind == 'u') e.touch_up(view);
  }
  void frame() {
    w.frames(1);
    ++pending;
  }

  // Waits for the hand, presses the glowing icon it starts from, drags to the spot it leads to
  // and works there for a while (at most 1.2 s, less once the step moves on or the tool leaves
  // the hand), releases, and again, until the spa is done. False when no hand comes.
  bool follow(int max_drags = 300) {
    for (int drag = 0; drag < max_drags; ++drag) {
      // The player waits for the hand (3 s without a touch), then does as it shows.
      for (int waited = 0; waited < 600 && !finished(); ++waited) {
        if (h->hand_shown() && w.director->events().is_enabled()) break;
        frame();
      }
      if (finished()) return true;
      const std::vector<Vec2> road = h->scene().road;
      if (road.size() < 2) return false;
      const int k = s->tool_needto_use;
      give('d', road.front());
      frame();
      for (int i = 1; i <= 4; ++i) {
        give('m', road.front() + (road.back() - road.front()) * (i / 4.0f));
        frame();
      }
      for (int m = 0; m < 72 && s->tool_needto_use == k && s->tool_using == k; ++m) {
        give('m', road.back());
        frame();
      }
      give('u', road.back());
      frame();
    }
    return finished();
  }

  // The same touches at the same frames, on another world.
  void replay(const std::vector<Touch>& script) {
    for (const Touch& t : script) {
      w.frames(t.frames);
      apply(t.kind, t.at);
    }
  }

  GameWorld w;
  S* s = nullptr;
  HintLayer* h = nullptr;
  std::vector<Touch> touches;
  int pending = 0;
};

template <class S>
void follower_finishes_and_celebrates_once() {
  SpaPlay<S> p;
  ASSERT_NE(p.h, nullptr);
  ASSERT_TRUE(p.follow()) << "stuck at step " << p.s->tool_needto_use;
  p.frame();
  EXPECT_TRUE(p.h->celebrating());
  p.w.seconds(1.4);
  EXPECT_TRUE(p.h->celebrating());
  p.w.seconds(0.2);
  EXPECT_FALSE(p.h->celebrating());
  p.w.seconds(3);
  EXPECT_FALSE(p.h->celebrating()) << "once only";
  EXPECT_FALSE(p.h->glowing());
  EXPECT_TRUE(p.h->scene().road.empty());
}

TEST(HintsTest, FollowingTheHintsFinishesTheFaceSpa) {
  follower_finishes_and_celebrates_once<spa_screen_playarea>();
}
TEST(HintsTest, FollowingTheHintsFinishesTheHairSpa) {
  follower_finishes_and_celebrates_once<Hair_Spa_Screen_Playarea>();
}
TEST(HintsTest, FollowingTheHintsFinishesTheNailSpa) {
  follower_finishes_and_celebrates_once<Nail_Spa_Playarea>();
}

// The follower's whole game replayed without hints: every event (logs, sounds, locks, scenes)
// and every node of the tree the same, at the end and half-way.
template <class S>
void hints_change_nothing() {
  SpaPlay<S> with;
  ASSERT_TRUE(with.follow());
  with.frame();
  std::vector<Touch> script = with.touches;
  SpaPlay<S> without(false);
  EXPECT_EQ(without.h, nullptr);
  EXPECT_EQ(hint_layer_of(without.s), nullptr);
  const size_t half = script.size() / 2;
  SpaPlay<S> half_with;
  half_with.replay({script.begin(), script.begin() + half});
  without.replay({script.begin(), script.begin() + half});
  EXPECT_EQ(tree_of(half_with.s), tree_of(without.s));
  without.replay({script.begin() + half, script.end()});
  without.w.frames(with.pending);
  EXPECT_EQ(with.w.events.lines, without.w.events.lines);
  EXPECT_EQ(with.w.events.times, without.w.events.times);
  EXPECT_EQ(tree_of(with.s), tree_of(without.s));
  EXPECT_EQ(with.s->children().size(), without.s->children().size() + 1);
}

TEST(HintsTest, TheFaceSpaIsTheSameWithoutHints) {
  hints_change_nothing<spa_screen_playarea>();
}
TEST(HintsTest, TheHairSpaIsTheSameWithoutHints) {
  hints_change_nothing<Hair_Spa_Screen_Playarea>();
}
TEST(HintsTest, TheNailSpaIsTheSameWithoutHints) {
  hints_change_nothing<Nail_Spa_Playarea>();
}

TEST(HintsTest, TheLayerTakesNoTouchAndLiesOverThePanel) {
  SpaPlay<Nail_Spa_Playarea> p;
  ASSERT_NE(p.h, nullptr);
  EXPECT_EQ(p.h->touch_listener(), nullptr);
  EXPECT_FALSE(p.h->keyboard_enabled());
  EXPECT_TRUE(p.h->children().empty());
  EXPECT_GT(p.h->z_order(), p.s->tool_panel->z_order());
  EXPECT_EQ(p.h->position(), (Vec2{0, 0}));
}

TEST(HintsTest, TheGlowShowsTheLiveToolUntilItIsPickedUp) {
  SpaPlay<spa_screen_playarea> p;
  const engine::Sprite* icon = p.s->steps[0].icon;
  ASSERT_TRUE(p.h->glowing());
  EXPECT_EQ(*p.h->scene().glow, layer_box(icon));
  p.give('d', layer_box(icon).center());
  p.frame();
  EXPECT_FALSE(p.h->glowing()) << "picked up";
  p.give('u', {700, 900});
  p.frame();
  EXPECT_TRUE(p.h->glowing()) << "put back";
  EXPECT_TRUE(p.h->scene().spent.empty());
}

TEST(HintsTest, TheHandComesAfterThreeIdleSecondsAndGoesAtTheNextTouch) {
  SpaPlay<spa_screen_playarea> p;
  p.w.seconds(HintLayer::kIdleSeconds - 0.1);
  EXPECT_FALSE(p.h->hand_shown());
  p.w.seconds(0.15);
  ASSERT_TRUE(p.h->hand_shown());
  const std::vector<Vec2> road = p.h->scene().road;
  ASSERT_EQ(road.size(), 2u);
  EXPECT_LT(distance(p.h->hand_tip(), road[0]), 20) << "it starts at the icon";
  // It reaches the spot, stops there, and comes back to the icon.
  float nearest_spot = 1e9f, nearest_icon_after = 1e9f;
  bool been_there = false;
  for (int f = 0; f < 4 * 60; ++f) {
    p.w.frames(1);
    nearest_spot = std::min(nearest_spot, distance(p.h->hand_tip(), road[1]));
    been_there |= nearest_spot < 1;
    if (been_there)
      nearest_icon_after = std::min(nearest_icon_after, distance(p.h->hand_tip(), road[0]));
  }
  EXPECT_LT(nearest_spot, 1);
  EXPECT_LT(nearest_icon_after, 1);
  // The spot is where the mask applier's marker covers the mask.
  EXPECT_LT(distance(road[1], layer_box(p.s->face_mask).center()), 1);
  p.give('d', {700, 900});
  p.frame();
  EXPECT_FALSE(p.h->hand_shown());
  p.give('u', {700, 900});
  p.w.seconds(HintLayer::kIdleSeconds - 0.1);
  EXPECT_FALSE(p.h->hand_shown());
  p.w.seconds(0.15);
  EXPECT_TRUE(p.h->hand_shown());
}

TEST(HintsTest, TheHandStaysAwayWhileTheOverlaysButtonsAreOut) {
  SpaPlay<Hair_Spa_Screen_Playarea> p;
  p.w.seconds(HintLayer::kIdleSeconds + 0.5);
  ASSERT_TRUE(p.h->hand_shown());
  p.s->overlay->panel_clicked(p.s->overlay->settings_item);
  p.w.frames(1);
  EXPECT_FALSE(p.h->hand_shown());
  EXPECT_TRUE(p.h->glowing());
}

TEST(HintsTest, SpentToolsAreTickedAndTheNextOneGlows) {
  SpaPlay<spa_screen_playarea> p;
  // The mask applier over the mask until it is on: step 1 done.
  const Vec2 icon = layer_box(p.s->applier_icon).center();
  p.give('d', icon);
  p.frame();
  for (int i = 0; i < 90 && p.s->tool_needto_use == 1; ++i) {
    p.give('m', layer_box(p.s->face_mask).center());
    p.frame();
  }
  ASSERT_EQ(p.s->tool_needto_use, 2);
  p.frame();
  ASSERT_EQ(p.h->scene().spent.size(), 1u);
  EXPECT_EQ(p.h->scene().spent[0], layer_box(p.s->applier_icon));
  ASSERT_TRUE(p.h->glowing());
  EXPECT_EQ(*p.h->scene().glow, layer_box(p.s->shower_icon));
  // A page further on, the first two icons have left the screen, and their ticks with them.
  p.s->tool_needto_use = 3;
  p.s->tool_panel->set_position(-768, 10);
  p.frame();
  EXPECT_TRUE(p.h->scene().spent.empty());
  EXPECT_EQ(*p.h->scene().glow, layer_box(p.s->eye_remover_icon));
}

TEST(HintsTest, NoHintLayerWithoutHints) {
  SpaPlay<Hair_Spa_Screen_Playarea> on;
  SpaPlay<Hair_Spa_Screen_Playarea> off(false);
  EXPECT_EQ(off.h, nullptr);
  EXPECT_EQ(on.s->children().size(), off.s->children().size() + 1);
}

// The styling screens: the thumbnail of every worn item is ringed while it is on the panel.
template <class S>
struct StylingPlay {
  explicit StylingPlay(bool hints = true) : w("", "en", hints) {
    w.run<S>();
    w.frames(1);
    s = w.template screen<S>();
    h = hint_layer_of(s);
  }
  bool ringed(const engine::Sprite* thumbnail) const {
    for (const engine::Rect& r : h->scene().worn)
      if (r == layer_box(thumbnail)) return true;
    return false;
  }
  GameWorld w;
  S* s = nullptr;
  HintLayer* h = nullptr;
};

TEST(HintsTest, MakeupRingsTheWornItemsThumbnail) {
  StylingPlay<Makeup_screen_playarea> p;
  ASSERT_NE(p.h, nullptr);
  EXPECT_LT(p.h->z_order(), 500) << "under the settings overlay";
  EXPECT_EQ(p.h->touch_listener(), nullptr);
  p.w.frames(1);
  EXPECT_TRUE(p.h->scene().worn.empty()) << "no category open: no thumbnail on the panel";
  p.w.tap(p.s->lence_button);
  p.w.seconds(1);
  EXPECT_TRUE(p.ringed(p.s->lence_thumbnails[1])) << "lens 1 is worn from the start";
  EXPECT_EQ(p.h->scene().worn.size(), 1u);
  p.w.tap(p.s->lence_thumbnails[3]);
  p.w.seconds(1);
  EXPECT_TRUE(p.ringed(p.s->lence_thumbnails[3]));
  EXPECT_FALSE(p.ringed(p.s->lence_thumbnails[1]));
  EXPECT_EQ(p.h->scene().worn.size(), 1u);
}

TEST(HintsTest, DressUpRingsTheWornItemsThumbnail) {
  StylingPlay<Dressup_playarea> p;
  ASSERT_NE(p.h, nullptr);
  p.w.seconds(1);  // the buttons come in
  p.w.tap(p.s->hair_button);
  p.w.seconds(1);
  EXPECT_TRUE(p.ringed(p.s->hair_thumbnails[2])) << "the hair worn from the start is item 2";
  p.w.tap(p.s->hair_thumbnails[4]);
  p.w.seconds(1.1);
  EXPECT_TRUE(p.ringed(p.s->hair_thumbnails[4]));
  EXPECT_FALSE(p.ringed(p.s->hair_thumbnails[2]));
  StylingPlay<Dressup_playarea> off(false);
  EXPECT_EQ(off.h, nullptr);
}

}  // namespace
}  // namespace salon::testing
