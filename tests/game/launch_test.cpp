// Start hook, launch order, first-launch marker, lifecycle and the shared state's launch values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/SalonApplication.h"
#include "app/start_hook.h"
#include "game_world.h"
#include "screens/front/Loading_Screen.h"
#include "state/state_json.h"

namespace salon::testing {
namespace {

// Starts the game inside a GameWorld and checks what the launch leaves behind, then checks the
// globals that the screens share. The launch tests keep one order: build a world, call
// pearlbox_main so the director holds an application, then call application_did_finish_launching.
// Results are read from the director, from the world's event log, and from globals such as temp
// and set_language. The shared-state tests change globals, call reset_shared_state, and compare
// the variables or their JSON with values written out by hand.
TEST(StartHook, WritesThePlatformLineAndInstallsTheApplication) {
  GameWorld w;
  pearlbox_main(*w.director);
  ASSERT_NE(w.director->application(), nullptr);
  EXPECT_NE(dynamic_cast<SalonApplication*>(w.director->application()), nullptr);
  // This has to stop the test when the log is empty, because front() on an empty vector is
  // undefined.
  ASSERT_FALSE(w.events.lines.empty());
  EXPECT_NE(w.events.lines.front().find("main"), std::string::npos);
  EXPECT_NE(w.events.lines.front().find("pearlbox_main"), std::string::npos);
  // The hook only creates the application; the platform launches it afterwards.
  EXPECT_EQ(w.director->running_scene(), nullptr);
}

TEST(Launch, RunsItsStepsInOrderAndStartsTheSplash) {
  GameWorld w;
  pearlbox_main(*w.director);
  // Drops the line the hook wrote, so the exact list compared below holds only what the launch
  // itself logs.
  w.events.clear();
  // The test makes this call itself, ahead of the launch, and the attributes read back further
  // down are the ones it set.
  w.director->application()->init_gl_context_attrs();
  ASSERT_TRUE(w.director->application()->application_did_finish_launching());

  ASSERT_NE(w.director->gl_view(), nullptr);
  EXPECT_EQ(w.director->gl_view()->name(), "pearlbox_salon");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(w.director->win_size(), (engine::Size{768, 1024}));
  EXPECT_FALSE(w.director->display_stats());
  // 1.0 / 60 has no exact binary form, so the interval is compared within a tolerance that absorbs
  // rounding.
  EXPECT_NEAR(w.director->animation_interval(), 1.0 / 60, 1e-6);
  engine::GLContextAttrs a = w.director->gl_context_attrs();
  EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
            (std::vector<int>{8, 8, 8, 8, 24, 8}));

  // The whole log is compared, so an extra, missing or reordered line fails. The marker has to be
  // stored before the flush, and the splash scene comes last, after music and volumes are set.
  EXPECT_EQ(w.events.lines,
            (std::vector<std::string>{"music Velvetcastle.mp3 loop", "volume music 0.50",
                                      "volume effects 1.00", "store temp 1", "flush",
                                      "scene Loading_Screen"}));
  EXPECT_EQ(set_language, &w.store);
  EXPECT_EQ(temp, &w.store);
  EXPECT_EQ(w.scene_name(), "Loading_Screen");
  EXPECT_NE(w.screen<Loading_Screen>(), nullptr);
}

// Two worlds share one store file, and the second must find what the first wrote. The TempDir is
// declared first, so it is destroyed last and outlives both.
TEST(Launch, MarksOnlyTheFirstLaunchInTheStoreFile) {
  TempDir dir;
  const std::string path = dir.file("store.dat");
  {
    // The inner block destroys this world before the second one opens the same path.
    GameWorld first(path);
    pearlbox_main(*first.director);
    first.director->application()->application_did_finish_launching();
    EXPECT_EQ(first.events.count("store temp 1"), 1);
    EXPECT_EQ(first.events.count("flush"), 1);
  }
  GameWorld second(path);
  pearlbox_main(*second.director);
  second.director->application()->application_did_finish_launching();
  // The second log has no store line, so this 1 can only come from the file the first world left.
  EXPECT_EQ(second.store.get_integer("temp"), 1);
  EXPECT_FALSE(second.events.has("store temp 1"));
  EXPECT_FALSE(second.events.has("flush"));
  // Only the first launch hands the store to the marker's handle.
  EXPECT_EQ(temp, nullptr);
  // Unlike temp, set_language is given the store on a later launch as well.
  EXPECT_EQ(set_language, &second.store);
}

TEST(Launch, ReusesAViewThePlatformAlreadyMade) {
  GameWorld w;
  // 576 by 768 has the same 3:4 shape as the 768 by 1024 design space but another size, so a
  // window size leaking through would show in the checks below.
  w.director->set_gl_view(std::make_unique<engine::GLView>("window", engine::Size{576, 768}));
  // The director owns the view after the move, so the test keeps a plain pointer for comparing
  // identity. The name check below also rules out a new view that happens to get the same address.
  engine::GLView* before = w.director->gl_view();
  pearlbox_main(*w.director);
  w.director->application()->application_did_finish_launching();
  EXPECT_EQ(w.director->gl_view(), before);
  EXPECT_EQ(w.director->gl_view()->name(), "window");
  // Whatever the window, screens lay themselves out in the design space.
  EXPECT_EQ(w.director->win_size(), (engine::Size{768, 1024}));
  EXPECT_EQ(w.screen<Loading_Screen>()->win_size, (engine::Size{768, 1024}));
}

// The splash has given way to HelloWorld after 1.0 + 2.6 = 3.6 seconds of game time. Had the 5
// seconds in the background counted, the total before the foreground call would be 6.0 and the
// splash would already be gone.
TEST(Lifecycle, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
  GameWorld w;
  pearlbox_main(*w.director);
  engine::Application* app = w.director->application();
  app->application_did_finish_launching();
  w.seconds(1.0);
  engine::Scene* splash = w.scene();
  double t = w.director->time();
  // Clears the launch's own music and volume lines, so the log stays empty only if going to the
  // background writes nothing.
  w.events.clear();

  app->application_did_enter_background();
  EXPECT_FALSE(w.director->is_animating());
  w.seconds(5.0);  // no time passes for the game in the background
  EXPECT_EQ(w.director->time(), t);
  EXPECT_EQ(w.scene(), splash);
  EXPECT_TRUE(w.events.lines.empty()) << "the music is not touched";

  app->application_will_enter_foreground();
  EXPECT_TRUE(w.director->is_animating());
  // The same pointer as before shows that the scene is resumed and not built again.
  EXPECT_EQ(w.scene(), splash);
  w.seconds(2.6);
  EXPECT_EQ(w.scene_name(), "HelloWorld");
}

TEST(SharedState, ResetRestoresEveryLaunchValue) {
  pass_lips_count = 3;
  change_braclate = 1;
  braclate_count = 7;
  makeup_set = 2;
  dress_set = 2;
  is_music_on = false;
  FullScreen_ad = 17;
  LanguageID = 9;
  // The address only serves as a value that is not null. Nothing may read through these pointers,
  // and the reset clears both before dummy goes out of scope.
  int dummy = 0;
  set_language = reinterpret_cast<engine::Store*>(&dummy);
  Setting_Playarea1 = reinterpret_cast<class Setting_Playarea*>(&dummy);
  reset_shared_state();
  EXPECT_EQ(pass_lips_count, 10);
  EXPECT_EQ(pass_braclate_count, 10);
  EXPECT_EQ(change_braclate, 0);
  EXPECT_EQ(braclate_count, 0);
  EXPECT_EQ(makeup_set, 1);
  EXPECT_EQ(dress_set, 1);
  EXPECT_TRUE(is_music_on);
  EXPECT_EQ(FullScreen_ad, 0);
  EXPECT_EQ(LanguageID, 0);
  EXPECT_EQ(set_language, nullptr);
  EXPECT_EQ(Setting_Playarea1, nullptr);
}

TEST(SharedState, JsonNamesEveryGlobalWithItsValue) {
  // Globals outlive a single test, so the launch values have to be put back before they are read.
  reset_shared_state();
  const nlohmann::json launch = nlohmann::json::parse(shared_state_json());
  const nlohmann::json want = {{"pass_blush_count", 10},
                               {"pass_neckles_count", 10},
                               {"pass_braclate_count", 10},
                               {"change_neckless", 0},
                               {"braclate_count", 0},
                               {"makeup_set", 1},
                               {"dress_set", 1},
                               {"is_music_on", true},
                               {"FullScreen_ad", 0},
                               {"LanguageID", 0},
                               {"set_language", nullptr},
                               {"temp", nullptr},
                               {"Setting_Playarea", nullptr},
                               {"Setting_Playareahair", nullptr},
                               {"Setting_Playareanail", nullptr},
                               {"Setting_Playarea1", nullptr}};
  for (const auto& [name, value] : want.items()) {
    // The check must stop the test on a missing name, because operator[] on a const json object
    // may not be used with an absent key.
    ASSERT_TRUE(launch.contains(name)) << name << " in " << launch.dump();
    EXPECT_EQ(launch[name], value) << name;
  }

  GameWorld w;
  lence_count = 4;
  is_music_on = false;
  // A pointer is written as null while unset and as true once set, so the JSON never shows an
  // address.
  set_language = &w.store;
  const nlohmann::json later = nlohmann::json::parse(shared_state_json());
  // The fallback differs from the expected value, so a missing key fails here instead of passing
  // unnoticed. The next two lines choose theirs the same way.
  EXPECT_EQ(later.value("lence_count", -1), 4);
  EXPECT_EQ(later.value("is_music_on", true), false);
  EXPECT_EQ(later.value("set_language", false), true);
  // The 4 put into lence_count must not turn up under its neighbour's name.
  EXPECT_NE(later.value("change_lence", -1), 4);
}

// Every global at launch, as the game's state table gives it, written out here apart from the
// one table the game makes its globals from.
const nlohmann::json& launch_values() {
  // Built once, on the first call, and then handed out by reference. It is compared as a whole
  // object, so a key missing on either side fails, and a new global needs a row here too.
  static const nlohmann::json values = {{"pass_blush_count", 10},
                                        {"pass_lash_count", 10},
                                        {"pass_shadow_count", 10},
                                        {"pass_lence_count", 10},
                                        {"pass_lips_count", 10},
                                        {"pass_dress_count", 10},
                                        {"pass_hair_count", 10},
                                        {"pass_earing_count", 10},
                                        {"pass_neckles_count", 10},
                                        {"pass_shoes_count", 10},
                                        {"pass_braclate_count", 10},
                                        {"blush_count", 0},
                                        {"change_blush", 0},
                                        {"lash_count", 0},
                                        {"change_lash", 0},
                                        {"shadow_count", 0},
                                        {"change_shadow", 0},
                                        {"lence_count", 0},
                                        {"change_lence", 0},
                                        {"lips_count", 0},
                                        {"change_lips", 0},
                                        {"dress_count", 0},
                                        {"change_dress", 0},
                                        {"hair_count", 0},
                                        {"change_hair", 0},
                                        {"earing_count", 0},
                                        {"change_earing", 0},
                                        {"neckless_count", 0},
                                        {"change_neckless", 0},
                                        {"shoes_count", 0},
                                        {"change_shoes", 0},
                                        {"braclate_count", 0},
                                        {"change_braclate", 0},
                                        {"makeup_set", 1},
                                        {"dress_set", 1},
                                        {"is_music_on", true},
                                        {"FullScreen_ad", 0},
                                        {"LanguageID", 0},
                                        {"set_language", nullptr},
                                        {"temp", nullptr},
                                        {"Setting_Playarea", nullptr},
                                        {"Setting_Playareahair", nullptr},
                                        {"Setting_Playareanail", nullptr},
                                        {"Setting_Playarea1", nullptr}};
  return values;
}

// A value other than any launch value, for each type of global.
void scramble(int& v) {
  // The int globals launch at 0, 1 or 10, so 77 cannot be mistaken for one of them.
  v = 77;
}
void scramble(bool& v) {
  // This works only straight after a reset, since flipping twice would bring the launch value
  // back.
  v = !v;
}
template <class T>
void scramble(T*& p) {
  // Static, so the address is still valid after the function returns. The pointer is only ever
  // tested against null.
  static int somewhere = 0;
  p = reinterpret_cast<T*>(&somewhere);
}

// Three steps depend on each other: the reset gives the launch values, scrambling moves every
// global away from them, and the second reset has to bring them all back.
TEST(SharedState, EveryGlobalStartsAtItsLaunchValueAndTheResetRestoresThemAll) {
  reset_shared_state();
  EXPECT_EQ(nlohmann::json::parse(shared_state_json()), launch_values());

// The table calls this macro once for each global, and overload resolution picks the right
// scramble from the variable's type. A global added to the table is covered without a change here.
#define SALON_SCRAMBLE_GLOBAL(type, name, first) scramble(name);
  SALON_SHARED_GLOBALS(SALON_SCRAMBLE_GLOBAL)
#undef SALON_SCRAMBLE_GLOBAL
  const nlohmann::json scrambled = nlohmann::json::parse(shared_state_json());
  for (const auto& [name, value] : launch_values().items())
    EXPECT_NE(scrambled[name], value) << name << " did not change: the JSON does not follow it";

  // A global that the reset left out would still read 77, false or true in the comparison that
  // follows.
  reset_shared_state();
  EXPECT_EQ(nlohmann::json::parse(shared_state_json()), launch_values());
}

}  // namespace
}  // namespace salon::testing
