// Checks of the generated placeholder art against its manifest and the game's layouts.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asset_support.h"
#include "manifest.h"

namespace fs = std::filesystem;
using salon_art::Entry;
using salon_art::Kind;
using salon_art::Manifest;

namespace {

using asset_support::decode_png;
using asset_support::fresh_dir;
using asset_support::manifest;
using asset_support::read_file;
using asset_support::run_generator;
using asset_support::RunResult;

// Resolves a manifest name against the directory holding the build's own output. Tests that
// generate into fresh directories build those paths themselves, so this one stands for the
// reference copy.
fs::path asset(const std::string& name) {
  return fs::path(SALON_ASSETS_DIR) / name;
}

// Reads four bytes, most significant first, the order PNG uses for its integers. Each char goes
// through uint8_t before widening: where char is signed, 0x89 would otherwise sign-extend to
// 0xFFFFFF89 and spoil the upper bytes. The caller must have checked that at + 3 lies inside the
// string.
uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}
// The mirror of be32 for WAV headers, which store the least significant byte first: 44 AC 00 00 in
// hex reads as 0xAC44, or 44100. The same bounds rule applies.
uint32_t le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) |
         (uint32_t(uint8_t(s[at + 2])) << 16) | (uint32_t(uint8_t(s[at + 3])) << 24);
}
uint16_t le16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}

// The other fields mean something only when ok is true; a header that is not recognised leaves
// them at zero.
struct PngInfo {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int depth = 0, colour_type = 0;
};

// Reads the header fields at their fixed offsets without inflating any pixels, so a pass shows the
// declared size and format and not that the image data decodes. Tests that need pixels use
// decode_png.
PngInfo png_header(const std::string& bytes) {
  static const char kSig[] = "\x89PNG\r\n\x1a\n";
  PngInfo info;
  // 33 bytes are the 8-byte signature plus a whole IHDR chunk: 4 of length, 4 of type, 13 of data
  // and 4 of checksum. Having them all makes the fixed offsets below valid.
  if (bytes.size() < 33 || bytes.compare(0, 8, kSig, 8) != 0) return info;
  // The type follows the signature (8) and the chunk length (4), hence offset 12. PNG requires
  // IHDR to come first, so there is no need to search for it.
  if (bytes.compare(12, 4, "IHDR") != 0) return info;
  info.width = be32(bytes, 16);
  info.height = be32(bytes, 20);
  info.depth = uint8_t(bytes[24]);
  info.colour_type = uint8_t(bytes[25]);
  info.ok = true;
  return info;
}

// The keys of a plist <dict>, with the text of each value element.
std::map<std::string, std::string> plist_values(const std::string& xml) {
  // A forward scan and not an XML parser: it expects flat key and value pairs whose values have a
  // closing tag. For <key>duration</key><real>-1</real> it stores "-1" under "duration". If a key
  // occurs twice, the later value replaces the earlier.
  std::map<std::string, std::string> out;
  size_t pos = 0;
  while ((pos = xml.find("<key>", pos)) != std::string::npos) {
    size_t end = xml.find("</key>", pos);
    if (end == std::string::npos) break;
    std::string key = xml.substr(pos + 5, end - pos - 5);
    // The 6 steps over "</key>". A failed find gives npos, and searching from npos fails again, so
    // the three results can be tested together afterwards.
    size_t open = xml.find('<', end + 6);
    size_t close = xml.find('>', open);
    size_t stop = xml.find("</", close);
    if (open == std::string::npos || close == std::string::npos || stop == std::string::npos) break;
    out[key] = xml.substr(close + 1, stop - close - 1);
    // Resuming at the value's closing tag keeps the scan moving forward, so the loop ends.
    pos = stop;
  }
  return out;
}

// The particle keys the engine's loader reads (docs/assets.md lists the same).
const std::vector<std::string> kParticleKeys = {"emitterType",
                                                "maxParticles",
                                                "duration",
                                                "particleLifespan",
                                                "particleLifespanVariance",
                                                "speed",
                                                "speedVariance",
                                                "angle",
                                                "angleVariance",
                                                "gravityx",
                                                "gravityy",
                                                "radialAcceleration",
                                                "tangentialAcceleration",
                                                "sourcePositionVariancex",
                                                "sourcePositionVariancey",
                                                "startParticleSize",
                                                "startParticleSizeVariance",
                                                "finishParticleSize",
                                                "finishParticleSizeVariance",
                                                "startColorRed",
                                                "startColorGreen",
                                                "startColorBlue",
                                                "startColorAlpha",
                                                "startColorVarianceRed",
                                                "finishColorRed",
                                                "finishColorGreen",
                                                "finishColorBlue",
                                                "finishColorAlpha",
                                                "rotationStart",
                                                "rotationEnd",
                                                "maxRadius",
                                                "maxRadiusVariance",
                                                "minRadius",
                                                "rotatePerSecond",
                                                "rotatePerSecondVariance",
                                                "blendFuncSource",
                                                "blendFuncDestination",
                                                "textureFileName"};

}  // namespace

TEST(AssetManifest, HasNoDuplicateNames) {
  // Counted from the raw text, independently of the parser's own duplicate check.
  std::istringstream in(read_file(SALON_ASSET_MANIFEST));
  std::string line;
  std::map<std::string, int> count;
  while (std::getline(in, line)) {
    // Comment lines and blank ones carry no entry and must stay out of the count, which is
    // compared with the parser's total at the end.
    if (line.empty() || line[0] == '#') continue;
    // The name is the text before the first bar, with the padding before the bar trimmed so that
    // "a.png |" and "a.png|" count as the same name. A line without a bar is taken whole.
    std::string name = line.substr(0, line.find('|'));
    while (!name.empty() && name.back() == ' ')
      name.pop_back();
    ++count[name];
  }
  // An unreadable or truncated manifest would give few names or none, and the loop below would
  // then pass without checking much. This floor stops the test first.
  ASSERT_GT(count.size(), 400u);
  for (const auto& [name, n] : count)
    EXPECT_EQ(n, 1) << name;
  // Both sides count distinct names here, so a difference means the parser dropped or added an
  // entry compared with the raw lines.
  EXPECT_EQ(count.size(), manifest().entries.size());
}

TEST(AssetManifest, ListsEveryFileTheGameLoads) {
  // One numbered family of files. The pattern must hold exactly one %d, and both ends of the range
  // are included.
  struct Pattern {
    const char* pattern;
    int first, last;
  };
  // The spellings are deliberate data: "Lence 1_Use.png" and "Lence-1_Use.png" are two files, as
  // are "Earing 1_Penal.png" and "Earing 1_Penal 2.png". Tidying a name here would make the test
  // look for a different file.
  const Pattern kPatterns[] = {
      {"splashfox_%d.png", 1, 47},
      {"Language_title_%d.png", 1, 11},
      {"Language_%d.png", 1, 11},
      {"Main-BG-%d.png", 1, 5},
      {"Level-%d.png", 1, 6},
      // Makeup screen: worn images and thumbnails.
      {"Lence %d_Use.png", 1, 10},
      {"Lence %d_Penal.png", 1, 10},
      {"Eye Lash %d_Use.png", 1, 10},
      {"Eye Lash %d_Penal.png", 1, 10},
      {"Eye Shadow %d_Use.png", 1, 10},
      {"Eye Shadow %d_Penal.png", 1, 10},
      {"makeupHair %d_Use.png", 1, 10},
      {"Hair %d_Penal.png", 1, 10},
      {"Lips %d_Use.png", 1, 10},
      {"Lip %d_Penal.png", 1, 10},
      {"Blusher %d_Use.png", 1, 10},
      {"Blusher %d_Penal.png", 1, 10},
      {"Earing %d_Use.png", 1, 10},
      {"Earing %d_Penal 2.png", 1, 10},
      {"Neckless %d_Use.png", 1, 10},
      {"Neckless %d_Penal.png", 1, 10},
      // Dress-up screen and photo view.
      {"Lence-%d_Use.png", 1, 10},
      {"Eye-Shadow-%d_Use.png", 1, 10},
      {"Blusher-%d_Use.png", 1, 10},
      {"Hair-%d_Use.png", 1, 10},
      {"Dress %d_Use.png", 1, 10},
      {"Dress %d_Penal.png", 1, 10},
      {"Earing-%d_Use.png", 1, 10},
      {"Earing %d_Penal.png", 1, 10},
      {"Neckless-%d_Use.png", 1, 10},
      {"Shoe %d_use.png", 1, 10},
      {"Shoe_panel_%d.png", 1, 10},
      {"Braclate %d_Use.png", 1, 10},
      {"Braclate %d_Penal.png", 1, 10},
  };
  for (const Pattern& p : kPatterns)
    for (int i = p.first; i <= p.last; ++i) {
      char name[128];
      std::snprintf(name, sizeof name, p.pattern, i);
      // EXPECT and not ASSERT, so that one run reports all the missing names.
      EXPECT_NE(manifest().find(name), nullptr) << name;
    }
  // Names with spellings of their own, exactly as the screens load them.
  const char* kNames[] = {"Twizzer_use 2.png",
                          "LEft Cuce Use.png",
                          "Right Cuce Use.png",
                          "Hair-1_Right-Wyw-Brow.png",
                          "hair-3_Left-Eye-Brow.png",
                          "right_Nail-Finger-4Cut.png",
                          "RIght-Hand-Dust.png",
                          "shoe Buttoon.png",
                          "Stemer.png",
                          "Bottom-Penall.png",
                          "spa_I Pad Size.png",
                          "1471709227_Star Red.png",
                          "IPhone_6S_Rose_Gold.png",
                          "black_bg.png",
                          "Drayer.plist",
                          "attrection_star.plist",
                          "335908__brookmere__correct.mp3",
                          "camera_Click.wav",
                          "Velvetcastle.mp3",
                          "mainmenu.mp3"};
  for (const char* n : kNames)
    EXPECT_NE(manifest().find(n), nullptr) << n;
}

// Takes each manifest entry to its file and checks the format by kind, comparing size or length
// with what the manifest promises. ASSERT guards whatever later lines depend on and ends the whole
// test; EXPECT records a mismatch and goes on to the next check.
TEST(GeneratedAssets, EveryEntryIsAReadableFileOfItsKind) {
  ASSERT_FALSE(manifest().entries.empty());
  for (const Entry& e : manifest().entries) {
    SCOPED_TRACE(e.name);
    std::string bytes = read_file(asset(e.name));
    ASSERT_FALSE(bytes.empty()) << "missing or empty";
    if (e.kind == Kind::kImage) {
      PngInfo info = png_header(bytes);
      ASSERT_TRUE(info.ok) << "not a PNG";
      EXPECT_EQ(info.width, uint32_t(e.width));
      EXPECT_EQ(info.height, uint32_t(e.height));
      EXPECT_EQ(info.depth, 8);
      EXPECT_EQ(info.colour_type, 6) << "want RGBA";
    } else if (e.name.ends_with(".mp3")) {
      // MP3 files are decoded and measured in sound_test.cpp.
      EXPECT_NE(bytes.substr(0, 4), "RIFF") << "WAV data under an .mp3 name";
    } else if (e.kind == Kind::kSound || e.kind == Kind::kMusic) {
      // 44 bytes is the plain WAV header: 12 of RIFF, 24 of format chunk and 8 of data chunk
      // header. The fixed offsets below hold only for that layout, so a file with an extra chunk
      // before "data" fails.
      ASSERT_GE(bytes.size(), 44u);
      EXPECT_EQ(bytes.substr(0, 4), "RIFF");
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
      EXPECT_EQ(le16(bytes, 20), 1) << "PCM";
      EXPECT_EQ(le16(bytes, 34), 16) << "bits";
      EXPECT_EQ(bytes.substr(36, 4), "data");
      uint32_t rate = le32(bytes, 24), data = le32(bytes, 40);
      uint16_t channels = le16(bytes, 22);
      ASSERT_GT(rate, 0u);
      // The samples must run exactly to the end of the file, with nothing cut off and nothing
      // trailing.
      EXPECT_EQ(data + 44, bytes.size());
      // Two bytes a sample, then split by channel and rate: 88200 bytes of mono at 44100 Hz give
      // 88200 / 2 / 1 / 44100 = 1 second.
      double seconds = data / 2.0 / channels / rate;
      EXPECT_NEAR(seconds, e.seconds, 0.01);
    } else {
      // What is left is particle plists. The key check must run before the lookups with v[...],
      // because operator[] inserts a missing key and count would then find it.
      auto v = plist_values(bytes);
      EXPECT_NE(bytes.find("<plist"), std::string::npos);
      for (const std::string& k : kParticleKeys)
        EXPECT_TRUE(v.count(k)) << "key " << k;
      EXPECT_TRUE(fs::exists(asset(v["textureFileName"]))) << v["textureFileName"];
      // atof gives 0 when there is no number to read, and 0 fails both branches below: it is
      // neither -1 nor greater than 0.
      double duration = std::atof(v["duration"].c_str());
      // These three looks must use the endless duration of -1. The others are bursts, which have
      // to end by themselves within a second.
      bool follows_a_tool = e.recipe == "shower" || e.recipe == "steam" || e.recipe == "air";
      if (follows_a_tool) {
        EXPECT_EQ(duration, -1.0) << "runs for ever";
      } else {
        EXPECT_GT(duration, 0.0);
        EXPECT_LE(duration, 1.0);
      }
    }
  }
}

TEST(GeneratedAssets, GenerationIsDeterministic) {
  // One asset of each kind and of the heavier looks; generated twice and compared with each
  // other and with the build's own output.
  const std::vector<std::string> kSubset = {"splashfox_30.png",     "spa_character.png",
                                            "dress_Character.png",  "Play-Button.png",
                                            "Language_title_4.png", "Lips 7_Use.png",
                                            "Hand-Joint.png",       "IPhone_6S_Rose_Gold.png",
                                            "Face-Dirty-Mask.png",  "steam.plist",
                                            "like.plist",           "click.mp3",
                                            "mainmenu.mp3",         "Level-5.png",
                                            "Character_Normal1.png"};
  // Repeats --only once for each file. The names are quoted because several contain spaces, as
  // "Lips 7_Use.png" does, and the shell would split them.
  std::string only;
  for (const auto& n : kSubset)
    only += " --only \"" + n + "\"";
  fs::path a = fresh_dir("a"), b = fresh_dir("b");
  for (const fs::path& d : {a, b}) {
    RunResult r = run_generator(std::string("--manifest \"") + SALON_ASSET_MANIFEST +
                                "\" --out \"" + d.string() + "\"" + only);
    // Stop here on failure: comparing directories that were only partly written would bury the
    // generator's own message under many mismatches.
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  for (const auto& n : kSubset) {
    std::string first = read_file(a / n);
    // Two missing files would both read as empty and compare equal, so the first must have content
    // before equality says anything.
    ASSERT_FALSE(first.empty()) << n;
    EXPECT_EQ(first, read_file(b / n)) << n;
    // Stricter than comparing the two runs: a file made as part of this subset must equal the
    // build's copy, so its bytes may not depend on which other entries are generated with it.
    EXPECT_EQ(first, read_file(asset(n))) << n << " differs from the build output";
  }
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(GeneratorInput, BadManifestLinesStopWithFileAndLine) {
  // A manifest line with one thing wrong, and a piece of the message it must produce. The message
  // is matched as a substring, so the wording around it may change.
  struct Case {
    const char* line;
    const char* message;
  };
  // Apart from its one fault, each line should be valid, or an earlier check would answer first.
  // The "fireworks" line therefore names Good.png, which exists, and the Missing.png line uses
  // "ring", a known look, so that the texture lookup is reached.
  const Case kCases[] = {
      {"Broken.png | image | 10x10 | solid | #FFFFFF", "expected 6 fields"},
      {"Broken.png | picture | 10x10 | solid | #FFFFFF | -", "unknown kind 'picture'"},
      {"Broken.png | image | 10by10 | solid | #FFFFFF | -", "bad image size"},
      {"Broken.png | image | 10x10 | solid | #FFF | -", "bad colour"},
      {"Broken.png | image | 10x10 | sparkly | #FFFFFF | -", "unknown image look 'sparkly'"},
      {"Broken.mp3 | sound | long | click | - | -", "bad duration"},
      {"Broken.plist | particles | - | fireworks | #FFFFFF | Good.png", "unknown particle look"},
      {"Broken.plist | particles | - | ring | #FFFFFF | Missing.png", "texture 'Missing.png'"},
      {"Good.png | image | 10x10 | solid | #FFFFFF | -", "duplicate file name 'Good.png'"},
      {"Broken.jpg | image | 10x10 | solid | #FFFFFF | -", "must end in .png"},
      {"Broken.png | image | 210x260 | tile:face | #FFFFFF | -", "unknown tile variant 'face'"},
  };
  fs::path dir = fresh_dir("bad");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    fs::path m = dir / "bad.txt";
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before the generator opens it. Opening it again for the next case truncates it.
    std::ofstream(m) << "# a manifest with one bad line\n"
                     << "Good.png | image | 10x10 | solid | #FFFFFF | -\n"
                     << c.line << "\n";
    RunResult r =
        run_generator("--manifest \"" + m.string() + "\" --out \"" + (dir / "out").string() + "\"");
    EXPECT_EQ(r.exit_code, 2);
    // The bad line is the third, after the comment and the Good.png line, so the count must
    // include comment lines. Adding a line to the manifest above means changing this number.
    EXPECT_NE(r.err.find(m.string() + ":3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  fs::remove_all(dir);
}

// ---- sizes that keep the layouts playable ----------------------------------------------

namespace {

// An image as a screen places it: x and y are the position of its centre, y pointing up, and sx
// and sy scale its manifest size.
struct Placed {
  const char* image;
  double x, y, sx, sy;
};

struct Box {
  double l, b, r, t;
};

// Uses the manifest's size, so no image is opened. A 210 x 260 image at (151.38, 801.52),
// unscaled, spans 46.38 to 256.38 across and 671.52 to 931.52 up. An unknown name records a
// failure and gives a box of no size, which avoids a null dereference.
Box box_of(const Placed& p) {
  const Entry* e = manifest().find(p.image);
  EXPECT_NE(e, nullptr) << p.image;
  double w = e ? e->width * p.sx : 0, h = e ? e->height * p.sy : 0;
  return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

// The boxes are apart only if one ends strictly before the other begins along x or y. Shared edges
// count as overlap: with a.r and b.l both 10, neither is less, so the result is true.
bool overlap(const Box& a, const Box& b) {
  return !(a.r < b.l || b.r < a.l || a.t < b.b || b.t < a.b);
}

// Tests each pair once, which makes 15 pairs for six items and 45 for ten. The message adds the
// 1-based position in the list because the same image may appear several times.
void expect_separate(const std::vector<Placed>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      EXPECT_FALSE(overlap(box_of(items[i]), box_of(items[j])))
          << items[i].image << " #" << i + 1 << " meets " << items[j].image << " #" << j + 1;
}

}  // namespace

TEST(AssetSizes, TargetsThatMustBeSeparateDoNotOverlap) {
  // Hub tiles fill their grid cells without touching.
  expect_separate({{"Level-1.png", 151.38, 801.52, 1, 1},
                   {"Level-2.png", 383.00, 806.52, 1, 1},
                   {"Level-3.png", 615.62, 803.52, 1, 1},
                   {"Level-6.png", 151.38, 513.00, 1, 1},
                   {"Level-4.png", 383.00, 513.00, 1, 1},
                   {"Level-5.png", 617.62, 513.00, 1.05, 1}});
  // The face spa's pimples are six separate targets.
  expect_separate({{"Pimple.png", 395.98, 723.65, 1, 1},
                   {"Pimple.png", 323.10, 722.67, 1, 1},
                   {"Pimple.png", 361.04, 601.85, 1, 1},
                   {"Pimple.png", 468.86, 495.03, 1, 1},
                   {"Pimple.png", 398.97, 403.18, 1, 1},
                   {"Pimple.png", 290.23, 491.03, 1, 1}});
  // Ten nails, one per finger.
  const double kNails[10][2] = {
      {347.06, 817.50}, {231.25, 853.44}, {132.41, 829.48}, {63.53, 746.61},  {424.93, 622.82},
      {422.94, 817.50}, {538.75, 855.44}, {637.58, 829.48}, {706.47, 748.61}, {342.07, 624.81}};
  // All ten nails are measured with the size of a single image, so the other nail images are not
  // covered by this check.
  std::vector<Placed> nails;
  for (auto& n : kNails)
    nails.push_back({"left_Nail-Finger-1.png", n[0], n[1], 1, 1});
  expect_separate(nails);
  // Five thumbnails a page in the makeup item panel, rows 115 points apart.
  const char* kThumbs[] = {"Lence 1_Penal.png",    "Eye Lash 1_Penal.png", "Eye Shadow 1_Penal.png",
                           "Hair 1_Penal.png",     "Lip 1_Penal.png",      "Blusher 1_Penal.png",
                           "Earing 1_Penal 2.png", "Neckless 1_Penal.png"};
  // Matched to kThumbs by index, so both arrays and the loop's 8 must change together.
  const double kScale[] = {1.0, 0.8, 0.7, 0.6, 0.6, 0.7, 0.7, 0.6};
  for (int i = 0; i < 8; ++i) {
    std::vector<Placed> rows;
    // The rows share one x, so only height can separate them: the scaled height must stay below
    // 115. At scale 0.6 that allows images under about 191.7 pixels high, at 1.0 under 115.
    for (double y : {925, 810, 695, 580, 465})
      rows.push_back({kThumbs[i], 715, y, kScale[i], kScale[i]});
    expect_separate(rows);
  }
}

TEST(AssetSizes, KeyImagesHaveTheirPlayableSize) {
  // Inclusive limits in pixels. Equal minimum and maximum fix a size exactly, as for the 768 x
  // 1024 full-screen images.
  struct Want {
    const char* image;
    int min_w, max_w, min_h, max_h;
  };
  // Scaled by 0.55, the smallest phone allowed, 760 x 1300, measures 418 x 715, which still
  // exceeds 384 x 696 in both directions.
  const Want kWants[] = {
      {"1471709227_Star Red.png", 50, 70, 50, 70},  // the tools' working area
      {"Pimple.png", 30, 50, 30, 50},
      {"Level-1.png", 190, 225, 240, 280},  // hub tiles
      {"Play-Button.png", 100, 200, 100, 200},
      {"Home-Button.png", 90, 150, 90, 150},
      {"IPhone_6S_Rose_Gold.png", 760, 900, 1300, 1560},  // around a 384 x 696 snapshot at 0.55
      {"spa_character.png", 450, 768, 700, 1024},
      {"dress_Character.png", 400, 768, 800, 1024},
      {"main_IPadSize.png", 768, 768, 1024, 1024},
      {"splashfox_47.png", 768, 768, 1024, 1024},
      {"black_bg.png", 768, 768, 1024, 1024},
  };
  for (const Want& w : kWants) {
    const Entry* e = manifest().find(w.image);
    // The lines below dereference e, so an absent entry has to end the test here.
    ASSERT_NE(e, nullptr) << w.image;
    EXPECT_GE(e->width, w.min_w) << w.image;
    EXPECT_LE(e->width, w.max_w) << w.image;
    EXPECT_GE(e->height, w.min_h) << w.image;
    EXPECT_LE(e->height, w.max_h) << w.image;
  }
}

TEST(AssetLooks, TransparentWhereOtherSpritesShowThrough) {
  struct Probe {
    const char* image;
    // The table writes these as target minus image centre in layout coordinates. The first eye
    // probe gives dx = 383 - 385 - 102 = -104 and dy = 642.79 - 483 = 159.79.
    double dx, dy;  // from the image centre, in pixels, y up
    bool transparent;
  };
  // The phone frame has a window for the snapshot; the close-up characters have eye holes
  // over the eye-white sprites (eyes 102 points either side of the eye centre); black_bg is
  // half transparent so the screen shows under the popups.
  const Probe kProbes[] = {
      {"IPhone_6S_Rose_Gold.png", 0, 0, true},
      {"IPhone_6S_Rose_Gold.png", 0, 700, false},
      {"spa_character.png", 383.0 - 385 - 102, 642.79 - 483, true},
      {"spa_character.png", 383.0 - 385, 642.79 - 483 - 100, false},
      {"makeup_Character.png", 375.0 - 375 + 102, 676.73 - 523, true},
      {"Face Mask.png", 0, 0, false},
  };
  for (const Probe& p : kProbes) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(decode_png(asset(p.image), px, w, h)) << p.image;
    // Rows count downwards while dy points up, hence the minus. In a 600 x 900 image, the offset
    // (-104, 159.79) lands on column 196 and row 290.
    int x = static_cast<int>(w / 2.0 + p.dx), y = static_cast<int>(h / 2.0 - p.dy);
    // Protects the index below: a smaller image could put the probe outside the buffer.
    ASSERT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << p.image;
    // Four bytes a pixel with alpha last. The cast makes the whole index calculation run in size_t
    // and not in int.
    int alpha = px[(static_cast<size_t>(y) * w + x) * 4 + 3];
    // The two limits are far apart on purpose of the check: an alpha from 20 to 200 satisfies
    // neither case, so a half-transparent pixel fails whichever was wanted.
    if (p.transparent)
      EXPECT_LT(alpha, 20) << p.image << " at " << p.dx << "," << p.dy;
    else
      EXPECT_GT(alpha, 200) << p.image << " at " << p.dx << "," << p.dy;
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(decode_png(asset("black_bg.png"), px, w, h));
  // px[3] is the alpha of the top left pixel, which must lie from 101 to 239: dark enough to dim,
  // yet not opaque.
  EXPECT_GT(px[3], 100);
  EXPECT_LT(px[3], 240);
}

namespace {

// The pixel at (x, y) of a decoded RGBA image.
const uint8_t* pixel(const std::vector<uint8_t>& px, int w, int x, int y) {
  // Points at the red byte, with green, blue and alpha after it. There is no bounds check, so x
  // and y must lie inside the image, and the pointer lasts only while the vector keeps its
  // storage.
  return &px[(static_cast<size_t>(y) * w + x) * 4];
}

}  // namespace

TEST(AssetLooks, EveryHubTileShowsItsOwnPicture) {
  // Inside each tile's window, the pixels that are not the window's plain colour: six tiles
  // that drew one picture in six colours would cover the same pixels.
  std::vector<std::vector<bool>> drawn;
  for (int tile = 1; tile <= 6; ++tile) {
    std::string name = "Level-" + std::to_string(tile) + ".png";
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(decode_png(asset(name), px, w, h)) << name;
    // The window: 170 x 150 pixels, its centre 30 above the tile's.
    const int left = w / 2 - 75, top = h / 2 - 30 - 65, cols = 150, rows = 130;
    // The scanned area is 150 x 130, ten pixels in from each edge of the window. In a 210 x 260
    // tile it starts at (30, 35), so this sample is at (32, 37). A picture reaching this spot
    // would turn the mask inside out.
    const uint8_t* plain = pixel(px, w, left + 2, top + 2);  // the window, clear of the picture
    std::vector<bool> mask;
    int count = 0;
    for (int y = top; y < top + rows; ++y)
      for (int x = left; x < left + cols; ++x) {
        const uint8_t* p = pixel(px, w, x, y);
        // Adds the differences in red, green and blue and ignores alpha. Differences of 20, 20 and
        // 20 make 60 and still count as plain; 21, 20 and 20 count as drawn. This lets slight
        // shading pass as background.
        bool on =
            std::abs(p[0] - plain[0]) + std::abs(p[1] - plain[1]) + std::abs(p[2] - plain[2]) > 60;
        // Pixels are pushed row by row over an area of fixed size, so the same index means the
        // same spot in all six masks.
        mask.push_back(on);
        count += on;
      }
    // An eighth of 150 x 130 is 2437 pixels. Without this floor, a nearly empty window could pass
    // the comparison below just by differing from the others.
    EXPECT_GT(count, cols * rows / 8) << name << " has a picture in its window";
    drawn.push_back(std::move(mask));
  }
  for (size_t a = 0; a < drawn.size(); ++a)
    for (size_t b = a + 1; b < drawn.size(); ++b) {
      // either counts pixels drawn in at least one of the two tiles, one those drawn in exactly
      // one. Two pictures of 4000 pixels sharing 3800 give either = 4200 and one = 400; the limit
      // is 1050, so they are judged alike.
      int either = 0, one = 0;
      for (size_t i = 0; i < drawn[a].size(); ++i) {
        either += drawn[a][i] || drawn[b][i];
        one += drawn[a][i] != drawn[b][i];
      }
      EXPECT_GT(one, either / 4) << "Level-" << a + 1 << " and Level-" << b + 1 << " look alike";
    }
}

TEST(AssetLooks, TheMenuCharactersSkirtIsPlain) {
  // Her dress is an item's silhouette without the item's number disc: the skirt at design
  // (396, 470) shows the dress colour, not white. The image is placed at design (384, 520),
  // 0.74 pixels a point.
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(decode_png(asset("Character_Normal1.png"), px, w, h));
  for (double dy : {-20.0, 0.0, 20.0}) {  // the disc's middle and the rims above and below
    int x = static_cast<int>(w / 2.0 + 0.74 * (396 - 384));
    // The image's y runs down, hence the minus. For dy = 0 the offset is -0.74 * (470 - 520) = 37
    // rows below the image's centre; for -20 and 20 it is 51.8 and 22.2.
    int y = static_cast<int>(h / 2.0 - 0.74 * (470 + dy - 520));
    const uint8_t* p = pixel(px, w, x, y);
    // White means all three channels above 230, so a pale but tinted dress passes as long as one
    // channel is 230 or less.
    EXPECT_FALSE(p[0] > 230 && p[1] > 230 && p[2] > 230) << "white at " << dy;
    // A transparent pixel could pass the colour check whatever it stores, so the spot must also be
    // nearly opaque.
    EXPECT_GT(p[3], 200);
  }
}
