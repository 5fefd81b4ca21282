// Particle definitions (a table of good and broken files) and the emitter's life: emission
// at the rate the definition gives, the end of a finite duration, and a finished emitter
// that stays in the tree drawing nothing and no longer updated.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/particles/particle_system.h"
#include "tests/render/render_world.h"

namespace engine::testing {
namespace {

std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         body + "</dict>\n</plist>\n";
}

// The value is raw markup and nothing is escaped, which lets a case pass a broken or mismatched
// tag straight through. Key and value take one line each, which matters to the cases that expect a
// line number.
std::string key(const std::string& k, const std::string& value) {
  return "  <key>" + k + "</key>\n  " + value + "\n";
}
// std::to_string writes six decimals, so 0.5 becomes "0.500000".
std::string real(const std::string& k, double v) {
  return key(k, "<real>" + std::to_string(v) + "</real>");
}
std::string integer(const std::string& k, int v) {
  return key(k, "<integer>" + std::to_string(v) + "</integer>");
}

// `levels` arrays, one inside the other.
std::string nested(int levels) {
  // The closing tags are gathered apart and joined at the end, so the result is balanced at any
  // depth: 2 gives two opening tags, then two closing ones. A refusal is then about the depth and
  // not about broken markup.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<array>";
    close += "</array>";
  }
  return open + close;
}

// A burst: 10 particles a second for half a second, each living one second.
std::string burst(const std::string& extra = "") {
  // The rate is not written down as such: it follows from maxParticles over the lifespan, here 10
  // / 1.0. Half a second of that makes about 5 particles. The extra entries go last in the dict.
  return integer("emitterType", 0) + integer("maxParticles", 10) + real("duration", 0.5) +
         real("particleLifespan", 1.0) + real("speed", 100) + real("angle", 90) +
         real("startParticleSize", 8) + real("finishParticleSize", 2) +
         key("textureFileName", "<string>dot.png</string>") + extra;
}

// Counts what reaches the device and how often the emitter is updated.
class CountingDevice : public NullRenderDevice {
 public:
  // The vertices are copied so that a test can look at them after the draw is over. Each call
  // replaces the ones before, so `last` describes the whole picture only when there was a single
  // call.
  void draw_triangles(const Texture*, const Vertex* v, int count, BlendMode b) override {
    ++calls;
    last.assign(v, v + count);
    blend = b;
  }
  int calls = 0;
  std::vector<Vertex> last;
  // Starts at a value that no test expects, so a match on Alpha or Additive shows that a draw
  // really came through.
  BlendMode blend = BlendMode::None;
};

// A director with one running scene, a scratch folder as its assets and a log that is kept in
// memory. The services are members declared before the director, which holds on to their
// addresses.
struct ParticleWorld {
  ParticleWorld() {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/particle_test_XXXXXX";
    dir = mkdtemp(tmpl);
    log.set_echo(false);
    log.set_recorder(&lines);
    // The null device reads sizes from the PNG header, so the texture must be a real PNG.
    std::string error;
    write_png_atomically(dir + "/dot.png", 4, 4,
                         make_picture(4, 4, [](int, int) { return kWhite; }), &error);
    Services s;
    s.device = &device;
    s.audio = &audio;
    s.log = &log;
    s.random = &random;
    s.assets_dir = dir;
    director = std::make_unique<Director>(s);
    auto scene = Scene::create(*director);
    // The pointer is taken before the scene is moved into the director, which owns it from then
    // on.
    scene_ = scene.get();
    director->run_with_scene(std::move(scene));
    director->step(0);
  }
  ~ParticleWorld() {
    // The director goes first, and the scene and its emitters with it, while the services and the
    // folder they were made from still exist.
    director.reset();
    std::filesystem::remove_all(dir);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before add() reads it.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  // Gives nullptr and leaves the scene alone when the definition is refused. Otherwise the scene
  // owns the emitter and the pointer is only borrowed.
  ParticleSystem* add(const std::string& name, Vec2 at = {384, 512}) {
    auto p = ParticleSystem::create(*director, name);
    if (!p) return nullptr;
    p->set_position(at);
    return scene_->add_child(std::move(p));
  }
  void seconds(double s) {
    // Adding a half rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 1.25 s is 75 steps.
    int frames = static_cast<int>(s * 60 + 0.5);
    for (int i = 0; i < frames; ++i)
      director->step(1.0 / 60);
  }

  std::string dir;
  LogLines lines;
  Log log;
  SilentAudio audio;
  // The fixed seed makes every world draw the same numbers, which the same-seed test depends on.
  Random random{3};
  CountingDevice device;
  std::unique_ptr<Director> director;
  Scene* scene_ = nullptr;
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct DefinitionCase {
  const char* name;
  const char* file;  // nullptr: no file at all
  std::string text;
  bool good;
  const char* reason;  // a part of the warning for a broken one
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const DefinitionCase& c, std::ostream* os) {
  *os << c.name;
}

class DefinitionTable : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionTable, GoodFilesMakeAnEmitterBrokenOnesOneWarning) {
  const DefinitionCase& c = GetParam();
  ParticleWorld w;
  // A case without a file still asks for a name, one that is never written, so that the warning
  // can be checked for it.
  std::string file = c.file ? c.file : "absent.plist";
  if (c.file) w.write(c.file, c.text);
  ParticleSystem* p = w.add(file);
  if (c.good) {
    ASSERT_NE(p, nullptr);
    // The message after << is only evaluated when the check fails, so front() is not called on an
    // empty log.
    EXPECT_EQ(w.lines.count_containing("warning"), 0) << w.lines.lines.front();
    return;
  }
  EXPECT_EQ(p, nullptr);
  // Counts every log line, not just warnings, and must stop the test on failure because the checks
  // below read the first line.
  ASSERT_EQ(w.lines.lines.size(), 1u);
  EXPECT_NE(w.lines.lines[0].find(file), std::string::npos) << w.lines.lines[0];
  EXPECT_NE(w.lines.lines[0].find(c.reason), std::string::npos) << w.lines.lines[0];
}

// Each broken file is checked for the reason it is refused, not just for being refused. The
// truncated one keeps 200 characters: 171 of header, 25 for the first key's line, then four that
// end inside the opening tag of its value.
INSTANTIATE_TEST_SUITE_P(
    Plists, DefinitionTable,
    ::testing::Values(
        DefinitionCase{"gravity", "g.plist", plist(burst()), true, ""},
        DefinitionCase{
            "radial", "r.plist",
            plist(integer("emitterType", 1) + integer("maxParticles", 20) + real("duration", -1) +
                  real("particleLifespan", 1) + real("startParticleSize", 10) +
                  real("maxRadius", 100) + real("minRadius", 0) + real("rotatePerSecond", 90) +
                  key("textureFileName", "<string>dot.png</string>")),
            true, ""},
        DefinitionCase{"numbers_as_strings", "s.plist",
                       plist(burst(key("gravityy", "<string>-40.5</string>"))), true, ""},
        DefinitionCase{"comments_and_entities", "c.plist",
                       plist("<!-- made by hand -->\n" + burst() +
                             key("comment", "<string>dots &amp; stars</string>")),
                       true, ""},
        DefinitionCase{"missing_file", nullptr, "", false, "missing"},
        DefinitionCase{"not_xml", "n.plist", "emitterType = 0\nmaxParticles = 10\n", false,
                       "line 1"},
        DefinitionCase{"truncated", "t.plist", plist(burst()).substr(0, 200), false, "broken"},
        DefinitionCase{
            "missing_max_particles", "m.plist",
            plist(integer("emitterType", 0) + real("duration", 1) + real("particleLifespan", 1) +
                  real("speed", 1) + real("startParticleSize", 1)),
            false, "maxParticles"},
        DefinitionCase{
            "gravity_without_speed", "v.plist",
            plist(integer("emitterType", 0) + integer("maxParticles", 5) + real("duration", 1) +
                  real("particleLifespan", 1) + real("startParticleSize", 1)),
            false, "speed"},
        DefinitionCase{"bad_real", "b.plist", plist(burst(key("gravityx", "<real>fast</real>"))),
                       false, "fast"},
        DefinitionCase{
            "bad_integer", "i.plist",
            plist(key("maxParticles", "<integer>1.5</integer>") + integer("emitterType", 0)), false,
            "not a number"},
        DefinitionCase{
            "unknown_emitter", "u.plist",
            plist(integer("emitterType", 7) + integer("maxParticles", 5) + real("duration", 1) +
                  real("particleLifespan", 1) + real("startParticleSize", 1)),
            false, "emitterType"},
        DefinitionCase{
            "negative_count", "k.plist",
            plist(integer("emitterType", 0) + integer("maxParticles", -5) + real("duration", 1) +
                  real("particleLifespan", 1) + real("startParticleSize", 1) + real("speed", 1)),
            false, "maxParticles"},
        DefinitionCase{"mismatched_tag", "x.plist",
                       plist(key("speed", "<real>1</integer>") + burst()), false,
                       "line 6: closing tag does not match"},
        DefinitionCase{"key_without_value", "w.plist", plist(burst() + "  <key>speed</key>\n"),
                       false, "no value for key \"speed\""},
        // Past the game's own depth limit, then past the XML reader's.
        DefinitionCase{"nested_too_deeply", "d.plist", plist(burst(key("gravityx", nested(70)))),
                       false, "nested too deeply"},
        DefinitionCase{"nested_far_too_deeply", "f.plist",
                       plist(burst(key("gravityx", nested(500)))), false, "nested too deeply"},
        DefinitionCase{"not_a_dict", "a.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", false,
                       "dict"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleEmitter, EmitsAtItsRateUntilTheDurationEndsThenFinishes) {
  ParticleWorld w;
  w.write("burst.plist", plist(burst()));
  ParticleSystem* p = w.add("burst.plist");
  ASSERT_NE(p, nullptr);
  w.seconds(0.25);
  // 10 a second: about 2 or 3 by now.
  EXPECT_GE(p->emitted_count(), 2);
  EXPECT_LE(p->emitted_count(), 3);
  EXPECT_TRUE(p->is_active());
  // 0.25 + 0.35 is 0.6 s, just past the half second of emission.
  w.seconds(0.35);
  EXPECT_FALSE(p->is_active());
  int emitted = p->emitted_count();
  // 10 a second for 0.5 s is 5; one either way allows for where the frames fall.
  EXPECT_GE(emitted, 4);
  EXPECT_LE(emitted, 6);
  // Now at 0.9 s, when even a particle from the very start has not reached its one second.
  w.seconds(0.3);
  EXPECT_EQ(p->emitted_count(), emitted);  // no more after the duration
  EXPECT_GT(p->particle_count(), 0);       // but the earlier ones still live
  // At 2.1 s the last particle, born by about 0.5 s, is long past its end at about 1.5 s.
  w.seconds(1.2);
  EXPECT_TRUE(p->is_finished());
  EXPECT_EQ(p->particle_count(), 0);
  EXPECT_EQ(p->parent(), w.scene_);  // it stays in the tree
}

TEST(ParticleEmitter, FinishedEmitterDrawsNothingAndIsNoLongerUpdated) {
  ParticleWorld w;
  w.write("burst.plist", plist(burst()));
  ParticleSystem* p = w.add("burst.plist");
  w.seconds(0.3);
  w.director->draw();
  EXPECT_EQ(w.device.calls, 1);
  // Each particle is a quad of two triangles, six vertices, and all of them go out in the one
  // call: 3 particles would give 18.
  EXPECT_EQ(w.device.last.size(), static_cast<size_t>(p->particle_count()) * 6);
  EXPECT_EQ(w.device.blend, BlendMode::Alpha);

  w.seconds(2);
  ASSERT_TRUE(p->is_finished());
  // Cleared so that the next check sees only draws made after the finish.
  w.device.calls = 0;
  w.director->draw();
  EXPECT_EQ(w.device.calls, 0);
  // No longer updated: a restart only shows once the update is scheduled again by it.
  p->reset_system();
  w.seconds(0.3);
  EXPECT_GT(p->particle_count(), 0);
}

// 30 particles living half a second means 60 a second, and the duration of -1 never ends. Five
// seconds is ten lifespans, enough to fill the pool and replace it many times.
TEST(ParticleEmitter, ForeverEmitterKeepsItsPoolFull) {
  ParticleWorld w;
  w.write("rain.plist",
          plist(integer("emitterType", 0) + integer("maxParticles", 30) + real("duration", -1) +
                real("particleLifespan", 0.5) + real("speed", 10) + real("startParticleSize", 4) +
                key("textureFileName", "<string>dot.png</string>")));
  ParticleSystem* p = w.add("rain.plist");
  w.seconds(5);
  EXPECT_TRUE(p->is_active());
  // The lower bound leaves room for three that have died and are not yet replaced.
  EXPECT_GE(p->particle_count(), 27);
  EXPECT_LE(p->particle_count(), 30);
}

TEST(ParticleEmitter, ParticlesFlyAtTheirAngleAndStayWhereTheEmitterLeftThem) {
  ParticleWorld w;
  // One particle (emitted after 1.2 s: one per lifespan) straight up at 100 points a
  // second, no variance, size 10.
  w.write("up.plist",
          plist(integer("emitterType", 0) + integer("maxParticles", 1) + real("duration", -1) +
                real("particleLifespan", 1.2) + real("speed", 100) + real("angle", 90) +
                real("startParticleSize", 10) + real("finishParticleSize", 10) +
                integer("blendFuncSource", 770) + integer("blendFuncDestination", 1) +
                key("textureFileName", "<string>dot.png</string>")));
  ParticleSystem* p = w.add("up.plist", {100, 100});
  w.seconds(1.25);  // emitted at 73/60 s, three frames of flight
  ASSERT_EQ(p->particle_count(), 1);
  p->set_position(600, 600);  // the emitter moves on; its particle does not follow
  w.seconds(0.5);
  w.director->draw();
  ASSERT_EQ(w.device.last.size(), 6u);
  Vec2 centre{0, 0};
  // The two triangles share a diagonal, so two opposite corners count twice. Their midpoint is the
  // centre too, so the plain mean of the six is still the centre of the quad.
  for (const Vertex& v : w.device.last)
    centre = centre + v.position * (1.0f / 6);
  EXPECT_NEAR(centre.x, 100, 0.5);
  EXPECT_NEAR(centre.y, 100 + 100 * 33 / 60.0, 0.5);  // 33 frames of flight
  EXPECT_NEAR(w.device.last[1].position.x - w.device.last[0].position.x, 10, 0.01);
  // The pair 770 and 1 in the definition has to reach the device as Additive; the burst, which
  // names no pair, gives Alpha.
  EXPECT_EQ(w.device.blend, BlendMode::Additive);
}

TEST(ParticleEmitter, SameSeedSameEffect) {
  // Each run builds its own world, so the random numbers start over. The variances are needed, for
  // without them the particles would match whatever numbers were drawn.
  std::vector<Vertex> runs[2];
  for (auto& run : runs) {
    ParticleWorld w;
    w.write("spray.plist", plist(burst(real("angleVariance", 180) + real("speedVariance", 50))));
    w.add("spray.plist");
    w.seconds(0.4);
    w.director->draw();
    run = w.device.last;
  }
  // Two empty runs would be equal and prove nothing.
  ASSERT_FALSE(runs[0].empty());
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i)
    EXPECT_EQ(runs[0][i].position, runs[1][i].position);
}

TEST(ParticleEmitter, NothingAdvancesOutsideTheRunningScene) {
  ParticleWorld w;
  w.write("burst.plist", plist(burst()));
  // Never added to the scene, so the test itself owns it. Being declared after the world, it is
  // destroyed before the director it was created with.
  auto loose = ParticleSystem::create(*w.director, "burst.plist");
  ASSERT_NE(loose, nullptr);
  // Twice the burst's duration, so an emitter that was updated would have emitted by now.
  w.seconds(1);
  EXPECT_EQ(loose->emitted_count(), 0);
}

}  // namespace
}  // namespace engine::testing
