// Particle effects defined by ".plist" files with the widely used particle keys: a gravity
// emitter (particles thrown at an angle and speed, pulled by gravity, radial and tangential
// acceleration) or a radial one (particles circling in from a radius), sizes, colours and
// spins that move from a start to a finish value, each with its variance.
//
// Units: points, seconds, degrees (the emission angle counter-clockwise from +x, as the
// files give it; particle spin clockwise); colours 0..1 in the file.
//
// The emitter is a node: its position is the emission point. A particle keeps the point it
// was emitted from, so moving the emitter (a shower following a tool) leaves the earlier
// particles where they were; the emitter's scale and rotation apply to all of them.
// It advances in update(dt) only while it runs in the running scene. An emitter with a
// finite duration stops emitting when the duration is over; once its last particle has died
// it stays in the tree, draws nothing and is no longer updated.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/render_device.h"
#include "engine/particles/plist.h"

namespace engine {

struct ParticleDefinition {
  enum class Emitter { Gravity = 0, Radial = 1 };
  Emitter emitter = Emitter::Gravity;
  int max_particles = 0;
  float duration = -1;  // seconds; -1 emits for ever
  float life = 0, life_var = 0;
  float angle = 0, angle_var = 0;
  Vec2 source_position, source_position_var;
  float start_size = 0, start_size_var = 0;
  float finish_size = -1, finish_size_var = 0;  // -1: keeps the start size
  float start_color[4] = {1, 1, 1, 1}, start_color_var[4] = {0, 0, 0, 0};
  float finish_color[4] = {1, 1, 1, 1}, finish_color_var[4] = {0, 0, 0, 0};
  float rotation_start = 0, rotation_start_var = 0;
  float rotation_end = 0, rotation_end_var = 0;
  // Gravity emitter.
  Vec2 gravity;
  float speed = 0, speed_var = 0;
  float radial_accel = 0, radial_accel_var = 0;
  float tangential_accel = 0, tangential_accel_var = 0;
  // Radial emitter.
  float max_radius = 0, max_radius_var = 0;
  float min_radius = 0, min_radius_var = 0;
  float rotate_per_second = 0, rotate_per_second_var = 0;
  BlendMode blend = BlendMode::Alpha;
  std::string texture_file;  // an asset name
};

// Reads a definition from a parsed plist; false and *error when a needed key is missing,
// a number is not a number or a value is out of range.
bool read_particle_definition(const PlistValue& root, ParticleDefinition* out, std::string* error);
// Reads a definition from the text of a ".plist" file.
bool parse_particle_definition(const std::string& xml, ParticleDefinition* out, std::string* error);

class ParticleSystem : public Node {
 public:
  ParticleSystem(Director& director, ParticleDefinition definition, uint32_t seed);
  ParticleSystem(Director& director, std::shared_ptr<const ParticleDefinition> definition,
                 uint32_t seed);
  // From an asset file name; null and one warning in the log when the file is missing or
  // is not a particle definition. Each file is read once per run: every emitter made from it
  // shares one definition (a failed read warns again each time, as it did the first time).
  static std::unique_ptr<ParticleSystem> create(Director& director, const std::string& plist_file);

  void update(float dt) override;
  void draw(RenderDevice& device, const Affine& world) override;
  // A finished emitter without children draws nothing: its visit is skipped whole.
  void visit(RenderDevice& device, const Affine& parent_world) override;

  // Stops emitting; the living particles play out.
  void stop_system();
  // Starts over: no particles, emitting again from now.
  void reset_system();
  bool is_active() const { return active_; }
  // Done emitting and no particle left.
  bool is_finished() const { return !active_ && particles_.empty(); }
  int particle_count() const { return static_cast<int>(particles_.size()); }
  int emitted_count() const { return emitted_; }
  const ParticleDefinition& definition() const { return def_; }
  const std::string& file() const { return file_; }

 private:
  struct Particle {
    Vec2 pos;     // points from the emission point, in the emitter's space
    Vec2 origin;  // where the emitter stood when it emitted this one, in world points
    Vec2 dir;
    float radial_accel, tangential_accel;
    float angle, degrees_per_second, radius, delta_radius;  // radial emitter
    float color[4], delta_color[4];
    float size, delta_size;
    float rotation, delta_rotation;
    float time_to_live;
  };
  float rnd();  // -1 .. 1
  void emit_one(Vec2 world_origin);

  // Finished for good: the particle buffers are given back.
  void release_buffers();

  std::shared_ptr<const ParticleDefinition> shared_def_;
  const ParticleDefinition& def_;
  std::string file_;
  std::shared_ptr<Texture> texture_;
  // The emitter's own random sequence (2.5 KiB of state): given back once the effect is over
  // and made again, at the same point of the sequence, if the effect is started again.
  std::unique_ptr<std::mt19937> rng_;
  uint32_t seed_;
  uint64_t draws_ = 0;
  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  bool active_ = true;
  float elapsed_ = 0;
  float emit_counter_ = 0;
  int emitted_ = 0;
};

}  // namespace engine
