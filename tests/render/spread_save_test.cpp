// The photo view's picture is written over the frames after its capture instead of within
// that frame. Nothing else may change for it: the road and the tour, played once with the
// spread write and once with the picture written whole at once, leave the same trace record
// for record but for the frame of `saved`, the same shots and the same picture, byte for byte.
// Likewise the picture drawn upright against the same drawn bottom row first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/salon_config.h"
#include "app/start_hook.h"
#include "engine/frontends/frontends.h"
#include "engine/render/sdl_render_device.h"
#include "state/shared_state.h"
#include "state/state_json.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Played {
  std::vector<std::string> records;          // the trace, but for `saved`
  std::vector<std::string> saved;            // the `saved` records
  std::map<std::string, std::string> files;  // shots and the saved picture, by name
};

Played play(const std::string& script, bool at_once, const fs::path& dir,
            engine::StartHook hook = &pearlbox_main) {
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "shots");
  engine::LaunchOptions o;
  o.headless = true;
  o.script = script;
  o.trace = (dir / "trace.jsonl").string();
  o.shots = (dir / "shots").string();
  o.data_dir = (dir / "data").string();
  o.assets = SALON_TEST_ASSETS_DIR;
  o.seed = 7;
  o.quiet = true;
  o.pictures_at_once = at_once;
  reset_shared_state();
  EXPECT_EQ(engine::run_headless(salon_config(), o, hook, &shared_state_json), 0) << script;
  Played run;
  std::istringstream trace(read_all(dir / "trace.jsonl"));
  for (std::string line; std::getline(trace, line);)
    (line.find("\"kind\":\"saved\"") != std::string::npos ? run.saved : run.records)
        .push_back(line);
  for (const auto& e : fs::directory_iterator(dir / "shots"))
    run.files[e.path().filename().string()] = read_all(e.path());
  run.files["Image_Save.png"] = read_all(dir / "data" / "Image_Save.png");
  return run;
}

TEST(SpreadSave, RoadAndTourAreUnchangedButForTheFrameOfSaved) {
  const fs::path dir = fs::temp_directory_path() / ("spread_save_" + std::to_string(::getpid()));
  for (const std::string& script :
       {std::string(SALON_SCRIPTS_DIR) + "/road.script", std::string(SALON_TOUR_SCRIPT)}) {
    SCOPED_TRACE(script);
    const Played spread = play(script, false, dir / "spread");
    const Played at_once = play(script, true, dir / "at_once");
    ASSERT_EQ(spread.records.size(), at_once.records.size());
    for (size_t i = 0; i < spread.records.size(); ++i)
      ASSERT_EQ(spread.records[i], at_once.records[i]) << "record " << i;
    ASSERT_EQ(spread.saved.size(), 1u);
    ASSERT_EQ(at_once.saved.size(), 1u);
    EXPECT_NE(spread.saved[0], at_once.saved[0]) << "written later than it is taken";
    ASSERT_EQ(spread.files.size(), at_once.files.size());
    for (const auto& [name, bytes] : at_once.files) {
      EXPECT_FALSE(bytes.empty()) << name;
      EXPECT_TRUE(spread.files.at(name) == bytes) << name << " differs";
    }
  }
  fs::remove_all(dir);
}

// The game with its off-screen pictures drawn bottom row first, each draw as it comes.
void pearlbox_main_bottom_first(engine::Director& director) {
  if (auto* sdl = dynamic_cast<engine::SdlRenderDevice*>(&director.device()))
    sdl->set_targets_bottom_first(true);
  pearlbox_main(director);
}

// The photo view's picture is drawn upright and its rows read back in reverse order; played
// with it drawn bottom first instead, the road and the tour (whose capture has the stars of a
// new background flying, drawn bottom first either way) leave everything as it was.
TEST(UprightCapture, RoadAndTourAreUnchangedByteForByte) {
  const fs::path dir = fs::temp_directory_path() / ("upright_" + std::to_string(::getpid()));
  for (const std::string& script :
       {std::string(SALON_SCRIPTS_DIR) + "/road.script", std::string(SALON_TOUR_SCRIPT)}) {
    SCOPED_TRACE(script);
    const Played upright = play(script, false, dir / "upright");
    const Played bottom_first =
        play(script, false, dir / "bottom_first", &pearlbox_main_bottom_first);
    EXPECT_EQ(upright.records, bottom_first.records);
    EXPECT_EQ(upright.saved, bottom_first.saved);
    ASSERT_EQ(upright.files.size(), bottom_first.files.size());
    for (const auto& [name, bytes] : bottom_first.files) {
      EXPECT_FALSE(bytes.empty()) << name;
      EXPECT_TRUE(upright.files.at(name) == bytes) << name << " differs";
    }
  }
  fs::remove_all(dir);
}

}  // namespace
