// What the game keeps in its trees (closed pickers, parked sprites, finished effects) must
// stay cheap: whether a node runs is a flag kept on attach, detach and scene changes; touch
// order is worked out from the listening nodes alone; pictures and particle definitions are
// kept only as long as they are of use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/particles/particle_system.h"
#include "tests/engine/test_world.h"

namespace engine {
namespace {

using testing::World;

TEST(RunningFlag, FollowsAttachDetachAndSceneChanges) {
  World w;
  Layer* layer = w.run_layer();
  auto branch = Node::create(*w.director);
  Node* leaf = branch->add_child(Node::create(*w.director));
  EXPECT_FALSE(leaf->is_running()) << "not in any scene yet";
  Node* kept = layer->add_child(std::move(branch));
  EXPECT_TRUE(kept->is_running());
  EXPECT_TRUE(leaf->is_running()) << "the whole subtree runs once attached";

  Node* late = leaf->add_child(Node::create(*w.director));
  EXPECT_TRUE(late->is_running());
  kept->remove_from_parent();
  EXPECT_FALSE(leaf->is_running());
  EXPECT_FALSE(late->is_running());

  Node* stays = layer->add_child(Node::create(*w.director));
  auto next = Scene::create(*w.director);
  Node* next_child = next->add_child(Node::create(*w.director));
  w.director->replace_scene(std::move(next));
  EXPECT_FALSE(stays->is_running()) << "the old scene stops as soon as it is replaced";
  EXPECT_FALSE(layer->add_child(Node::create(*w.director))->is_running());
  EXPECT_FALSE(next_child->is_running()) << "the new one starts at the end of the step";
  w.frames(1);
  EXPECT_TRUE(next_child->is_running());
}

// A listener that records the order it was asked in, and never claims the touch.
struct Asked {
  std::vector<int> order;
  void listen(Node& n, int id) {
    n.set_touch_listener({[this, id](const Touch&) {
                            order.push_back(id);
                            return false;
                          },
                          {},
                          {},
                          {}});
  }
};

TEST(TouchOrder, IsTheReverseOfDrawingOrderThroughEveryLevel) {
  World w;
  Layer* layer = w.run_layer();
  Asked asked;
  std::map<Node*, int> ids;
  int next_id = 0;
  auto add = [&](Node* parent, int z) {
    Node* n = parent->add_child(Node::create(*w.director), z);
    asked.listen(*n, next_id);
    ids[n] = next_id++;
    return n;
  };
  // Negative, zero, positive and equal z, parents with listeners of their own, and a z
  // changed after adding.
  Node* a = add(layer, 5);
  Node* b = add(layer, -2);
  Node* c = add(layer, 5);
  add(a, -1);
  Node* a2 = add(a, 0);
  add(a2, 3);
  add(b, 1);
  add(c, -4);
  Node* c2 = add(c, 2);
  add(c, 2);
  c2->set_z_order(9);
  asked.listen(*layer, next_id);
  ids[layer] = next_id++;

  auto expected = [&] {
    std::vector<int> order;
    layer->walk_in_draw_order([&](Node& n) {
      if (ids.count(&n)) order.push_back(ids[&n]);
    });
    return std::vector<int>(order.rbegin(), order.rend());
  };
  w.tap(10, 10);
  EXPECT_EQ(asked.order, expected());

  // The order follows later changes of the tree.
  asked.order.clear();
  b->set_z_order(50);
  add(b, -3);
  a->remove_from_parent();
  w.tap(10, 10);
  EXPECT_EQ(asked.order, expected());
  EXPECT_EQ(asked.order.size(), ids.size() - 4) << "a's three and a itself are gone";
}

TEST(TouchOrder, AHandlerThatChangesTheTreeDoesNotDisturbTheTouchUnderWay) {
  World w;
  Layer* layer = w.run_layer();
  std::vector<std::string> heard;
  Node* top = layer->add_child(Node::create(*w.director), 2);
  Node* bottom = layer->add_child(Node::create(*w.director), 1);
  bottom->set_touch_listener({[&](const Touch&) {
                                heard.push_back("bottom");
                                return true;
                              },
                              {},
                              {},
                              {}});
  top->set_touch_listener({[&, layer](const Touch&) {
                             heard.push_back("top");
                             // A new listener above everything: it hears the next touch.
                             Node* newer = layer->add_child(Node::create(*w.director), 9);
                             newer->set_touch_listener({[&](const Touch&) {
                                                          heard.push_back("newer");
                                                          return true;
                                                        },
                                                        {},
                                                        {},
                                                        {}});
                             top->clear_touch_listener();
                             return false;
                           },
                           {},
                           {},
                           {}});
  w.tap(1, 1);
  w.tap(1, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"top", "bottom", "newer"}));
}

TEST(TextureKeeping, ArtOfTheSceneJustLeftStaysAndOlderArtGoes) {
  World w;
  TextureCache& cache = w.director->textures();
  auto scene_with = [&](const std::string& file) {
    auto scene = Scene::create(*w.director);
    scene->add_child(Sprite::create(*w.director, file));
    w.director->replace_scene(std::move(scene));
    w.frames(1);
  };
  scene_with("11x11.png");  // the menu
  scene_with("22x22.png");  // the hub
  EXPECT_TRUE(cache.holds("11x11.png")) << "the menu's art survives one scene";
  scene_with("11x11.png");  // back to the menu: not decoded again
  EXPECT_EQ(cache.decode_count(), 2);
  scene_with("33x33.png");
  scene_with("44x44.png");
  EXPECT_FALSE(cache.holds("11x11.png"));
  EXPECT_FALSE(cache.holds("22x22.png"));
  EXPECT_TRUE(cache.holds("33x33.png"));
  EXPECT_TRUE(cache.holds("44x44.png"));

  // A picture that something still shows is never let go of, however old.
  auto keeper = Sprite::create(*w.director, "55x55.png");
  for (int i = 0; i < 3; ++i)
    scene_with("44x44.png");
  EXPECT_TRUE(cache.holds("55x55.png"));
  int decodes = cache.decode_count();
  auto again = Sprite::create(*w.director, "55x55.png");
  EXPECT_EQ(cache.decode_count(), decodes);
}

// The decoded pictures stay within their budget: room is made from what nothing shows, the
// longest unused first; what still does not fit is refused with one warning, and shown once
// there is room.
TEST(TextureKeeping, PicturesStayWithinTheirBudget) {
  World w;
  Layer* layer = w.run_layer();
  TextureCache& cache = w.director->textures();
  const std::string dir = ::testing::TempDir() + "budget_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // Only the header is read before decoding: it is all these files hold.
  auto art = [&](const std::string& name, int width, int height) {
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int v : {width, height})
      for (int shift : {24, 16, 8, 0})
        head += static_cast<char>((v >> shift) & 0xFF);
    std::ofstream(dir + "/" + name, std::ios::binary) << head;
    return dir + "/" + name;
  };
  const std::string a = art("1000x1000.png", 1000, 1000), b = art("1000x999.png", 1000, 999),
                    c = art("999x1000.png", 999, 1000), d = art("10x10.png", 10, 10);
  cache.set_budget(10'000'000);  // two of the big ones, 4 MB each, not three

  Sprite* shown_a = layer->add_child(Sprite::create(*w.director, a));
  auto shown_b = Sprite::create(*w.director, b);
  EXPECT_EQ(cache.held_bytes(), 4'000'000u + 3'996'000u);
  auto refused = Sprite::create(*w.director, c);
  EXPECT_FALSE(cache.holds(c)) << "both others are on show";
  auto again = Sprite::create(*w.director, c);
  EXPECT_FALSE(cache.holds(c));
  int warnings = 0;
  for (const std::string& line : w.events.lines)
    warnings += line.find("warning: image \"" + c + "\" is not shown") == 0;
  EXPECT_EQ(warnings, 1) << "one warning, however often it is asked for";
  EXPECT_TRUE(Sprite::create(*w.director, d) != nullptr);
  EXPECT_TRUE(cache.holds(d)) << "a small one still fits";

  shown_b.reset();  // b is no longer shown: its room goes to c
  auto now_shown = Sprite::create(*w.director, c);
  EXPECT_TRUE(cache.holds(c));
  EXPECT_FALSE(cache.holds(b));
  EXPECT_TRUE(cache.holds(a)) << "on show, never let go of";
  EXPECT_EQ(shown_a->content_size(), (Size{1000, 1000}));
  EXPECT_LE(cache.peak_bytes(), 10'000'000u);
  std::filesystem::remove_all(dir);
}

TEST(TextureKeeping, NoPictureIsLargerThanAnyLayoutNeeds) {
  struct Case {
    int w, h;
    size_t file_bytes;
    bool decoded;
  };
  const Case cases[] = {
      {820, 1480, 200'000, true}, {2048, 2048, 600, true},      {2049, 8, 100'000, false},
      {8, 2049, 100'000, false},  {4096, 1024, 1 << 20, false}, {16384, 1, 100'000, false},
      {2048, 2048, 400, false},  // more than its bytes could hold
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(png_size_plausible(c.w, c.h, c.file_bytes, &why), c.decoded)
        << c.w << " x " << c.h << ": " << why;
  }
}

TEST(TextureKeeping, AFrameAnimationHoldsOnlyTheFrameItShows) {
  World w;
  Layer* layer = w.run_layer();
  Sprite* s = layer->add_child(Sprite::create(*w.director, "10x10.png"));
  std::vector<std::string> frames = {"10x10.png", "11x10.png", "12x10.png", "13x10.png"};
  s->run_action(animate(frames, 0.1));
  Sprite* other = layer->add_child(Sprite::create(*w.director, "12x10.png"));
  w.seconds(0.15);  // the second frame
  EXPECT_EQ(s->file(), "11x10.png");
  EXPECT_FALSE(w.director->textures().holds("10x10.png"));
  w.seconds(0.3);  // the last frame
  EXPECT_EQ(s->file(), "13x10.png");
  EXPECT_FALSE(w.director->textures().holds("11x10.png"));
  EXPECT_TRUE(w.director->textures().holds("12x10.png")) << "another sprite shows it";
  EXPECT_TRUE(w.director->textures().holds("13x10.png"));
  EXPECT_EQ(other->content_size(), (Size{12, 10}));
}

class ParticleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kept_nodes_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
  }
  std::filesystem::path dir;
};

constexpr const char* kShortBurst =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
    "<key>emitterType</key><integer>0</integer><key>speed</key><real>10</real>"
    "<key>maxParticles</key><integer>20</integer><key>duration</key><real>0.1</real>"
    "<key>particleLifespan</key><real>0.2</real><key>startParticleSize</key><real>4</real>"
    "<key>textureFileName</key><string>4x4.png</string></dict></plist>";

TEST_F(ParticleFiles, EachDefinitionIsReadOnceAndAFailureWarnsOnce) {
  World w;
  // The test world has no assets folder: names are paths.
  std::string burst = (dir / "burst.plist").string();
  write("burst.plist", kShortBurst);
  auto first = ParticleSystem::create(*w.director, burst);
  ASSERT_NE(first, nullptr) << (w.events.lines.empty() ? "" : w.events.lines.back());
  std::filesystem::remove(dir / "burst.plist");
  auto second = ParticleSystem::create(*w.director, burst);
  ASSERT_NE(second, nullptr) << "read once: the file is not needed again";
  EXPECT_EQ(&first->definition(), &second->definition());
  EXPECT_EQ(second->definition().max_particles, 20);

  std::string absent = (dir / "absent.plist").string();
  EXPECT_EQ(ParticleSystem::create(*w.director, absent), nullptr);
  EXPECT_EQ(ParticleSystem::create(*w.director, absent), nullptr);
  int warnings = 0;
  for (const auto& l : w.events.lines)
    warnings += l.find("missing particle definition \"" + absent + "\"") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "one warning per broken file, not one per emitter asked for";
}

TEST_F(ParticleFiles, AFinishedEffectStaysInTheTreeAndIsNoLongerUpdatedOrDrawn) {
  World w;
  Layer* layer = w.run_layer();
  write("burst.plist", kShortBurst);
  auto made = ParticleSystem::create(*w.director, (dir / "burst.plist").string());
  ASSERT_NE(made, nullptr);
  ParticleSystem* fx = layer->add_child(std::move(made));
  w.frames(3);
  EXPECT_GT(fx->particle_count(), 0);
  w.seconds(1);
  EXPECT_TRUE(fx->is_finished());
  EXPECT_EQ(fx->parent(), layer) << "kept, as the game keeps its finished stars";
  // Started again, it emits as before.
  fx->reset_system();
  w.frames(3);
  EXPECT_GT(fx->particle_count(), 0);
}

// Records the particles' corners an emitter hands the device.
class Corners : public NullRenderDevice {
 public:
  void draw_triangles(const Texture*, const Vertex* v, int n, BlendMode) override {
    for (int i = 0; i < n; ++i)
      points.push_back(v[i].position);
  }
  std::vector<Vec2> points;
};

TEST(FinishedEffects, ARestartedEffectTakesItsRandomSequenceUpWhereItStopped) {
  // An effect gives back its random state once finished. Started again, it must go on with the
  // numbers an effect that kept its state would draw: two emitters of one seed, one stopped
  // (its world no longer stepped) after its last emission and before its end, the other run
  // to its end; both started again, they throw the same particles.
  ParticleDefinition def;
  def.max_particles = 20;
  def.duration = 0.1f;
  def.life = 0.5f;
  def.life_var = 0.2f;
  def.speed = 50;
  def.speed_var = 20;
  def.angle_var = 180;
  def.start_size = 4;
  def.start_size_var = 2;
  def.texture_file = "4x4.png";
  World kept_world, released_world;
  auto run = [&](World& w) {
    ParticleSystem* fx =
        w.run_layer()->add_child(std::make_unique<ParticleSystem>(*w.director, def, 99u));
    return fx;
  };
  ParticleSystem* kept = run(kept_world);
  ParticleSystem* released = run(released_world);
  kept_world.seconds(0.2);
  released_world.seconds(2);
  ASSERT_FALSE(kept->is_finished());
  ASSERT_TRUE(released->is_finished());
  kept->reset_system();
  released->reset_system();
  kept_world.seconds(0.1);
  released_world.seconds(0.1);
  Corners a, b;
  kept->draw(a, Affine{});
  released->draw(b, Affine{});
  ASSERT_FALSE(a.points.empty());
  EXPECT_EQ(a.points, b.points);
}

}  // namespace
}  // namespace engine
