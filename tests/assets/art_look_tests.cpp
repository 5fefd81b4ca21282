// What a player sees in the generated art: items of a category told apart by their outline,
// words only on the titles and the language buttons, each language written in its own script,
// and no caption on any screen.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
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

using asset_support::manifest;
using asset_support::read_file;

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

bool decode(const fs::path& p, Image& out) {
  return asset_support::decode_png(p, out.rgba, out.w, out.h);
}

fs::path scratch(const std::string& tag) {
  return asset_support::fresh_dir("look_" + tag);
}

int run(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

}  // namespace

// ---- outlines -----------------------------------------------------------------------------

namespace {

// The pixels an image covers (alpha over a quarter).
std::vector<bool> outline(const Image& img) {
  std::vector<bool> m(static_cast<size_t>(img.w) * img.h);
  for (size_t i = 0; i < m.size(); ++i)
    m[i] = img.rgba[i * 4 + 3] > 64;
  return m;
}

// The share of the two outlines' union that both cover.
double shared(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? double(both) / either : 1.0;
}

}  // namespace

TEST(ItemLooks, EveryTwoItemsOfACategoryDifferInOutline) {
  // The worn images the game swaps in when a thumbnail is tapped: two items that shared most of
  // their outline would look like one item in two colours.
  const char* kCategories[] = {
      "makeupHair %d_Use.png", "Hair-%d_Use.png",     "Dress %d_Use.png",
      "Shoe %d_use.png",       "Earing %d_Use.png",   "Earing-%d_Use.png",
      "Neckless %d_Use.png",   "Neckless-%d_Use.png", "Braclate %d_Use.png",
  };
  for (const char* pattern : kCategories) {
    std::vector<std::vector<bool>> shapes;
    for (int n = 1; n <= 10; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, pattern, n);
      Image img;
      ASSERT_TRUE(decode(fs::path(SALON_ASSETS_DIR) / name, img)) << name;
      shapes.push_back(outline(img));
      EXPECT_GT(std::count(shapes.back().begin(), shapes.back().end(), true), 20) << name;
    }
    for (int a = 0; a < 10; ++a)
      for (int b = a + 1; b < 10; ++b)
        EXPECT_LE(shared(shapes[a], shapes[b]), 0.8)
            << pattern << ": items " << a + 1 << " and " << b + 1 << " share their outline";
  }
}

TEST(ItemLooks, EachItemLooksTheSameOnTheMakeupTableAndInTheWardrobe) {
  // The dress-up copy of an item, mapped point by point onto the makeup one (both drawn from
  // the item's own design, at the places and sizes the two screens give them): it matches its
  // own item far better than any other. Sprite centres and item anchors in design points.
  struct Pair {
    const char* makeup;
    const char* dress;
    double m_cx, m_cy, m_ax, m_ay;  // makeup sprite centre, the item's anchor there
    double d_cx, d_cy, d_ax, d_ay;  // the same in dress-up
    double scale;                   // dress-up size / makeup size
  };
  const Pair kPairs[] = {
      {"makeupHair %d_Use.png", "Hair-%d_Use.png", 386.99, 504.01, 375, 676.73, 399.97, 873.41,
       395.98, 919.33, 0.25},
      {"Earing %d_Use.png", "Earing-%d_Use.png", 380, 523.98, 375, 676.73, 396.98, 875.4, 395.98,
       919.33, 0.25},
      {"Neckless %d_Use.png", "Neckless-%d_Use.png", 386.99, 212.49, 375, 282, 398.97, 789.54, 396,
       793, 0.27},
  };
  for (const Pair& p : kPairs) {
    std::vector<Image> makeup(10), dress(10);
    for (int n = 1; n <= 10; ++n) {
      char a[64], b[64];
      std::snprintf(a, sizeof a, p.makeup, n);
      std::snprintf(b, sizeof b, p.dress, n);
      ASSERT_TRUE(decode(fs::path(SALON_ASSETS_DIR) / a, makeup[n - 1])) << a;
      ASSERT_TRUE(decode(fs::path(SALON_ASSETS_DIR) / b, dress[n - 1])) << b;
    }
    // The share of two outlines held in common, the makeup one sampled at the dress-up pixels.
    auto likeness = [&](const Image& m, const Image& d) {
      size_t both = 0, either = 0;
      for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
          double dx = p.d_cx - d.w / 2.0 + x + 0.5, dy = p.d_cy + d.h / 2.0 - y - 0.5;
          double mx = p.m_ax + (dx - p.d_ax) / p.scale, my = p.m_ay + (dy - p.d_ay) / p.scale;
          int px = static_cast<int>(mx - p.m_cx + m.w / 2.0);
          int py = static_cast<int>(m.h / 2.0 - (my - p.m_cy));
          bool in_m = px >= 0 && py >= 0 && px < m.w && py < m.h &&
                      m.rgba[(static_cast<size_t>(py) * m.w + px) * 4 + 3] > 64;
          bool in_d = d.rgba[(static_cast<size_t>(y) * d.w + x) * 4 + 3] > 64;
          both += in_m && in_d;
          either += in_m || in_d;
        }
      return either ? double(both) / either : 0.0;
    };
    for (int n = 0; n < 10; ++n) {
      double own = likeness(makeup[n], dress[n]);
      EXPECT_GT(own, 0.6) << p.dress << " item " << n + 1;
      for (int other = 0; other < 10; ++other)
        if (other != n) {
          EXPECT_GT(own, likeness(makeup[other], dress[n]))
              << p.dress << " item " << n + 1 << " looks more like item " << other + 1;
        }
    }
  }
}

TEST(ItemLooks, WornItemsStayInsideTheirImages) {
  // An item touching its image's edge is cut off there on the screen: the hair, earrings and
  // necklaces leave a margin of at least one pixel clear all round.
  const char* kPatterns[] = {"makeupHair %d_Use.png", "Hair-%d_Use.png",     "Earing %d_Use.png",
                             "Earing-%d_Use.png",     "Neckless %d_Use.png", "Neckless-%d_Use.png",
                             "Braclate %d_Use.png",   "Shoe %d_use.png",     "Dress %d_Use.png"};
  for (const char* pattern : kPatterns)
    for (int n = 1; n <= 10; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, pattern, n);
      Image img;
      ASSERT_TRUE(decode(fs::path(SALON_ASSETS_DIR) / name, img)) << name;
      int touching = 0;
      for (int x = 0; x < img.w; ++x)
        for (int y : {0, img.h - 1})
          touching += img.rgba[(static_cast<size_t>(y) * img.w + x) * 4 + 3] > 64;
      for (int y = 0; y < img.h; ++y)
        for (int x : {0, img.w - 1})
          touching += img.rgba[(static_cast<size_t>(y) * img.w + x) * 4 + 3] > 64;
      EXPECT_EQ(touching, 0) << name;
    }
}

TEST(ItemLooks, EveryDressCoversTheFiguresBody) {
  // The dress-up figure's torso (design points, from the shoulders down to the hips): no skin
  // and no gap may show beside any dress. The dresses are placed at design (397.98, 451.1).
  const double kTorso[][2] = {{330, 782}, {462, 782}, {444, 560},
                              {456, 470}, {336, 470}, {348, 560}};
  auto inside = [&](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = std::size(kTorso) - 1; i < std::size(kTorso); j = i++) {
      double xi = kTorso[i][0], yi = kTorso[i][1], xj = kTorso[j][0], yj = kTorso[j][1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  for (int n = 1; n <= 10; ++n) {
    std::string name = "Dress " + std::to_string(n) + "_Use.png";
    Image img;
    ASSERT_TRUE(decode(fs::path(SALON_ASSETS_DIR) / name, img)) << name;
    int bare = 0, tested = 0;
    // Up to the neckline's lowest point; the torso's own edge is anti-aliased, so 1 point in.
    for (double y = 472; y <= 770; y += 2)
      for (double x = 330; x <= 462; x += 2) {
        if (!inside(x - 1, y) || !inside(x + 1, y)) continue;
        int px = static_cast<int>(x - 397.98 + img.w / 2.0);
        int py = static_cast<int>(img.h / 2.0 - (y - 451.1));
        ++tested;
        bare += img.rgba[(static_cast<size_t>(py) * img.w + px) * 4 + 3] < 250;
      }
    EXPECT_GT(tested, 4000);
    EXPECT_EQ(bare, 0) << name << " leaves the body bare at " << bare << " points";
  }
}

// ---- where the words are ----------------------------------------------------------------

namespace {

// The looks that carry words: the titles and language buttons (the language's name), and the
// splash, whose last frames spell the game's name.
bool may_carry_words(const Entry& e) {
  return e.recipe == "title" || e.recipe == "language" || e.recipe == "splash";
}

std::set<std::string> report_lines(const fs::path& p) {
  std::set<std::string> out;
  std::istringstream in(read_file(p));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.insert(line);
  return out;
}

}  // namespace

TEST(ArtWords, OnlyTheTitlesAndLanguageButtonsCarryText) {
  fs::path dir = scratch("words");
  ASSERT_EQ(
      run(std::string(SALON_ASSET_GEN) + " --manifest " + quoted(SALON_ASSET_MANIFEST) + " --out " +
          quoted((dir / "out").string()) + " --text-report " + quoted((dir / "report").string())),
      0);
  std::set<std::string> with_text = report_lines(dir / "report");
  int titles = 0;
  for (const Entry& e : manifest().entries) {
    if (e.kind != Kind::kImage) continue;
    if (!may_carry_words(e)) {
      EXPECT_EQ(with_text.count(e.name), 0u) << e.name << " carries text";
    }
    if (e.recipe == "title" || e.recipe == "language") {
      EXPECT_EQ(with_text.count(e.name), 1u) << e.name << " has no name on it";
      ++titles;
    }
  }
  EXPECT_EQ(titles, 22);
  // The debugging look puts the labels back, and the report sees them.
  ASSERT_EQ(run(std::string(SALON_ASSET_GEN) + " --manifest " + quoted(SALON_ASSET_MANIFEST) +
                " --labels --only Play-Button.png --only 'Dress 4_Use.png' --only " +
                "'Main-BG-1.png' --out " + quoted((dir / "labelled").string()) + " --text-report " +
                quoted((dir / "labelled_report").string())),
            0);
  EXPECT_EQ(report_lines(dir / "labelled_report"),
            (std::set<std::string>{"Play-Button.png", "Dress 4_Use.png", "Main-BG-1.png"}));
  fs::remove_all(dir);
}

namespace {

// The white letters of an image, counted as pieces that do not touch (4-connected).
int white_pieces(const Image& img) {
  std::vector<int> seen(static_cast<size_t>(img.w) * img.h, 0);
  auto white = [&](int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
    return p[3] > 128 && std::min({p[0], p[1], p[2]}) > 200;
  };
  int pieces = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      if (seen[static_cast<size_t>(y) * img.w + x] || !white(x, y)) continue;
      ++pieces;
      std::vector<std::pair<int, int>> todo = {{x, y}};
      seen[static_cast<size_t>(y) * img.w + x] = 1;
      while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : step) {
          int nx = cx + d[0], ny = cy + d[1];
          if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h) continue;
          size_t i = static_cast<size_t>(ny) * img.w + nx;
          if (seen[i] || !white(nx, ny)) continue;
          seen[i] = 1;
          todo.push_back({nx, ny});
        }
      }
    }
  return pieces;
}

// The mean x of the white pixels in the top fifth of the letters.
double top_ink_x(const Image& img) {
  int top = img.h, bottom = 0;
  auto white = [&](int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
    return p[3] > 128 && std::min({p[0], p[1], p[2]}) > 200;
  };
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (white(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  double sum = 0;
  int n = 0;
  for (int y = top; y <= top + (bottom - top) / 5; ++y)
    for (int x = 0; x < img.w; ++x)
      if (white(x, y)) sum += x, ++n;
  return n ? sum / n : -1;
}

}  // namespace

TEST(ArtWords, ArabicIsJoinedAndWrittenRightToLeft) {
  // The language button's look on black, for the name itself, for its letters kept apart by
  // zero-width non-joiners (each in its isolated form), and for alef before beh.
  const std::string zwnj = "\u200c";
  const std::string kName = "العربية";
  std::string apart;
  for (size_t i = 0; i < kName.size(); i += 2)  // every letter of the name is two bytes
    apart += kName.substr(i, 2) + (i + 2 < kName.size() ? zwnj : "");
  fs::path dir = scratch("arabic");
  std::ofstream(dir / "m.txt") << "joined.png | image | 400x150 | language lang=ar | #000000 | "
                               << kName << "\napart.png | image | 400x150 | language lang=ar | "
                               << "#000000 | " << apart
                               << "\nalefbeh.png | image | 400x150 | language lang=ar | #000000 | "
                               << "اب\n";
  ASSERT_EQ(run(std::string(SALON_ASSET_GEN) + " --manifest " + quoted((dir / "m.txt").string()) +
                " --out " + quoted((dir / "out").string())),
            0);
  Image joined, parted, alef_beh;
  ASSERT_TRUE(decode(dir / "out" / "joined.png", joined));
  ASSERT_TRUE(decode(dir / "out" / "apart.png", parted));
  ASSERT_TRUE(decode(dir / "out" / "alefbeh.png", alef_beh));
  // Joined, the seven letters make three strokes and their dots; apart, seven and the dots.
  EXPECT_LT(white_pieces(joined) + 3, white_pieces(parted));
  // The alef, the first letter and the tallest, stands at the right.
  EXPECT_GT(top_ink_x(alef_beh), alef_beh.w / 2.0);
  fs::remove_all(dir);
}

TEST(ArtWords, HindiVowelSignsStandWhereTheyAreRead) {
  // The vowel sign of "हि" comes after its consonant in the text but stands before it, to the
  // left, a tall stroke: shaping moves it there.
  fs::path dir = scratch("hindi");
  std::ofstream(dir / "m.txt") << "hi.png | image | 400x150 | language lang=hi | #000000 | हि\n";
  ASSERT_EQ(run(std::string(SALON_ASSET_GEN) + " --manifest " + quoted((dir / "m.txt").string()) +
                " --out " + quoted((dir / "out").string())),
            0);
  Image img;
  ASSERT_TRUE(decode(dir / "out" / "hi.png", img));
  int left = img.w, right = 0, tallest_x = 0, tallest = 0;
  for (int x = 0; x < img.w; ++x) {
    int n = 0;
    for (int y = 0; y < img.h; ++y) {
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
      n += p[3] > 128 && std::min({p[0], p[1], p[2]}) > 200;
    }
    if (n > 0) left = std::min(left, x), right = std::max(right, x);
    if (n > tallest) tallest = n, tallest_x = x;
  }
  ASSERT_LT(left, right);
  // Its stroke lies in the left third of the letters.
  EXPECT_LT(tallest_x, left + (right - left) / 3) << "the vowel sign's stroke is not on the left";
  fs::remove_all(dir);
}

// ---- read back by OCR -------------------------------------------------------------------

namespace {

bool have_tesseract() {
  return run("command -v tesseract >/dev/null 2>&1") == 0;
}

// The image as a black-on-white page for OCR: `ink` picks the pixels that are letters. Written
// as a binary PGM, `zoom` times the size, with a white margin.
void write_page(const Image& img, const fs::path& out, bool (*ink)(const uint8_t*), int zoom) {
  const int pad = 20, w = img.w * zoom + 2 * pad, h = img.h * zoom + 2 * pad;
  std::vector<uint8_t> page(static_cast<size_t>(w) * h, 255);
  for (int y = 0; y < img.h * zoom; ++y)
    for (int x = 0; x < img.w * zoom; ++x) {
      const uint8_t* p = &img.rgba[(static_cast<size_t>(y / zoom) * img.w + x / zoom) * 4];
      if (ink(p)) page[static_cast<size_t>(y + pad) * w + x + pad] = 0;
    }
  std::ofstream f(out, std::ios::binary);
  f << "P5\n" << w << " " << h << "\n255\n";
  f.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
}

// White letters (the buttons' and labels' look) and dark ones.
bool white_ink(const uint8_t* p) {
  return p[3] > 128 && std::min({p[0], p[1], p[2]}) > 225;
}
bool dark_ink(const uint8_t* p) {
  return p[3] > 128 && std::max({p[0], p[1], p[2]}) < 110;
}

std::string ocr(const fs::path& page, const std::string& psm) {
  fs::path txt = page;
  txt.replace_extension();
  // One thread a reading: the readings themselves run side by side.
  if (run("OMP_THREAD_LIMIT=1 tesseract " + quoted(page.string()) + " " + quoted(txt.string()) +
          " --psm " + psm + " >/dev/null 2>&1") != 0)
    return "";
  return read_file(txt.string() + ".txt");
}

// The words of a text, lower case, letters only.
std::set<std::string> words_of(const std::string& text) {
  std::set<std::string> out;
  std::string w;
  for (char ch : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(ch))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (!w.empty()) {
      out.insert(w);
      w.clear();
    }
  }
  return out;
}

}  // namespace

TEST(ArtWords, EachLanguageButtonShowsItsOwnNameNotItsEnglishOne) {
  if (!have_tesseract()) GTEST_SKIP() << "tesseract is not installed (Debian: tesseract-ocr)";
  // Language number order of the picker.
  const char* kEnglish[] = {"Arabic",  "Chinese",  "English", "French",  "German", "Hindi",
                            "Italian", "Japanese", "Korean",  "Russian", "Spanish"};
  fs::path dir = scratch("lang");
  for (int n = 1; n <= 11; ++n) {
    for (const char* pattern : {"Language_%d.png", "Language_title_%d.png"}) {
      char name[64];
      std::snprintf(name, sizeof name, pattern, n);
      SCOPED_TRACE(name);
      Image img;
      ASSERT_TRUE(decode(fs::path(SALON_ASSETS_DIR) / name, img));
      fs::path page = dir / (std::string(name) + ".pgm");
      write_page(img, page, white_ink, 2);
      std::set<std::string> words = words_of(ocr(page, "6"));
      std::string english = words_of(kEnglish[n - 1]).begin()->c_str();
      // The English button's own name is English; everywhere else the English name is absent.
      if (n != 3) {
        EXPECT_EQ(words.count(english), 0u) << "reads " << kEnglish[n - 1];
      }
      EXPECT_EQ(words.count("ar") + words.count("zh") + words.count("ja"), 0u) << "a code";
      // Names in the Latin script read back, which shows the reading works at all.
      if (n == 3) {
        EXPECT_EQ(words.count("english"), 1u);
      }
      if (n == 5) {
        EXPECT_EQ(words.count("deutsch"), 1u);
      }
      if (n == 7) {
        EXPECT_EQ(words.count("italiano"), 1u);
      }
    }
  }
  fs::remove_all(dir);
}

TEST(ArtWords, NoScreenOfTheTourCarriesACaption) {
  if (!have_tesseract()) GTEST_SKIP() << "tesseract is not installed (Debian: tesseract-ocr)";
  // Every word that the debugging look writes on a picture: screen names, button and tool
  // labels, item names. None may be read on any screen of the headless tour.
  std::set<std::string> caption_words = {"splash"};
  for (const Entry& e : manifest().entries)
    if (e.kind == Kind::kImage && !may_carry_words(e))
      for (const std::string& w : words_of(e.label))
        if (w.size() >= 4) caption_words.insert(w);
  ASSERT_GT(caption_words.size(), 30u);

  fs::path dir = scratch("tour");
  ASSERT_EQ(run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + quoted(SALON_PROGRAM) +
                " --headless --quiet --seed 1 --script " + quoted(SALON_TOUR) + " --shots " +
                quoted((dir / "shots").string()) + " --data-dir " +
                quoted((dir / "data").string()) + " >/dev/null 2>&1"),
            0);
  std::vector<fs::path> shots;
  for (const auto& f : fs::directory_iterator(dir / "shots"))
    if (f.path().extension() == ".png") shots.push_back(f.path());
  std::sort(shots.begin(), shots.end());
  ASSERT_GT(shots.size(), 20u);
  // Read six at a time: each shot's white letters (the labels' look) and its dark ones.
  auto read_shot = [&dir](const fs::path& shot) {
    Image img;
    if (!decode(shot, img)) return std::string("\x01unreadable");
    fs::path white = dir / (shot.stem().string() + "_white.pgm");
    fs::path dark = dir / (shot.stem().string() + "_dark.pgm");
    write_page(img, white, white_ink, 1);
    write_page(img, dark, dark_ink, 1);
    return ocr(white, "11") + " " + ocr(dark, "11");
  };
  std::vector<std::string> texts(shots.size());
  for (size_t first = 0; first < shots.size(); first += 6) {
    std::vector<std::future<std::string>> batch;
    for (size_t i = first; i < std::min(shots.size(), first + 6); ++i)
      batch.push_back(std::async(std::launch::async, read_shot, shots[i]));
    for (size_t i = 0; i < batch.size(); ++i)
      texts[first + i] = batch[i].get();
  }
  for (size_t i = 0; i < shots.size(); ++i) {
    const std::string& text = texts[i];
    ASSERT_NE(text, "\x01unreadable") << shots[i];
    for (const std::string& w : words_of(text))
      EXPECT_EQ(caption_words.count(w), 0u) << shots[i].filename() << " reads \"" << w << "\"";
  }
  fs::remove_all(dir);
}
