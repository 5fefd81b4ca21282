/*
 * Turns a particle definition into moving, textured quads. A plist is read and checked once per
 * file name, its result is kept by the director, and every emitter created from that name shares
 * the definition. Each update first emits new particles, then ends emission when the duration is
 * over, then ages and moves the pool; drawing turns the pool into one batch of triangles. An
 * emitter that has finished unschedules itself and frees its buffers, and a reset schedules it
 * again. All random variation goes through one counted generator, so the order of the draws is
 * part of an effect's repeatable result.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/core/director.h"
#include "engine/core/file_io.h"

namespace engine {

namespace {

// Big enough for any effect the game shows; a larger count is a broken file, not a wish.
constexpr int kMaxParticlesLimit = 10000;
// The largest magnitude of any number in a definition: past a float's range a number would
// turn infinite, and the particles' points with it.
constexpr double kMaxNumber = 1e30;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// A number under `key`: <real>, <integer>, or a <string> holding one (some editors write
// them so). Missing: `fallback` if given, else an error.
class Keys {
 public:
  // Keeps only a reference, so the dict must outlive this reader. After an error the reads go on
  // and give 0 for a bad key, which lets the caller read many keys and test ok() once.
  explicit Keys(const PlistValue& dict) : dict_(dict) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  float number(const char* key, std::optional<float> fallback = std::nullopt) {
    const PlistValue* v = dict_.find(key);
    if (!v) {
      // A required key that is missing records the error and still returns 0.
      if (!fallback) fail(std::string("missing key \"") + key + "\"");
      return fallback.value_or(0);
    }
    switch (v->type) {
      case PlistValue::Type::Real:
      case PlistValue::Type::Integer:
      case PlistValue::Type::Bool:
        return in_range(key, v->number);
      case PlistValue::Type::String: {
        char* end = nullptr;
        double d = std::strtod(v->text.c_str(), &end);
        // The whole string has to be a number: "12" passes, "12px" stops strtod early and fails,
        // and "inf" parses but is not finite.
        if (!v->text.empty() && *end == '\0' && std::isfinite(d)) return in_range(key, d);
        break;
      }
      default:
        break;
    }
    fail(std::string("key \"") + key + "\" is not a number");
    return 0;
  }
  std::string text(const char* key) {
    const PlistValue* v = dict_.find(key);
    if (!v) return "";
    if (v->type != PlistValue::Type::String) {
      fail(std::string("key \"") + key + "\" is not a string");
      return "";
    }
    return v->text;
  }
  void fail(const std::string& m) {
    // The first error is the one kept, since later ones may only follow from it.
    if (error_.empty()) error_ = m;
  }

 private:
  float in_range(const char* key, double d) {
    // Written as "within the limit" so that NaN, which compares false, falls through to the error
    // too.
    if (std::fabs(d) <= kMaxNumber) return static_cast<float>(d);
    fail(std::string("key \"") + key + "\" is out of range");
    return 0;
  }

  const PlistValue& dict_;
  std::string error_;
};

// Reduces a pair of GL factors to the three modes: 770 with 1 gives Additive, 1 with 0 gives None,
// and other pairs such as 770 with 771 give Alpha.
BlendMode blend_from_gl(int src, int dst) {
  constexpr int kOne = 1, kSrcAlpha = 770, kZero = 0;
  if (dst == kOne && (src == kSrcAlpha || src == kOne)) return BlendMode::Additive;
  if (src == kOne && dst == kZero) return BlendMode::None;
  return BlendMode::Alpha;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// Fills a local definition and moves it to *out only when every check has passed, so a failure
// leaves *out untouched. error may be null.
bool read_particle_definition(const PlistValue& root, ParticleDefinition* out, std::string* error) {
  if (root.type != PlistValue::Type::Dict) {
    if (error) *error = "the plist does not hold a dict";
    return false;
  }
  Keys k(root);
  ParticleDefinition d;
  float type = k.number("emitterType");
  float max = k.number("maxParticles");
  d.duration = k.number("duration");
  d.life = k.number("particleLifespan");
  d.life_var = k.number("particleLifespanVariance", 0);
  d.angle = k.number("angle", 0);
  d.angle_var = k.number("angleVariance", 0);
  d.source_position = {k.number("sourcePositionx", 0), k.number("sourcePositiony", 0)};
  d.source_position_var = {k.number("sourcePositionVariancex", 0),
                           k.number("sourcePositionVariancey", 0)};
  d.start_size = k.number("startParticleSize");
  d.start_size_var = k.number("startParticleSizeVariance", 0);
  // -1 means "same as the particle's own start size"; emit_one() tests for exactly this value.
  d.finish_size = k.number("finishParticleSize", -1);
  d.finish_size_var = k.number("finishParticleSizeVariance", 0);
  static const char* kParts[4] = {"Red", "Green", "Blue", "Alpha"};
  for (int i = 0; i < 4; ++i) {
    std::string p = kParts[i];
    d.start_color[i] = k.number(("startColor" + p).c_str(), 1);
    d.start_color_var[i] = k.number(("startColorVariance" + p).c_str(), 0);
    // A missing finish colour falls back to the start colour just read, so the start keys must be
    // read first. The rotation end below does likewise.
    d.finish_color[i] = k.number(("finishColor" + p).c_str(), d.start_color[i]);
    d.finish_color_var[i] = k.number(("finishColorVariance" + p).c_str(), 0);
  }
  d.rotation_start = k.number("rotationStart", 0);
  d.rotation_start_var = k.number("rotationStartVariance", 0);
  d.rotation_end = k.number("rotationEnd", d.rotation_start);
  d.rotation_end_var = k.number("rotationEndVariance", 0);
  d.texture_file = k.text("textureFileName");
  // GL blend factors; a number that is none of them blends as usual.
  auto factor = [](float v) { return std::fabs(v) < 1e6f ? static_cast<int>(v) : -1; };
  int src = factor(k.number("blendFuncSource", 770));
  int dst = factor(k.number("blendFuncDestination", 771));
  d.blend = blend_from_gl(src, dst);

  if (k.ok() && type != 0 && type != 1) k.fail("emitterType must be 0 (gravity) or 1 (radial)");
  // Checked before the cast to int below: 12.5 differs from its floor and is refused, and so is a
  // count past the limit.
  if (k.ok() && (max < 0 || max > kMaxParticlesLimit || max != std::floor(max)))
    k.fail("maxParticles must be a whole number from 0 to " + std::to_string(kMaxParticlesLimit));
  if (k.ok() && d.duration < 0 && d.duration != -1)
    k.fail("duration must be -1 (for ever) or at least 0");
  if (k.ok() && d.life < 0) k.fail("particleLifespan must not be negative");
  // The remaining keys depend on the emitter type, so speed is required only for gravity and
  // maxRadius only for radial. Keys of the other type are not looked at.
  if (k.ok()) {
    d.emitter =
        type == 1 ? ParticleDefinition::Emitter::Radial : ParticleDefinition::Emitter::Gravity;
    d.max_particles = static_cast<int>(max);
    if (d.emitter == ParticleDefinition::Emitter::Gravity) {
      d.gravity = {k.number("gravityx", 0), k.number("gravityy", 0)};
      d.speed = k.number("speed");
      d.speed_var = k.number("speedVariance", 0);
      d.radial_accel = k.number("radialAcceleration", 0);
      d.radial_accel_var = k.number("radialAccelVariance", 0);
      d.tangential_accel = k.number("tangentialAcceleration", 0);
      d.tangential_accel_var = k.number("tangentialAccelVariance", 0);
    } else {
      d.max_radius = k.number("maxRadius");
      d.max_radius_var = k.number("maxRadiusVariance", 0);
      d.min_radius = k.number("minRadius", 0);
      d.min_radius_var = k.number("minRadiusVariance", 0);
      d.rotate_per_second = k.number("rotatePerSecond", 0);
      d.rotate_per_second_var = k.number("rotatePerSecondVariance", 0);
    }
  }
  // Catches errors from the common keys as well as from the type's own keys above.
  if (!k.ok()) {
    if (error) *error = k.error();
    return false;
  }
  *out = std::move(d);
  return true;
}

bool parse_particle_definition(const std::string& xml, ParticleDefinition* out,
                               std::string* error) {
  auto root = parse_plist(xml, error);
  return root && read_particle_definition(*root, out, error);
}

// --- the emitter ------------------------------------------------------------------------

ParticleSystem::ParticleSystem(Director& director, ParticleDefinition definition, uint32_t seed)
    : ParticleSystem(director, std::make_shared<const ParticleDefinition>(std::move(definition)),
                     seed) {}

// def_ is initialised from *shared_def_, so shared_def_ has to be declared before it in the class,
// and the pointer passed in must not be null.
ParticleSystem::ParticleSystem(Director& director,
                               std::shared_ptr<const ParticleDefinition> definition, uint32_t seed)
    : Node(director),
      shared_def_(std::move(definition)),
      def_(*shared_def_),
      rng_(std::make_unique<std::mt19937>(seed)),
      seed_(seed) {
  set_position(def_.source_position);
  particles_.reserve(static_cast<size_t>(def_.max_particles));
  if (!def_.texture_file.empty()) texture_ = director.textures().get(def_.texture_file);
  schedule_update();
}

namespace {

// What reading a definition file gave, kept for the rest of the run: the definition, or the
// warning its failure wrote.
struct ReadDefinition {
  // Null after a failed read, in which case the warning is set.
  std::shared_ptr<const ParticleDefinition> definition;
  std::string warning;
};

// Never returns null: failures come back as a ReadDefinition holding a warning, so they can be
// kept like a success.
std::shared_ptr<const ReadDefinition> read_definition_file(Director& director,
                                                           const std::string& plist_file) {
  auto out = std::make_shared<ReadDefinition>();
  std::string error;
  ReadFailure failure = ReadFailure::None;
  auto text =
      read_regular_file(director.asset_path(plist_file), kMaxArtFileBytes, &error, &failure);
  if (!text) {
    out->warning = failure == ReadFailure::Missing
                       ? "missing particle definition \"" + plist_file + "\""
                       : "unreadable particle definition \"" + plist_file + "\" (" + error + ")";
    return out;
  }
  ParticleDefinition def;
  if (!parse_particle_definition(*text, &def, &error)) {
    out->warning = "broken particle definition \"" + plist_file + "\" (" + error + ")";
    return out;
  }
  out->definition = std::make_shared<const ParticleDefinition>(std::move(def));
  return out;
}

}  // namespace

// Failures are kept too, so a broken file is not read again while its entry stays. Returns null
// for them, before any number is drawn from the director's random source.
std::unique_ptr<ParticleSystem> ParticleSystem::create(Director& director,
                                                       const std::string& plist_file) {
  auto& kept = director.parsed_assets();
  auto it = kept.find(plist_file);
  bool first = it == kept.end();
  if (first) it = kept.emplace(plist_file, read_definition_file(director, plist_file)).first;
  // The cast is unchecked, so whatever is kept under a plist's name must be a ReadDefinition.
  const auto& read = *std::static_pointer_cast<const ReadDefinition>(it->second);
  if (!read.definition) {
    // Said when the file is read, not at every burst that asks for it again.
    if (first) director.log().warn("%s", read.warning.c_str());
    return nullptr;
  }
  // One draw from the game's random source per emitter: the effects differ from run to run,
  // and repeat exactly under a fixed seed.
  auto system =
      std::make_unique<ParticleSystem>(director, read.definition, director.random().next());
  system->file_ = plist_file;
  return system;
}

// Gives a number from -1 to 1 that callers multiply by a variance: a life of 5 with variance 2
// ends up between 3 and 7. If the engine was released, it is rebuilt from the seed and moved past
// the draws already made, so after 40 draws the next is the 41st.
float ParticleSystem::rnd() {
  if (!rng_) {
    rng_ = std::make_unique<std::mt19937>(seed_);
    rng_->discard(draws_);
  }
  // The engine's draws are counted as they are made, so the sequence can be taken up again.
  struct Counted {
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }
    result_type operator()() {
      ++*draws;
      return (*engine)();
    }
    std::mt19937* engine;
    uint64_t* draws;
  } counted{rng_.get(), &draws_};
  return std::uniform_real_distribution<float>(-1.0f, 1.0f)(counted);
}

// Ends emission only; particles already alive play out their lives in update().
void ParticleSystem::stop_system() {
  active_ = false;
  emit_counter_ = 0;
}

// Reserves and schedules again because a finished emitter has given up both. The draw count is
// kept, so a second run continues the random sequence instead of repeating the first.
void ParticleSystem::reset_system() {
  particles_.clear();
  particles_.reserve(static_cast<size_t>(def_.max_particles));
  active_ = true;
  elapsed_ = 0;
  emit_counter_ = 0;
  schedule_update();
}

// The order of the rnd() calls decides which draw goes to which property, so moving or adding one
// changes every effect under a fixed seed.
void ParticleSystem::emit_one(Vec2 world_origin) {
  Particle p{};
  p.time_to_live = std::max(0.0f, def_.life + def_.life_var * rnd());
  p.origin = world_origin;
  p.pos = {def_.source_position_var.x * rnd(), def_.source_position_var.y * rnd()};
  // A floor for the divisions below, as the lifetime may be 0. Such a particle is removed later in
  // the same update().
  float life = std::max(p.time_to_live, 1e-6f);
  for (int i = 0; i < 4; ++i) {
    float start = clamp01(def_.start_color[i] + def_.start_color_var[i] * rnd());
    float end = clamp01(def_.finish_color[i] + def_.finish_color_var[i] * rnd());
    p.color[i] = start;
    // Change per second: from 0.2 to 0.8 over 3 seconds gives 0.2.
    p.delta_color[i] = (end - start) / life;
  }
  p.size = std::max(0.0f, def_.start_size + def_.start_size_var * rnd());
  float end_size = def_.finish_size == -1
                       ? p.size
                       : std::max(0.0f, def_.finish_size + def_.finish_size_var * rnd());
  p.delta_size = (end_size - p.size) / life;
  p.rotation = def_.rotation_start + def_.rotation_start_var * rnd();
  float end_rotation = def_.rotation_end + def_.rotation_end_var * rnd();
  p.delta_rotation = (end_rotation - p.rotation) / life;

  float angle = (def_.angle + def_.angle_var * rnd()) * kDegToRad;
  if (def_.emitter == ParticleDefinition::Emitter::Gravity) {
    float speed = def_.speed + def_.speed_var * rnd();
    p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radial_accel = def_.radial_accel + def_.radial_accel_var * rnd();
    p.tangential_accel = def_.tangential_accel + def_.tangential_accel_var * rnd();
  } else {
    // Radial particles travel from the maximum radius to the minimum over their life: 100 to 0 in
    // 2 seconds gives -50 a second.
    float start_radius = def_.max_radius + def_.max_radius_var * rnd();
    float end_radius = def_.min_radius + def_.min_radius_var * rnd();
    p.radius = start_radius;
    p.delta_radius = (end_radius - start_radius) / life;
    p.angle = angle;
    // Converted to radians here, so update() can add it to p.angle directly.
    p.degrees_per_second =
        (def_.rotate_per_second + def_.rotate_per_second_var * rnd()) * kDegToRad;
    // Replaces the position drawn above. Angle 0 with radius 100 lies at (-100, 0); update() must
    // use the same formula, or particles would jump on their first step.
    p.pos = {-std::cos(angle) * p.radius, -std::sin(angle) * p.radius};
  }
  particles_.push_back(p);
  ++emitted_;
}

void ParticleSystem::update(float dt) {
  if (dt < 0) dt = 0;
  if (active_ && def_.max_particles > 0 && def_.life > 0) {
    // As many particles a second as keep the pool full over one average lifetime.
    float interval = def_.life / def_.max_particles;
    // Time is not saved up while the pool is full, so room that opens later does not set off a
    // burst.
    if (particle_count() < def_.max_particles) emit_counter_ += dt;
    if (particle_count() < def_.max_particles && emit_counter_ > interval) {
      Vec2 origin = node_to_world_transform().apply(Vec2{0, 0});
      // The remainder carries over to the next frame. With life 2 and 100 particles the interval
      // is 0.02, so a dt of 0.05 emits two and keeps 0.01.
      while (particle_count() < def_.max_particles && emit_counter_ > interval) {
        emit_one(origin);
        emit_counter_ -= interval;
      }
    }
  }
  if (active_) {
    elapsed_ += dt;
    // Tested after emission, so a duration of 0 still emits during one update, while -1 never ends
    // here.
    if (def_.duration >= 0 && elapsed_ >= def_.duration) active_ = false;
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.time_to_live -= dt;
    if (p.time_to_live <= 0) {
      // The last particle fills the gap and i stays put, so the moved one is handled next. Removal
      // is cheap, but the particles' order is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (def_.emitter == ParticleDefinition::Emitter::Gravity) {
      Vec2 radial{0, 0};
      float len = std::hypot(p.pos.x, p.pos.y);
      // At the very centre there is no direction, so radial stays zero and the division by zero is
      // avoided.
      if (len > 0) radial = {p.pos.x / len, p.pos.y / len};
      // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
      Vec2 tangential{-radial.y * p.tangential_accel, radial.x * p.tangential_accel};
      Vec2 accel = radial * p.radial_accel + tangential + def_.gravity;
      p.dir = p.dir + accel * dt;
      p.pos = p.pos + p.dir * dt;
    } else {
      p.angle += p.degrees_per_second * dt;
      p.radius += p.delta_radius * dt;
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    for (int k = 0; k < 4; ++k)
      p.color[k] = clamp01(p.color[k] + p.delta_color[k] * dt);
    p.size = std::max(0.0f, p.size + p.delta_size * dt);
    p.rotation += p.delta_rotation * dt;
    ++i;
  }

  // Done for good: nothing left to move or draw, so stop costing a call every frame.
  if (is_finished()) {
    unschedule_update();
    release_buffers();
  }
}

// Swapping with an empty vector gives the memory back, which clear() would not do. The generator
// can go as well, because rnd() rebuilds it from seed_ and draws_.
void ParticleSystem::release_buffers() {
  std::vector<Particle>().swap(particles_);
  std::vector<Vertex>().swap(vertices_);
  rng_.reset();
}

// Children still have to be visited when no particle is alive.
void ParticleSystem::visit(RenderDevice& device, const Affine& parent_world) {
  if (particles_.empty() && children().empty()) return;
  Node::visit(device, parent_world);
}

void ParticleSystem::draw(RenderDevice& device, const Affine& world) {
  if (particles_.empty() || !texture_) return;
  // Two triangles per particle, so 3 particles need 18 vertices.
  vertices_.resize(particles_.size() * 6);
  Vertex* v = vertices_.data();
  for (const Particle& p : particles_) {
    float h = p.size / 2;
    Affine spin = Affine::rotation(p.rotation);
    // Corners: top-left, top-right, bottom-left, bottom-right (y up), uv rows downwards.
    const Vec2 corners[4] = {{-h, h}, {h, h}, {-h, -h}, {h, -h}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Adding 0.5 rounds to nearest, so 0.5 becomes 128. The cast relies on colours staying within
    // 0 to 1, as emit_one() and update() ensure.
    Color4B c{static_cast<uint8_t>(p.color[0] * 255 + 0.5f),
              static_cast<uint8_t>(p.color[1] * 255 + 0.5f),
              static_cast<uint8_t>(p.color[2] * 255 + 0.5f),
              static_cast<uint8_t>(p.color[3] * 255 + 0.5f)};
    Vertex q[4];
    for (int k = 0; k < 4; ++k) {
      Vec2 local = p.pos + spin.apply(corners[k]);
      // The emitter's scale and rotation now, about the point it stood at then.
      Vec2 offset{world.a * local.x + world.c * local.y, world.b * local.x + world.d * local.y};
      // The world translation is left out because p.origin is already a world position; particles
      // therefore stay behind when the emitter moves.
      q[k] = {p.origin + offset, uvs[k], c};
    }
    *v++ = q[0];
    *v++ = q[1];
    *v++ = q[2];
    *v++ = q[2];
    *v++ = q[1];
    *v++ = q[3];
  }
  device.draw_triangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()),
                        def_.blend);
}

}  // namespace engine
