// The guiding hints of an activity: a layer of its own, above the screen's scene and below its
// settings overlay's buttons, that shows the player what to do next and marks the end.
//
//  - the live tool's icon glows softly, pulsing, until the tool is picked up;
//  - after kIdleSeconds without a touch a pointing hand goes from the live icon to where the
//    tool is to be dragged and back, until the next touch;
//  - spent tools carry a tick; worn items' thumbnails a golden ring;
//  - when the activity's last step is done, confetti and a "well done" badge, for
//    hint_art::kCelebrationSeconds.
//
// The layer only reads the game: each frame its screen's `Source` says what there is to show
// (boxes and spots in the screen layer's space) and the layer draws it with plain triangles. It
// has no touch listener, no key handling and no children; it moves, scales or fades no node of
// the game, arms no timer of the screen, plays no sound, draws no random number and writes
// nothing to the log, so the game and its trace are exactly what they are without it
// (--no-hints, which makes no hint layer at all).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "screens/hints/hint_art.h"

namespace salon {

// What a screen has to show this frame, in its layer's space.
struct HintScene {
  std::optional<engine::Rect> glow;  // the live tool's icon, not yet picked up
  // The guiding hand's road: the live icon's centre, then each spot to drag the tool to.
  std::vector<engine::Vec2> road;
  bool hand_held_back = false;      // the overlay's buttons are out: no hand over them
  std::vector<engine::Rect> spent;  // icons of tools whose step is done: ticked
  std::vector<engine::Rect> worn;   // thumbnails of the items worn: ringed
  bool finished = false;            // the activity's last step is done
  engine::Vec2 celebration_at{};

  // Empty again, keeping the lists' room (a frame allocates nothing once warm).
  void clear() {
    glow.reset();
    road.clear();
    hand_held_back = false;
    spent.clear();
    worn.clear();
    finished = false;
    celebration_at = {};
  }
};

// Whether the middle of a box is on the screen (a parked icon or thumbnail is not).
inline bool shows_on_screen(const engine::Rect& box, engine::Size win) {
  const engine::Vec2 c = box.center();
  return c.x >= 0 && c.x <= win.width && c.y >= 0 && c.y <= win.height;
}

class HintLayer : public engine::Layer {
 public:
  using Source = std::function<void(HintScene&)>;
  static constexpr float kIdleSeconds = 3;
  // The glow's beat, and one round of the hand: a second a leg, a short stop at each end.
  static constexpr float kPulseSeconds = 1.2f;
  static constexpr float kLegSeconds = 1.0f;
  static constexpr float kStopSeconds = 0.45f;

  HintLayer(engine::Director& director, Source source);
  static std::unique_ptr<HintLayer> create(engine::Director& director, Source source);

  // The screen saw a touch (down, move or up): the hand goes away, and the wait begins again.
  void touched();

  void update(float dt) override;
  void draw(engine::RenderDevice& device, const engine::Affine& world) override;

  // For tests and readers: what shows now.
  const HintScene& scene() const { return scene_; }
  bool glowing() const { return scene_.glow.has_value(); }
  bool hand_shown() const;
  engine::Vec2 hand_tip() const;  // meaningful while hand_shown()
  bool celebrating() const { return celebration_ >= 0; }

 private:
  // Where the fingertip is `t` seconds into the hand's rounds, and how far a tap has rung.
  engine::Vec2 tip_at(float t, float* press) const;

  Source source_;
  HintScene scene_;
  float clock_ = 0;         // seconds since the layer was made
  float idle_ = 0;          // seconds since the last touch (or since the screen opened)
  float celebration_ = -1;  // seconds into the celebration; negative: none
  bool was_finished_ = false;
  hint_art::Mesh mesh_;
};

}  // namespace salon
