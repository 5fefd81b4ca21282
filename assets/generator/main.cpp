// salon_asset_gen: builds every placeholder asset of Pearlbox Salon from assets/manifest.txt.
//
//   salon_asset_gen --manifest FILE --out DIR [--only NAME]... [--font FILE]
//                   [--contact-sheet FILE] [--labels] [--text-report FILE]
//
// --labels draws the debugging look (every picture labelled, items numbered); --text-report
// writes the names of the pictures that carry any text, one a line.
//
// Output is deterministic: the same manifest and generator give the same bytes. A bad
// manifest line stops the run with "FILE:LINE: message" and exit code 2; a file that cannot be
// written gives exit code 1.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "art.h"
#include "canvas.h"
#include "manifest.h"
#include "particles.h"
#include "png_writer.h"
#include "sound.h"
#include "text.h"

#ifndef SALON_ART_FONT
// Used only when the build does not define SALON_ART_FONT; --font overrides either value at run
// time.
#define SALON_ART_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace fs = std::filesystem;
using namespace salon_art;

namespace {

// The last step of every write: the finished temporary file replaces the old one at once.
bool move_into_place(const std::string& tmp, const std::string& path, std::string& error) {
  // The error_code form of rename reports failure through ec instead of throwing, so the callers
  // can pass a message up.
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    error = path + ": cannot rename: " + ec.message();
    return false;
  }
  return true;
}

// The picture is first written beside its target, in the same directory, so the rename stays
// within one file system and a failed encode leaves the old picture untouched. The half-written
// temporary file is removed on that path.
bool save_png(const Canvas& c, const std::string& path, std::string& error, int level = 3) {
  std::string tmp = path + ".tmp";
  if (!write_png(c, tmp, error, level)) {
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
  }
  return move_into_place(tmp, path, error);
}

bool save_bytes(const std::string& path, const void* data, size_t size, std::string& error) {
  std::string tmp = path + ".tmp";
  {
    // The stream lives in its own block so that it is flushed and closed before the file is
    // renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
      error = path + ": cannot write";
      return false;
    }
  }
  return move_into_place(tmp, path, error);
}

// The contact sheet shows one image of every look (and a few splash frames and thumbnails),
// each shrunk into a cell with its file name under it, on a checkerboard for transparency.
bool contact_sheet(const Manifest& m, TextRenderer& text, const ArtOptions& options,
                   const std::string& path, std::string& error) {
  // These pointers refer into m.entries, so the manifest must outlive the list and its entries
  // must not move meanwhile.
  std::vector<const Entry*> picks;
  std::set<std::string> looks;
  for (const Entry& e : m.entries) {
    if (e.kind != Kind::kImage) continue;
    std::string key = e.recipe + ":" + e.variant;
    bool extra = (e.recipe == "splash" && (e.number() == 20 || e.number() == 47)) ||
                 (e.recipe == "thumb" && e.number() == 6) || (e.recipe == "tile") ||
                 (e.recipe == "dress" && e.number() == 4) ||
                 (e.recipe == "hairworn" && e.number() == 4) ||
                 (e.name == "Sound-Off.png" || e.name == "Play-Button.png" ||
                  e.name == "Language_title_3.png" || e.name == "Cream 2 Face mask.png");
    // The insert stands first so that it runs for each image. The first image of a look in
    // manifest order is picked, later ones only when they are extras, and an image that is both is
    // still added once.
    if (looks.insert(key).second || extra) picks.push_back(&e);
  }
  const int cell_w = 112, cell_h = 132, pic = 96, cols = 12;
  // Rounds up to whole rows: 24 picks give 35 / 12 = 2 rows, 25 give 36 / 12 = 3. With no picks
  // the sheet is just the 34-pixel title strip.
  const int rows = static_cast<int>((picks.size() + cols - 1) / cols);
  Canvas sheet(cols * cell_w, rows * cell_h + 34);
  sheet.clear(rgb(250, 248, 252));
  text.draw_at_pixel(sheet,
                     "Pearlbox Salon placeholder art: one image of each look (" +
                         std::to_string(m.entries.size()) + " assets in the manifest)",
                     10, 6, 18, rgb(60, 40, 70));
  for (size_t i = 0; i < picks.size(); ++i) {
    const Entry& e = *picks[i];
    // Cells fill row by row below the title strip: pick 13 lands in column 1, row 1, at cx = 112,
    // cy = 34 + 132 = 166.
    int cx = static_cast<int>(i % cols) * cell_w, cy = 34 + static_cast<int>(i / cols) * cell_h;
    Canvas img(e.width, e.height);
    std::string err;
    // One picture that cannot be drawn abandons the whole sheet before anything is written.
    if (!draw_image(e, img, text, err, options)) {
      error = err;
      return false;
    }
    // The smaller ratio makes the whole picture fit: 192x384 gives min(0.5, 0.25), so 48x96. Small
    // pictures are enlarged by the same rule.
    double k = std::min(pic / double(e.width), pic / double(e.height));
    // Truncation could bring a very thin picture to zero, so each side is kept at one pixel or
    // more: 1000x4 scales to 96 x 0.384 and becomes 96x1.
    int w = std::max(1, static_cast<int>(e.width * k)),
        h = std::max(1, static_cast<int>(e.height * k));
    int x0 = cx + (cell_w - w) / 2, y0 = cy + 4 + (pic - h) / 2;
    Canvas checker(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Squares are 8 pixels wide: x = 0 to 7 in the top row is 240, x = 8 to 15 is 222.
        uint8_t v = ((x / 8 + y / 8) % 2) ? 222 : 240;
        uint8_t* p = &checker.rgba()[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    // The checkerboard must go down first, so that it shows through the transparent parts of the
    // picture.
    sheet.draw_scaled(checker, x0, y0, w, h);
    sheet.draw_scaled(img, x0, y0, w, h);
    std::string name = e.name;
    std::string size = std::to_string(e.width) + "x" + std::to_string(e.height);
    text.draw_at_pixel(sheet, name, cx + 3, cy + pic + 8, 10, rgb(40, 30, 50), cell_w - 6);
    text.draw_at_pixel(sheet, size, cx + 3, cy + pic + 22, 9, rgb(120, 110, 130), cell_w - 6);
  }
  return save_png(sheet, path, error, 9);
}

int usage() {
  std::fprintf(stderr,
               "usage: salon_asset_gen --manifest FILE --out DIR [--only NAME]... "
               "[--font FILE] [--contact-sheet FILE] [--labels] [--text-report FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest_path, out_dir, font = SALON_ART_FONT, sheet_path, report_path;
  std::set<std::string> only;
  ArtOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it. At the end of the list it
    // returns false, so the option falls through to the "bad argument" message.
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string v;
    // The name is compared first, so an argument is consumed only by the option that matches.
    if (a == "--manifest" && value(manifest_path)) continue;
    if (a == "--out" && value(out_dir)) continue;
    if (a == "--font" && value(font)) continue;
    if (a == "--contact-sheet" && value(sheet_path)) continue;
    if (a == "--text-report" && value(report_path)) continue;
    if (a == "--labels") {
      options.labels = true;
      continue;
    }
    if (a == "--only" && value(v)) {
      only.insert(v);
      continue;
    }
    std::fprintf(stderr, "salon_asset_gen: bad argument '%s'\n", a.c_str());
    return usage();
  }
  // A manifest is required with at least one of --out and --contact-sheet; a text report alone is
  // not enough.
  if (manifest_path.empty() || (out_dir.empty() && sheet_path.empty())) return usage();

  Manifest m;
  std::string error;
  if (!load_manifest(manifest_path, m, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // Every particle texture must be an image of the manifest, so that it is generated too.
  for (const Entry& e : m.entries) {
    if (e.kind != Kind::kParticles) continue;
    // For a particle entry, label holds the name of its texture.
    const Entry* tex = m.find(e.label);
    if (!tex || tex->kind != Kind::kImage) {
      std::fprintf(stderr, "%s:%d: texture '%s' of '%s' is not an image of the manifest\n",
                   manifest_path.c_str(), e.line, e.label.c_str(), e.name.c_str());
      return 2;
    }
  }
  for (const std::string& name : only)
    if (!m.find(name)) {
      std::fprintf(stderr, "salon_asset_gen: --only '%s' is not in %s\n", name.c_str(),
                   manifest_path.c_str());
      return 2;
    }

  if (TTF_Init() != 0) {
    std::fprintf(stderr, "salon_asset_gen: cannot start SDL_ttf: %s\n", TTF_GetError());
    return 1;
  }
  int rc = 0;
  std::string with_text;  // the pictures that carry words, for --text-report
  {
    // The enclosing block destroys the renderer before the TTF_Quit that follows it.
    TextRenderer text;
    if (!text.open(font, error)) {
      std::fprintf(stderr, "salon_asset_gen: %s\n", error.c_str());
      TTF_Quit();
      return 1;
    }
    if (!out_dir.empty()) {
      std::error_code ec;
      fs::create_directories(out_dir, ec);
      for (const Entry& e : m.entries) {
        // An empty set means no filter, so the whole manifest is built.
        if (!only.empty() && !only.count(e.name)) continue;
        std::string path = (fs::path(out_dir) / e.name).string();
        bool ok = true;
        std::string err;
        if (e.kind == Kind::kImage) {
          Canvas c(e.width, e.height);
          // A change in the count across draw_image shows that this picture drew text, whatever
          // its recipe.
          uint64_t before = text.draw_count();
          ok = draw_image(e, c, text, err, options);
          if (text.draw_count() != before) with_text += e.name + "\n";
          if (ok) {
            ok = save_png(c, path, err);
            if (!ok) rc = 1;
          }
        } else if (e.kind == Kind::kParticles) {
          std::string xml;
          // The file is written only if the text was built, and err comes from whichever step
          // failed.
          ok = particle_plist(e, xml, err) && save_bytes(path, xml.data(), xml.size(), err);
        } else {
          std::vector<uint8_t> wav;
          ok = synthesise(e, wav, err) && save_bytes(path, wav.data(), wav.size(), err);
        }
        if (!ok) {
          std::fprintf(stderr, "%s:%d: %s: %s\n", manifest_path.c_str(), e.line, e.name.c_str(),
                       err.c_str());
          // Keeps the 1 set by a failed PNG save; a drawing error becomes 2.
          if (rc == 0) rc = 2;
          // The first failure ends the run, but files already finished stay in place.
          break;
        }
      }
    }
    // The report covers only the pictures drawn in the loop above, so --only narrows it and
    // without --out it is empty.
    if (rc == 0 && !report_path.empty() &&
        !save_bytes(report_path, with_text.data(), with_text.size(), error)) {
      std::fprintf(stderr, "salon_asset_gen: %s\n", error.c_str());
      rc = 1;
    }
    // The sheet draws its pictures afresh from the whole manifest, so it needs no output directory
    // and ignores --only.
    if (rc == 0 && !sheet_path.empty() && !contact_sheet(m, text, options, sheet_path, error)) {
      std::fprintf(stderr, "salon_asset_gen: contact sheet: %s\n", error.c_str());
      rc = 1;
    }
  }
  TTF_Quit();
  return rc;
}
