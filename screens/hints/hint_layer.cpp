#include "screens/hints/hint_layer.h"

#include <algorithm>
#include <cmath>

namespace salon {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kFadeInSeconds = 0.25f;

float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float t) {
  return a + (b - a) * t;
}

}  // namespace

HintLayer::HintLayer(engine::Director& director, Source source)
    : engine::Layer(director), source_(std::move(source)) {}

std::unique_ptr<HintLayer> HintLayer::create(engine::Director& director, Source source) {
  auto layer = std::make_unique<HintLayer>(director, std::move(source));
  layer->schedule_update();
  return layer;
}

void HintLayer::touched() {
  idle_ = 0;
}

void HintLayer::update(float dt) {
  clock_ += dt;
  idle_ += dt;
  scene_.clear();
  if (source_) source_(scene_);
  if (scene_.finished && !was_finished_) celebration_ = 0;
  was_finished_ = scene_.finished;
  if (celebration_ >= 0) {
    celebration_ += dt;
    if (celebration_ > hint_art::kCelebrationSeconds) celebration_ = -1;
  }
}

bool HintLayer::hand_shown() const {
  return idle_ >= kIdleSeconds && scene_.road.size() >= 2 && !scene_.hand_held_back;
}

engine::Vec2 HintLayer::hand_tip() const {
  float press = 0;
  return tip_at(idle_ - kIdleSeconds, &press);
}

// One round: a leg to each spot of the road in turn with a stop (and a tap) there, then a leg
// straight back to the icon and a stop on it.
engine::Vec2 HintLayer::tip_at(float t, float* press) const {
  *press = 0;
  const std::vector<engine::Vec2>& road = scene_.road;
  if (road.empty()) return {};
  const size_t legs = road.size();  // out to each spot, and one back
  const float round = legs * (kLegSeconds + kStopSeconds);
  t = std::fmod(std::max(t, 0.0f), round);
  for (size_t leg = 0; leg < legs; ++leg) {
    const engine::Vec2 from = road[leg];
    const engine::Vec2 to = leg + 1 < legs ? road[leg + 1] : road[0];
    if (t < kLegSeconds) return lerp(from, to, smooth(t / kLegSeconds));
    t -= kLegSeconds;
    if (t < kStopSeconds) {
      if (leg + 1 < legs) *press = t / kStopSeconds;
      return to;
    }
    t -= kStopSeconds;
  }
  return road[0];
}

void HintLayer::draw(engine::RenderDevice& device, const engine::Affine& world) {
  mesh_.clear();
  if (scene_.glow) {
    const float pulse = 0.5f + 0.5f * std::sin(clock_ * kTwoPi / kPulseSeconds);
    hint_art::glow(mesh_, *scene_.glow, pulse);
  }
  // A little inside the icon's top right corner, where most pictures still have something.
  for (const engine::Rect& r : scene_.spent)
    hint_art::tick(mesh_, {r.max_x() - r.size.width * 0.2f, r.max_y() - r.size.height * 0.2f}, 13);
  for (const engine::Rect& r : scene_.worn)
    hint_art::ring(mesh_, r);
  if (hand_shown()) {
    float press = 0;
    const engine::Vec2 tip = tip_at(idle_ - kIdleSeconds, &press);
    hint_art::hand(mesh_, tip, std::min(1.0f, (idle_ - kIdleSeconds) / kFadeInSeconds), press);
  }
  if (celebrating()) hint_art::celebration(mesh_, scene_.celebration_at, celebration_);
  if (mesh_.empty()) return;
  // The layer's own place on screen (it stands at the origin, unscaled, as a rule).
  mesh_.transform(world);
  device.draw_triangles(nullptr, mesh_.vertices().data(), static_cast<int>(mesh_.vertices().size()),
                        engine::BlendMode::Alpha);
}

}  // namespace salon
