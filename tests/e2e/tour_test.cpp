// The screenshot tour (docs/tour.script): each shot shows the screen it is named for, the
// pages link only pictures the tour takes (and only files and headings that exist), and a
// desktop run with no display plays the tour (copied beside the program) instead of failing.
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// The root of the source tree, three folders above the scripts folder the build passes in. The
// README and docs/ are found from here, whatever folder the test is run from.
const fs::path kSource = fs::path(E2E_SCRIPTS_DIR) / ".." / ".." / "..";

// Each shot of the tour: the screen it shows and, where the picture is the outcome of the
// touches before it, a record that shows they did their work (empty: none needed). The hair
// and nail spas open their overlay (its tap sound) only once their last step is done, when
// their celebration starts; the face spa's ends with the steamer's "ohwow.mp3".
struct Stop {
  // Compared with the screen of the latest "scene" record before the shot, which may lie several
  // shots back.
  std::string screen;
  // A JSON pattern for matches(), looked for among the records after the previous shot. The same
  // sound played before that shot does not count.
  std::string since_last_shot;
};
// Keyed by the shot's file name and checked both ways: a shot without an entry fails the tour
// test, and so does an entry the tour never shoots. A shot added to or taken out of the tour
// script therefore needs the same change here.
const std::map<std::string, Stop> kStops = {
    {"splash.png", {"Loading_Screen", ""}},
    {"main-menu.png", {"HelloWorld", ""}},
    {"language-picker.png", {"HelloWorld", R"({"kind":"effect","file":"click.mp3"})"}},
    {"settings-panel.png", {"HelloWorld", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"hub.png", {"level_screen", ""}},
    {"face-spa-start.png", {"spa_screen_playarea", ""}},
    {"face-spa-hand.png", {"spa_screen_playarea", ""}},
    {"face-spa-celebration.png",
     {"spa_screen_playarea", R"({"kind":"effect","file":"ohwow.mp3"})"}},
    {"face-spa-mid.png", {"spa_screen_playarea", R"({"kind":"effect","file":"ohwow.mp3"})"}},
    {"face-spa-end.png", {"spa_screen_playarea", R"({"kind":"log","text":"tool_needto_use =12"})"}},
    {"hair-spa-start.png", {"Hair_Spa_Screen_Playarea", ""}},
    {"hair-spa-mid.png", {"Hair_Spa_Screen_Playarea", R"({"kind":"effect","file":"ohwow.mp3"})"}},
    {"hair-spa-celebration.png",
     {"Hair_Spa_Screen_Playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"hair-spa-end.png", {"Hair_Spa_Screen_Playarea", ""}},
    {"nail-spa-start.png", {"Nail_Spa_Playarea", ""}},
    {"nail-spa-mid.png", {"Nail_Spa_Playarea", R"({"kind":"effect","file":"pretty.mp3"})"}},
    {"nail-spa-celebration.png",
     {"Nail_Spa_Playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"nail-spa-end.png", {"Nail_Spa_Playarea", ""}},
    {"makeup.png", {"Makeup_screen_playarea", ""}},
    {"makeup-lens-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-lash-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-shadow-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-hair-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-lips-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-blush-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-earring-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"click.mp3"})"}},
    {"makeup-necklace-open.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"makeup-item-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-lens-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-lash-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-shadow-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-hair-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-blush-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-earring-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"makeup-necklace-on.png",
     {"Makeup_screen_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"dressup.png", {"Dressup_playarea", ""}},
    {"dressup-dress-open.png", {"Dressup_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"dressup-earring-open.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"dressup-hair-open.png", {"Dressup_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"dressup-necklace-open.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"dressup-shoes-open.png", {"Dressup_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"dressup-bracelet-open.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"dressup-item-on.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"dressup-earring-on.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"dressup-hair-on.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"dressup-necklace-on.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"dressup-shoes-on.png",
     {"Dressup_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"dressup-done.png", {"Dressup_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"photo-view.png", {"photo_view_playarea", ""}},
    {"settings-overlay.png",
     {"photo_view_playarea", R"({"kind":"effect","file":"tap_sound.mp3"})"}},
    {"photo-background.png",
     {"photo_view_playarea", R"({"kind":"effect","file":"texture_change.mp3"})"}},
    {"photo-popup.png", {"photo_view_playarea", R"({"kind":"saved","file":"Image_Save.png"})"}},
};

// The file of every `shot` line of a script, in order.
std::vector<std::string> shots_of(const std::string& script) {
  // Repeats are kept, and callers that want each name once put the list into a set.
  std::vector<std::string> shots;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string command, file;
    // Reading two words fails on a blank or one-word line, which is then skipped. "shot hub.png"
    // gives hub.png; a line such as "# shot hub.png" has "#" as its command and gives nothing.
    if (words >> command >> file && command == "shot") shots.push_back(file);
  }
  return shots;
}

// Every picture of docs/screens/ that a page links.
std::set<std::string> pictures_linked(const std::string& page) {
  // Static, so the pattern is compiled once for all pages. The path before "screens/" does not
  // matter: "docs/screens/hub.png" in the README and "screens/hub.png" in a page of docs/ both
  // give hub.png.
  static const std::regex link(R"(screens/([A-Za-z0-9_.-]+\.png))");
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator();
       ++it)
    out.insert((*it)[1]);
  return out;
}

// The README and every page in docs/.
std::vector<fs::path> doc_pages() {
  // The README is named by hand because it lies outside docs/. The iterator does not go into
  // subfolders, so a page deeper down is not checked, and its order is unspecified, so nothing may
  // depend on which page comes first.
  std::vector<fs::path> pages = {kSource / "README.md"};
  for (const fs::directory_entry& e : fs::directory_iterator(kSource / "docs"))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  return pages;
}

// The anchors of a page's headings, as the usual Markdown renderers make them: lower case,
// spaces to hyphens, other punctuation dropped.
std::set<std::string> anchors_of(const std::string& page) {
  // A set, so two headings with the same text give one anchor here.
  std::set<std::string> out;
  std::istringstream in(page);
  std::string line;
  bool in_code = false;
  while (std::getline(in, line)) {
    // A fence line flips the state, so a "# comment" inside a code block is not taken for a
    // heading. The fence has to start the line to be seen.
    if (line.rfind("```", 0) == 0) in_code = !in_code;
    if (in_code || line.empty() || line[0] != '#') continue;
    // Finds the end of the run of '#'. A line of nothing but '#' has no text, and "#word" has no
    // space after the marks; neither counts as a heading.
    const size_t text = line.find_first_not_of('#');
    if (text == std::string::npos || line[text] != ' ') continue;
    std::string anchor;
    // "## Play it: mouse & keys" becomes "play-it-mouse--keys": the colon and the ampersand are
    // dropped, but the spaces on both sides of the ampersand each leave a hyphen. The casts matter
    // because isalnum and tolower are undefined for a negative char, which a byte of a non-ASCII
    // letter can be.
    for (char c : line.substr(text + 1)) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
        anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      else if (c == ' ')
        anchor += '-';
    }
    out.insert(anchor);
  }
  return out;
}

class TourTest : public SalonTest {};

// Plays the real tour script once and walks its trace in order, remembering the current screen and
// the records since the last shot. Each "shot" record is then checked against its entry in kStops.
TEST_F(TourTest, EveryShotShowsTheScreenAndStateItIsNamedFor) {
  RunResult r = play(read_file((kSource / "docs" / "tour.script").string()));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A warning does not change the exit code, so the error output is searched as well.
  EXPECT_EQ(r.err.find("warning:"), std::string::npos) << r.err;
  std::set<std::string> shot;
  std::string screen;
  std::vector<Json> since_last_shot;
  for (const Json& record : r.trace.records()) {
    if (record["kind"] == "scene") screen = record["screen"];
    // Anything that is not a shot, scene records included, is kept as possible proof for the next
    // shot.
    if (record["kind"] != "shot") {
      since_last_shot.push_back(record);
      continue;
    }
    const std::string file = record["file"];
    SCOPED_TRACE(file);
    // insert reports false in `second` when the name was already there, so a second shot to the
    // same file, which would replace the first picture, is caught.
    EXPECT_TRUE(shot.insert(file).second) << "shot twice";
    auto stop = kStops.find(file);
    // This has to be an ASSERT: the lines below read through `stop`, which points at no entry when
    // the file is unknown.
    ASSERT_NE(stop, kStops.end()) << "a shot the test does not know";
    EXPECT_EQ(screen, stop->second.screen);
    if (!stop->second.since_last_shot.empty()) {
      Json want;
      std::string error;
      ASSERT_TRUE(parse_json(stop->second.since_last_shot, &want, &error)) << error;
      bool seen = false;
      // One matching record anywhere between the two shots is enough; its place among them is not
      // checked.
      for (const Json& before : since_last_shot)
        seen |= matches(before, want);
      EXPECT_TRUE(seen) << "no " << stop->second.since_last_shot << " before it";
    }
    // Starts the next shot's stretch empty. Without this, one early tap_sound.mp3 would satisfy
    // each later shot that asks for it.
    since_last_shot.clear();
    int w = 0, h = 0;
    EXPECT_TRUE(png_size(shots_dir() + "/" + file, &w, &h));
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 1024);
  }
  // The other direction: the loop above sees just the shots that were taken, so an entry whose
  // shot was dropped from the script shows up here.
  for (const auto& [file, stop] : kStops)
    EXPECT_TRUE(shot.count(file)) << file << " was not shot";
}

// Compares three lists of pictures, all against the script: the links of docs/screens.md, the
// links of the other pages, and the files in docs/screens/. No game is run, so this stays quick
// and fails when one of them was changed without the others.
TEST_F(TourTest, PagesLinkOnlyPicturesTheTourTakesAndScreensPageShowsThemAll) {
  const std::vector<std::string> shots =
      shots_of(read_file((kSource / "docs" / "tour.script").string()));
  // As a set, so the order of the script does not matter in the comparisons below.
  const std::set<std::string> taken(shots.begin(), shots.end());
  const std::set<std::string> on_page =
      pictures_linked(read_file((kSource / "docs" / "screens.md").string()));
  EXPECT_EQ(on_page, taken) << "scripts/make_screens.sh rewrites docs/screens.md";
  // Every other page (the README, the guides in docs/) may link any of them, and no other.
  for (const fs::path& page : doc_pages())
    for (const std::string& picture : pictures_linked(read_file(page.string())))
      EXPECT_TRUE(taken.count(picture)) << page.filename() << " links " << picture;
  std::set<std::string> committed;
  // Each entry of the folder counts, whatever its extension, so a stray file left there makes the
  // sets differ.
  for (const fs::directory_entry& e : fs::directory_iterator(kSource / "docs" / "screens"))
    committed.insert(e.path().filename().string());
  EXPECT_EQ(committed, taken) << "docs/screens/ holds the tour's pictures, no others";
}

TEST(DocsTest, PagesLinkOnlyFilesAndHeadingsThatExist) {
  // Relative Markdown links, with an optional #anchor; web links are not followed.
  static const std::regex link(R"(\]\(([^)#\s]*)(#[^)\s]*)?\))");
  // Group 1 is the target up to '#', group 2 the anchor with its '#'. "](tour.md#shots)" gives
  // "tour.md" and "#shots". Neither part may hold a space, so a link with a title after its target
  // does not match and is passed over.
  for (const fs::path& page : doc_pages()) {
    const std::string text = read_file(page.string());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
         it != std::sregex_iterator(); ++it) {
      const std::string target = (*it)[1], anchor = (*it)[2];
      if (target.find("://") != std::string::npos) continue;
      SCOPED_TRACE(page.filename().string() + " links " + target + anchor);
      // An empty target, as in "](#shots)", means a heading of the same page. Other targets count
      // from the folder of the page that holds the link, so the same text can be right in docs/
      // and wrong in the README.
      const fs::path file = target.empty() ? page : page.parent_path() / target;
      if (!fs::exists(file)) {
        ADD_FAILURE() << "no such file";
        // Goes on to the next link, as there is no file whose headings could be read.
        continue;
      }
      if (!anchor.empty() && file.extension() == ".md") {
        // The anchor is compared without its '#', since anchors_of gives bare names.
        EXPECT_TRUE(anchors_of(read_file(file.string())).count(anchor.substr(1)))
            << "no such heading";
      }
    }
  }
}

TEST(TourFallbackTest, NoDisplayPlaysTheHeadlessTourBesideTheProgram) {
  const fs::path program_dir = fs::path(SALON_PROGRAM).parent_path();
  // What an earlier run left is removed first, so the pictures found below must come from this
  // one.
  fs::remove_all(program_dir / "tour-shots");
  fs::remove(program_dir / "tour-data" / "Image_Save.png");
  // No arguments are given: the program has to choose the tour by itself when neither X11 nor
  // Wayland has a display to offer.
  RunResult r = run_program({}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("warning:"), std::string::npos) << r.err;

  // The shots are read from the script copied beside the program, the one this run plays, not from
  // docs/.
  const std::vector<std::string> shots =
      shots_of(read_file((program_dir / "tour.script").string()));
  // With no shots the loop below would pass without checking a single picture.
  EXPECT_FALSE(shots.empty());
  for (const std::string& shot : shots) {
    int w = 0, h = 0;
    EXPECT_TRUE(png_size((program_dir / "tour-shots" / shot).string(), &w, &h)) << shot;
    EXPECT_EQ(w, 768) << shot;
    EXPECT_EQ(h, 1024) << shot;
  }
  // Its store and picture stay in its own writable directory.
  int w = 0, h = 0;
  EXPECT_TRUE(png_size((program_dir / "tour-data" / "Image_Save.png").string(), &w, &h));
  EXPECT_EQ(w, 768);
  EXPECT_EQ(h, 1024);
}

}  // namespace
}  // namespace e2e
