// A walk through every screen the game has, checking that the art set and the names the
// screens load agree: no screen may log a missing image or particle definition.
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// Plays one long scripted tour through the program and then judges it from the trace alone. The
// script opens the language picker, switches the sound off and on, and enters and leaves six
// activities from the hub. Log records containing "warning" are gathered first; the scene records
// then prove that the tour got where it meant to, since an empty list of warnings says nothing
// about a screen that never opened.
class AssetWalkTest : public SalonTest {};

TEST_F(AssetWalkTest, EveryScreenFindsAllItsArt) {
  const char* script = R"(
wait 4                    # splash, then the main menu
tap 100 200               # language picker
wait 2.5
tap 670 830               # its close button
wait 0.5
tap 700 200               # main-menu settings panel: open
wait 1.5
tap 460 200               # sound off (the sound button after the spread)
wait 1.2
tap 460 200               # and on again
wait 1.2
tap 700 200               # close
wait 1.5
tap 650.74 495.04         # play: the hub
wait 0.5
tap 383 806.52            # face spa tile: a ring burst, then the activity
wait 1.2
back
wait 0.2
tap 151.38 801.52         # hair spa
wait 1.2
back
wait 0.2
tap 151.38 513            # nail spa
wait 1.2
back
wait 0.2
tap 615.62 803.52         # makeup
wait 1.2
back
wait 0.2
tap 383 513               # dress-up
wait 1.2
back
wait 0.2
tap 617.62 513            # photo view
wait 1.2
back
wait 0.2
back                      # the hub's back key: the main menu again
wait 0.5
)";
  RunResult r = play(script);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  std::vector<std::string> warnings;
  for (const Json& rec : r.trace.records()) {
    // Indexing a const record needs the key to exist. Trace::read guarantees that for kind but not
    // for text, hence the default there.
    if (rec["kind"] == "log" && rec.value("text", "").find("warning") != std::string::npos)
      warnings.push_back(rec.value("text", ""));
  }
  // The lambda runs only when the check fails, so the list is joined just for the message.
  EXPECT_TRUE(warnings.empty()) << [&] {
    std::string all;
    for (const auto& w : warnings)
      all += w + "\n";
    return all;
  }();

  // The walk really reached every screen.
  for (const char* screen : {"Loading_Screen", "HelloWorld", "level_screen", "spa_screen_playarea",
                             "Hair_Spa_Screen_Playarea", "Nail_Spa_Playarea",
                             "Makeup_screen_playarea", "Dressup_playarea", "photo_view_playarea"}) {
    EXPECT_NE(r.trace.first(std::string(R"({"kind":"scene","screen":")") + screen + "\"}"), nullptr)
        << screen;
  }
  EXPECT_NE(r.trace.first(R"({"kind":"volume","target":"music","value":0})"), nullptr);
}

}  // namespace
}  // namespace e2e
