/*
 * Maps a screen id to the factory for its scene by using the id's numeric value as an index into a
 * constant table. Compile-time checks tie the table's order and length to the enum, so a lookup
 * needs no search.
 */
#include "screens/routes.h"

#include <array>

#include "screens/front/HelloWorld.h"
#include "screens/front/Loading_Screen.h"
#include "screens/hub/level_screen.h"
#include "screens/result/photo_view_playarea.h"
#include "screens/spa/Hair_Spa_Screen_Playarea.h"
#include "screens/spa/Nail_Spa_Playarea.h"
#include "screens/spa/spa_screen_playarea.h"
#include "screens/styling/Dressup_playarea.h"
#include "screens/styling/Makeup_screen_playarea.h"

namespace salon {
namespace {

struct Route {
  ScreenId id;
  const char* class_name;
  std::unique_ptr<engine::Scene> (*make)(engine::Director&);
};

// S must offer kClassName and a static scene(), which screens inherit from Screen<S>.
template <class S>
constexpr Route route(ScreenId id) {
  return {id, S::kClassName, &S::scene};
}

// One row a screen, in the order of ScreenId.
constexpr std::array kRoutes{
    route<Loading_Screen>(ScreenId::loading),
    route<HelloWorld>(ScreenId::main_menu),
    route<level_screen>(ScreenId::hub),
    route<spa_screen_playarea>(ScreenId::face_spa),
    route<Hair_Spa_Screen_Playarea>(ScreenId::hair_spa),
    route<Nail_Spa_Playarea>(ScreenId::nail_spa),
    route<Makeup_screen_playarea>(ScreenId::makeup),
    route<Dressup_playarea>(ScreenId::dress_up),
    route<photo_view_playarea>(ScreenId::photo_view),
};

// With hub (2) placed in row 1, the comparison 2 != 1 stops the build.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < kRoutes.size(); ++i) {
    if (static_cast<std::size_t>(kRoutes[i].id) != i) return false;
  }
  return true;
}
static_assert(rows_in_order(), "one route a screen id, in the order of ScreenId");
// The order check alone would pass a table lacking its last row: eight rows in order, but count is
// 9.
static_assert(kRoutes.size() == static_cast<std::size_t>(ScreenId::count),
              "every screen id has its route");

// The id must name a screen; count would index one past the end.
const Route& route_of(ScreenId id) {
  return kRoutes[static_cast<std::size_t>(id)];
}

}  // namespace

std::unique_ptr<engine::Scene> make_scene(engine::Director& director, ScreenId id) {
  return route_of(id).make(director);
}

const char* screen_class_name(ScreenId id) {
  return route_of(id).class_name;
}

void go_to(engine::Director& director, ScreenId id) {
  director.replace_scene(make_scene(director, id));
}

}  // namespace salon
