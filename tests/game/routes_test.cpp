// The route table: every screen id opens its own screen, as the scene-change trace names it.
#include <gtest/gtest.h>

#include "game_world.h"
#include "screens/routes.h"

namespace salon::testing {
namespace {

// Each row starts a fresh world on the hub, goes to the row's screen and checks the class name,
// the scene name, the scene's single child and the trace. One string serves as both class name and
// scene name, so the two must stay equal for a screen.
TEST(Routes, EveryScreenIdOpensItsOwnScreen) {
  const std::pair<ScreenId, const char*> cases[] = {
      {ScreenId::loading, "Loading_Screen"},
      {ScreenId::main_menu, "HelloWorld"},
      {ScreenId::hub, "level_screen"},
      {ScreenId::face_spa, "spa_screen_playarea"},
      {ScreenId::hair_spa, "Hair_Spa_Screen_Playarea"},
      {ScreenId::nail_spa, "Nail_Spa_Playarea"},
      {ScreenId::makeup, "Makeup_screen_playarea"},
      {ScreenId::dress_up, "Dressup_playarea"},
      {ScreenId::photo_view, "photo_view_playarea"},
  };
  for (const auto& [id, name] : cases) {
    SCOPED_TRACE(name);
    GameWorld w;
    w.make_view();
    w.director->run_with_scene(make_scene(*w.director, ScreenId::hub));
    w.frames(1);
    // The hub's own start can leave its scene line in the trace. Without this the hub row could
    // pass on that line.
    w.events.clear();
    go_to(*w.director, id);
    w.frames(1);
    EXPECT_STREQ(screen_class_name(id), name);
    EXPECT_EQ(w.scene_name(), name);
    ASSERT_EQ(w.scene()->children().size(), 1u) << "the scene holds the screen's layer";
    EXPECT_TRUE(w.events.has(std::string("scene ") + name));
  }
}

}  // namespace
}  // namespace salon::testing
