// The photo view's picture is written over the frames after its capture instead of within
// that frame. Nothing else may change for it: the road and the tour, played once with the
// spread write and once with the picture written whole at once, leave the same trace record
// for record but for the frame of `saved`, the same shots and the same picture, byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/salon_config.h"
#include "app/start_hook.h"
#include "engine/frontends/frontends.h"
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

Played play(const std::string& script, bool at_once, const fs::path& dir) {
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
  EXPECT_EQ(engine::run_headless(salon_config(), o, &pearlbox_main, &shared_state_json), 0)
      << script;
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

}  // namespace
