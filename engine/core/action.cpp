#include "engine/core/action.h"

#include <cmath>
#include <cstdint>

#include "engine/core/director.h"
#include "engine/core/file_io.h"
#include "engine/core/frame_deltas.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"

namespace engine {

namespace {
// Frame times are sums of 1/60; an action ends on the frame that reaches its duration
// within this tolerance, rather than one frame late because of rounding.
constexpr double kTimeEpsilon = 1e-6;

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

namespace {
// Blocks of 16 to 256 bytes by steps of 16; bigger actions use the heap. Under the address
// sanitizer every action is a heap block of its own, so that a stale one is still caught.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;
struct FreeBlock {
  FreeBlock* next;
};
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
FreeBlock* free_blocks[kClasses] = {};
}  // namespace

void* Action::operator new(std::size_t size) {
  std::size_t c = size == 0 ? 1 : (size + kGrain - 1) / kGrain;
  if (!kPooled || c > kClasses) return ::operator new(size);
  if (FreeBlock* b = free_blocks[c - 1]) {
    free_blocks[c - 1] = b->next;
    return b;
  }
  return ::operator new(c* kGrain);
}

void Action::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  std::size_t c = size == 0 ? 1 : (size + kGrain - 1) / kGrain;
  if (!kPooled || c > kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = free_blocks[c - 1];
  free_blocks[c - 1] = b;
}

void IntervalAction::start(Node& target) {
  Action::start(target);
  elapsed_ = 0;
  done_ = false;
}

double IntervalAction::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    double left = elapsed_ - duration_;
    done_ = true;
    update(1.0f);
    return left > 0 ? left : 0;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

namespace {

class MoveTo : public IntervalAction {
 public:
  MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    from_ = n.position();
  }
  void update(float t) override {
    target_->set_position(t == 1.0f ? to_ : Vec2{lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)});
  }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<MoveTo>(duration(), to_);
  }

 private:
  Vec2 from_, to_;
};

// Move-by adds up with whatever else moves the node meanwhile (another move-by, a move-to,
// the game setting the position): it goes on from where the node is, so two overlapping
// moves of +120 and -120 bring the node back where it was.
class MoveBy : public IntervalAction {
 public:
  MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    from_x_ = n.position().x;
    from_y_ = n.position().y;
    last_ = n.position();
  }
  void update(float t) override {
    Vec2 now = target_->position();
    if (now != last_) {
      from_x_ += static_cast<double>(now.x) - last_.x;
      from_y_ += static_cast<double>(now.y) - last_.y;
    }
    double f = t == 1.0f ? 1.0 : t;
    last_ = {static_cast<float>(from_x_ + delta_.x * f),
             static_cast<float>(from_y_ + delta_.y * f)};
    target_->set_position(last_);
  }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<MoveBy>(duration(), delta_);
  }

 private:
  Vec2 delta_;
  double from_x_ = 0, from_y_ = 0;
  Vec2 last_;
};

class ScaleTo : public IntervalAction {
 public:
  ScaleTo(double d, float sx, float sy) : IntervalAction(d), to_x_(sx), to_y_(sy) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    from_x_ = n.scale_x();
    from_y_ = n.scale_y();
  }
  void update(float t) override {
    if (t == 1.0f)
      target_->set_scale(to_x_, to_y_);
    else
      target_->set_scale(lerp(from_x_, to_x_, t), lerp(from_y_, to_y_, t));
  }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<ScaleTo>(duration(), to_x_, to_y_);
  }

 private:
  float from_x_ = 1, from_y_ = 1, to_x_, to_y_;
};

class RotateTo : public IntervalAction {
 public:
  RotateTo(double d, float to) : IntervalAction(d), to_(to) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    from_ = n.rotation();
    // The short way round: the turn lies in (-180, 180].
    float diff = std::fmod(to_ - from_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff <= -180) diff += 360;
    diff_ = diff;
  }
  void update(float t) override {
    target_->set_rotation(t == 1.0f ? from_ + diff_ : from_ + diff_ * t);
  }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<RotateTo>(duration(), to_);
  }

 private:
  float from_ = 0, to_, diff_ = 0;
};

class RotateBy : public IntervalAction {
 public:
  RotateBy(double d, float by) : IntervalAction(d), by_(by) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    from_ = n.rotation();
    end_ = from_ + by_;
  }
  void update(float t) override { target_->set_rotation(t == 1.0f ? end_ : from_ + by_ * t); }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<RotateBy>(duration(), by_);
  }

 private:
  float by_, from_ = 0, end_ = 0;
};

class FadeTo : public IntervalAction {
 public:
  FadeTo(double d, uint8_t to) : IntervalAction(d), to_(to) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    from_ = n.opacity();
  }
  void update(float t) override {
    if (t == 1.0f) {
      target_->set_opacity(to_);
      return;
    }
    long v = std::lround(lerp(from_, to_, t));
    target_->set_opacity(static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v));
  }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<FadeTo>(duration(), to_);
  }

 private:
  uint8_t from_ = 255, to_;
};

class DelayTime : public IntervalAction {
 public:
  using IntervalAction::IntervalAction;
  void update(float) override {}
  std::unique_ptr<Action> clone() const override { return std::make_unique<DelayTime>(duration()); }
};

class Instant : public Action {
 public:
  explicit Instant(std::function<void(Node&)> fn) : fn_(std::move(fn)) {}
  void start(Node& n) override {
    Action::start(n);
    done_ = false;
  }
  double step(double dt) override {
    if (!done_) {
      done_ = true;
      fn_(*target_);
    }
    return dt;
  }
  bool is_done() const override { return done_; }
  std::unique_ptr<Action> clone() const override { return std::make_unique<Instant>(fn_); }

 private:
  std::function<void(Node&)> fn_;
  bool done_ = false;
};

class Sequence : public Action {
 public:
  explicit Sequence(std::vector<std::unique_ptr<Action>> parts) : parts_(std::move(parts)) {
    for (const auto& p : parts_)
      duration_ += p->duration();
  }
  void start(Node& n) override {
    Action::start(n);
    index_ = 0;
    part_started_ = false;
    done_ = parts_.empty();
  }
  // Time left over by a part that ends goes to the next one, so the whole takes exactly
  // the sum of its parts, and parts of length 0 end on the frame they start.
  double step(double dt) override {
    while (index_ < parts_.size()) {
      Action& part = *parts_[index_];
      if (!part_started_) {
        part.start(*target_);
        part_started_ = true;
      }
      dt = part.step(dt);
      if (!part.is_done()) return 0;
      ++index_;
      part_started_ = false;
    }
    done_ = true;
    return dt;
  }
  bool is_done() const override { return done_; }
  double duration() const override { return duration_; }
  std::unique_ptr<Action> clone() const override {
    std::vector<std::unique_ptr<Action>> copy;
    for (const auto& p : parts_)
      copy.push_back(p->clone());
    return std::make_unique<Sequence>(std::move(copy));
  }

 private:
  std::vector<std::unique_ptr<Action>> parts_;
  double duration_ = 0;
  size_t index_ = 0;
  bool part_started_ = false;
  bool done_ = false;
};

class RepeatForever : public Action {
 public:
  explicit RepeatForever(std::unique_ptr<Action> inner) : inner_(std::move(inner)) {}
  void start(Node& n) override {
    Action::start(n);
    inner_->start(n);
  }
  double step(double dt) override {
    // A body of length 0 runs once a frame instead of spinning.
    bool instant = inner_->duration() <= 0;
    for (int guard = 0; guard < 1000; ++guard) {
      dt = inner_->step(dt);
      if (!inner_->is_done()) return 0;
      inner_->start(*target_);
      if (instant || dt <= 0) return 0;
    }
    return 0;
  }
  bool is_done() const override { return false; }
  double duration() const override { return inner_->duration(); }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<RepeatForever>(inner_->clone());
  }

 private:
  std::unique_ptr<Action> inner_;
};

class Ease : public IntervalAction {
 public:
  Ease(std::unique_ptr<IntervalAction> inner, float (*curve)(float))
      : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    inner_->start(n);
  }
  void update(float t) override { inner_->update(t >= 1.0f ? 1.0f : curve_(t)); }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<Ease>(
        std::unique_ptr<IntervalAction>(static_cast<IntervalAction*>(inner_->clone().release())),
        curve_);
  }

 private:
  std::unique_ptr<IntervalAction> inner_;
  float (*curve_)(float);
};

class Animate : public IntervalAction {
 public:
  Animate(std::vector<std::string> frames, double delay, std::string deltas)
      : IntervalAction(delay * static_cast<double>(frames.size())),
        frames_(std::move(frames)),
        delay_(delay),
        deltas_file_(std::move(deltas)) {}
  void start(Node& n) override {
    IntervalAction::start(n);
    shown_ = -1;
    canvas_.reset();
    deltas_.reset();
    ahead_.clear();
    damaged_from_ = SIZE_MAX;
    load_step_ = deltas_file_.empty() ? kLoaded : 0;
    show_frame(0);
  }
  void update(float t) override {
    if (frames_.empty()) return;
    size_t n = frames_.size();
    size_t i = t >= 1.0f ? n - 1 : static_cast<size_t>(t * static_cast<float>(n));
    if (i >= n) i = n - 1;
    // While the first picture shows, the deltas are loaded a piece a frame; then the frames
    // are unpacked ahead, a share a frame, so that the animation itself only copies pixels.
    if (i == 0 && shown_ == 0 && load_step_ < kLoaded) load_deltas(1);
    if (canvas_) unpack_ahead(kUnpackBytesPerFrame, 0);
    show_frame(static_cast<int>(i));
  }
  std::unique_ptr<Action> clone() const override {
    return std::make_unique<Animate>(frames_, delay_, deltas_file_);
  }

 private:
  // The deltas, loaded in pieces while the first picture (decoded as without them) shows:
  // the file and its index, its check against the pictures there are, the first picture in a
  // texture of the animation's own, which they then change frame by frame. Any doubt about the
  // deltas: one warning, and the pictures are decoded one by one instead.
  static constexpr int kLoaded = 3;
  static constexpr size_t kUnpackBytesPerFrame = size_t{1} << 20;
  void load_deltas(int pieces) {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s) return;
    Director& d = s->director();
    // Deltas found wanting once are passed over for the rest of the run, warned of once.
    const std::string failed_key = "frame deltas not used: " + deltas_file_;
    auto fail = [&](const std::string& reason) {
      give_up();
      d.parsed_assets()[failed_key] = nullptr;
      d.log().warn("frame deltas \"%s\" not used (%s): the frames are decoded one by one",
                   deltas_file_.c_str(), reason.c_str());
    };
    std::string why;
    for (; pieces > 0 && load_step_ < kLoaded; --pieces) {
      switch (load_step_++) {
        case 0: {
          RenderDevice* device = d.has_device() ? &d.device() : nullptr;
          // Nothing to rebuild pictures in (the null device), or found wanting before.
          if (!device || !device->keeps_pixels() || d.parsed_assets().count(failed_key))
            return give_up();
          auto bytes = read_regular_file(d.asset_path(deltas_file_), kMaxArtFileBytes, &why);
          if (!bytes) return fail(why);
          auto parsed = std::make_unique<FrameDeltas>();
          if (!parse_frame_deltas(std::move(*bytes), parsed.get(), &why)) return fail(why);
          deltas_ = std::move(parsed);
          break;
        }
        case 1:
          if (!frame_deltas_fit(*deltas_, frames_, d.assets_dir(), &why)) return fail(why);
          break;
        default:
          if (!unpack_frame(*deltas_, 0, &pixels_, &rects_, &why)) return fail(why);
          if (rects_.size() != 1 || rects_[0].w != deltas_->width || rects_[0].h != deltas_->height)
            return fail("they do not begin with the whole first picture");
          canvas_ = d.device().create_texture_bgra(deltas_->width, deltas_->height,
                                                   pixels_.data() + rects_[0].pixels,
                                                   deltas_->frames[0].opaque);
          if (!canvas_) return fail("no texture for them");
          pixels_ = {};
          ahead_.assign(1, Unpacked{});  // frame 0 is on the canvas already
          break;
      }
    }
  }
  void give_up() {
    load_step_ = kLoaded;
    deltas_.reset();
    canvas_.reset();
    pixels_ = {};
    ahead_.clear();
  }
  // Unpacks the frames not unpacked yet, in order: every one up to `needed`, then more while
  // `budget` bytes last. A damaged one: one warning, and the frames are decoded from there on.
  void unpack_ahead(size_t budget, size_t needed) {
    while (canvas_ && ahead_.size() < damaged_from_ && ahead_.size() < deltas_->frames.size()) {
      const size_t k = ahead_.size();
      if (k > needed && budget == 0) break;
      Unpacked u;
      std::string why;
      if (!unpack_frame(*deltas_, k, &u.pixels, &u.rects, &why)) {
        auto* s = dynamic_cast<Sprite*>(target_);
        Director& d = s->director();
        d.parsed_assets()["frame deltas not used: " + deltas_file_] = nullptr;
        d.log().warn("frame deltas \"%s\" not used (%s): the frames are decoded one by one",
                     deltas_file_.c_str(), why.c_str());
        damaged_from_ = k;
        return;
      }
      budget -= std::min(budget, u.pixels.size());
      ahead_.push_back(std::move(u));
    }
  }

  void show_frame(int i) {
    if (i == shown_ || frames_.empty()) return;
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s) return;
    const int behind = shown_;
    shown_ = i;
    // The first change: whatever of the loading is left is done now.
    if (i > 0 && load_step_ < kLoaded) load_deltas(kLoaded);
    if (canvas_) unpack_ahead(0, static_cast<size_t>(i));
    if (canvas_ && (static_cast<size_t>(i) >= damaged_from_ || i < behind)) give_up();
    if (canvas_ && i > behind && behind >= 0) {
      // Forward only: each frame is the one before it plus its changes.
      RenderDevice& device = s->director().device();
      for (int k = behind + 1; k <= i; ++k) {
        const FrameDeltas::Frame& f = deltas_->frames[static_cast<size_t>(k)];
        Unpacked& u = ahead_[static_cast<size_t>(k)];
        for (const FrameRect& r : u.rects)
          device.update_texture(*canvas_, r.x, r.y, r.w, r.h, u.pixels.data() + r.pixels, r.w * 4,
                                f.opaque);
        u = {};  // forward only: a frame applied is not needed again
      }
      const std::string before = s->file();
      s->set_texture(canvas_, frames_[static_cast<size_t>(i)]);
      // The first picture, decoded for the first frame, is not needed any more.
      if (behind == 0 && !before.empty()) s->director().textures().release_if_unused(before);
      return;
    }
    // The frame shown until now is let go of (unless something else shows it): a long
    // animation holds one decoded frame, not all of them.
    const std::string before = s->file();
    s->set_texture(frames_[static_cast<size_t>(i)]);
    if (!before.empty() && before != s->file()) s->director().textures().release_if_unused(before);
  }
  std::vector<std::string> frames_;
  double delay_;
  std::string deltas_file_;
  std::unique_ptr<const FrameDeltas> deltas_;
  int load_step_ = kLoaded;
  std::shared_ptr<Texture> canvas_;
  std::vector<uint8_t> pixels_;  // the first picture, while it is unpacked
  std::vector<FrameRect> rects_;
  struct Unpacked {
    std::vector<uint8_t> pixels;
    std::vector<FrameRect> rects;
  };
  std::vector<Unpacked> ahead_;     // frames unpacked so far (emptied once applied)
  size_t damaged_from_ = SIZE_MAX;  // the first frame whose block is damaged
  int shown_ = -1;
};

}  // namespace

float ease_back_out_curve(float t) {
  const float s = 1.70158f;
  float u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}

float ease_back_in_out_curve(float t) {
  const float s = 1.70158f * 1.525f;
  float t2 = t * 2;
  if (t2 < 1) return (t2 * t2 * ((s + 1) * t2 - s)) / 2;
  t2 -= 2;
  return (t2 * t2 * ((s + 1) * t2 + s)) / 2 + 1;
}

std::unique_ptr<IntervalAction> move_to(double d, Vec2 target) {
  return std::make_unique<MoveTo>(d, target);
}
std::unique_ptr<IntervalAction> move_by(double d, Vec2 delta) {
  return std::make_unique<MoveBy>(d, delta);
}
std::unique_ptr<IntervalAction> scale_to(double d, float s) {
  return std::make_unique<ScaleTo>(d, s, s);
}
std::unique_ptr<IntervalAction> scale_to(double d, float sx, float sy) {
  return std::make_unique<ScaleTo>(d, sx, sy);
}
std::unique_ptr<IntervalAction> rotate_to(double d, float deg) {
  return std::make_unique<RotateTo>(d, deg);
}
std::unique_ptr<IntervalAction> rotate_by(double d, float deg) {
  return std::make_unique<RotateBy>(d, deg);
}
std::unique_ptr<IntervalAction> fade_to(double d, uint8_t o) {
  return std::make_unique<FadeTo>(d, o);
}
std::unique_ptr<IntervalAction> delay_time(double d) {
  return std::make_unique<DelayTime>(d);
}
std::unique_ptr<Action> show() {
  return std::make_unique<Instant>([](Node& n) { n.set_visible(true); });
}
std::unique_ptr<Action> hide() {
  return std::make_unique<Instant>([](Node& n) { n.set_visible(false); });
}
std::unique_ptr<Action> call_func(std::function<void()> fn) {
  return std::make_unique<Instant>([fn = std::move(fn)](Node&) { fn(); });
}
std::unique_ptr<Action> sequence(std::vector<std::unique_ptr<Action>> parts) {
  return std::make_unique<Sequence>(std::move(parts));
}
std::unique_ptr<Action> repeat_forever(std::unique_ptr<Action> action) {
  return std::make_unique<RepeatForever>(std::move(action));
}
std::unique_ptr<IntervalAction> ease_back_out(std::unique_ptr<IntervalAction> inner) {
  return std::make_unique<Ease>(std::move(inner), &ease_back_out_curve);
}
std::unique_ptr<IntervalAction> ease_back_in_out(std::unique_ptr<IntervalAction> inner) {
  return std::make_unique<Ease>(std::move(inner), &ease_back_in_out_curve);
}
std::unique_ptr<IntervalAction> animate(std::vector<std::string> frames, double delay,
                                        std::string deltas) {
  return std::make_unique<Animate>(std::move(frames), delay, std::move(deltas));
}

}  // namespace engine
