// Words in the game's eleven languages, each in its own script: HarfBuzz shapes the line (Arabic
// joined and right to left, Devanagari with its conjuncts and vowel signs), FreeType draws each
// glyph of the Noto font for that script, and the canvas composites the coverage.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "text.h"

#ifndef SALON_NOTO_CORE_DIR
#define SALON_NOTO_CORE_DIR "/usr/share/fonts/truetype/noto"
#endif
#ifndef SALON_NOTO_CJK_DIR
#define SALON_NOTO_CJK_DIR "/usr/share/fonts/opentype/noto"
#endif

namespace salon_art {

namespace {

// One row ties a language code to its font face and to the settings HarfBuzz shapes it with.
struct Script {
  const char* lang;
  const char* file;  // Debian: fonts-noto-core, fonts-noto-cjk
  int face;          // the face inside a font collection
  hb_script_t script;
  hb_direction_t direction;
};

const std::string kCore = SALON_NOTO_CORE_DIR, kCjk = SALON_NOTO_CJK_DIR;

// Order matters: script_of() takes the first match, and the row with the empty code matches
// everything, so it must stay last. The three CJK rows share one collection and differ in the face
// index.
const Script kScripts[] = {
    {"ar", "NotoSansArabic-Bold.ttf", 0, HB_SCRIPT_ARABIC, HB_DIRECTION_RTL},
    {"hi", "NotoSansDevanagari-Bold.ttf", 0, HB_SCRIPT_DEVANAGARI, HB_DIRECTION_LTR},
    {"ja", "NotoSansCJK-Bold.ttc", 0, HB_SCRIPT_HAN, HB_DIRECTION_LTR},
    {"ko", "NotoSansCJK-Bold.ttc", 1, HB_SCRIPT_HANGUL, HB_DIRECTION_LTR},
    {"zh", "NotoSansCJK-Bold.ttc", 2, HB_SCRIPT_HAN, HB_DIRECTION_LTR},
    {"ru", "NotoSans-Bold.ttf", 0, HB_SCRIPT_CYRILLIC, HB_DIRECTION_LTR},
    {"", "NotoSans-Bold.ttf", 0, HB_SCRIPT_LATIN, HB_DIRECTION_LTR},  // every other language
};

// Codes are compared whole, so "ar-EG" does not find the "ar" row and gets the Latin one.
const Script& script_of(const std::string& lang) {
  for (const Script& s : kScripts)
    if (lang == s.lang || !*s.lang) return s;
  return kScripts[std::size(kScripts) - 1];
}

std::string font_path(const Script& s) {
  std::string file = s.file;
  return (file.find("CJK") != std::string::npos ? kCjk : kCore) + "/" + file;
}

// One shaped line as a coverage mask, `baseline` pixels below its top.
struct LineMask {
  // `a` holds one coverage byte per pixel, row by row, w * h in all.
  int w = 0, h = 0, baseline = 0;
  std::vector<uint8_t> a;
};

}  // namespace

// Keeps FreeType and each font face open between calls, so a font file is opened once however many
// lines use it. line() changes the pixel size of the shared face, so each call sets it anew.
class Shaper {
 public:
  // Faces go first: closing the library also destroys its faces, and their handles would then be
  // dead.
  ~Shaper() {
    for (auto& [key, face] : faces_)
      FT_Done_Face(face);
    if (lib_) FT_Done_FreeType(lib_);
  }

  // The cache owns the returned face, so callers must not close it. A failed open is not stored,
  // and the next call tries again.
  FT_Face face(const Script& s, std::string& error) {
    if (!lib_ && FT_Init_FreeType(&lib_) != 0) {
      error = "cannot start FreeType";
      return nullptr;
    }
    std::string path = font_path(s);
    auto key = std::make_pair(path, s.face);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(lib_, path.c_str(), s.face, &f) != 0) {
      error = path + ": cannot open the font (Debian: fonts-noto-core, fonts-noto-cjk)";
      return nullptr;
    }
    faces_[key] = f;
    return f;
  }

  // Shapes and rasterises `text` at `px` pixels; `width` is the advance of the whole line.
  bool line(const Script& s, const std::string& text, int px, LineMask& out, std::string& error) {
    FT_Face f = face(s, error);
    if (!f) return false;
    // Must precede the HarfBuzz font, which takes its scale from the face's current size.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    // Holds its own reference to the face, so destroying the font below leaves the cached face
    // open.
    hb_font_t* font = hb_ft_font_create_referenced(f);
    // The same flag as in FT_Load_Glyph below, so that the advances fit the outlines drawn.
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, text.c_str(), -1, 0, -1);
    hb_buffer_set_direction(buf, s.direction);
    hb_buffer_set_script(buf, s.script);
    hb_buffer_set_language(buf, hb_language_from_string(s.lang, -1));
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    // Glyphs come in visual order, left to right, right-to-left scripts included.
    struct Placed {
      int x, y, w, h;
      std::vector<uint8_t> a;
    };
    std::vector<Placed> glyphs;
    // In fractional pixels (positions come in 1/64), rounded only when a glyph is placed, so
    // errors do not add up: two advances of 672 put the pen at 10.5 and 21, drawn at 11 and 21,
    // not 22.
    double pen = 0;
    // Starting from the font's own metrics gives lines of one font and size the same height,
    // unless a glyph reaches further.
    int ascent = static_cast<int>(std::ceil(f->size->metrics.ascender / 64.0));
    int descent = static_cast<int>(std::ceil(-f->size->metrics.descender / 64.0));
    int minx = 0, maxx = 0;
    for (unsigned i = 0; i < n; ++i) {
      // After shaping, `codepoint` holds a glyph index, not a character. A glyph that fails to
      // load or render is left out, but its advance still counts.
      if (FT_Load_Glyph(f, info[i].codepoint, FT_LOAD_NO_HINTING) == 0 &&
          FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f->glyph->bitmap;
        Placed g;
        g.x = static_cast<int>(std::lround(pen + pos[i].x_offset / 64.0)) + f->glyph->bitmap_left;
        // Rows count downwards from the baseline while FreeType measures upwards, hence the signs:
        // a bitmap_top of 20 gives y = -20.
        g.y = -static_cast<int>(std::lround(pos[i].y_offset / 64.0)) - f->glyph->bitmap_top;
        g.w = static_cast<int>(bm.width);
        g.h = static_cast<int>(bm.rows);
        g.a.resize(static_cast<size_t>(g.w) * g.h);
        // Copied because the next load overwrites the glyph slot; `pitch` may exceed the width
        // where rows are padded.
        for (int y = 0; y < g.h; ++y)
          for (int x = 0; x < g.w; ++x)
            g.a[static_cast<size_t>(y) * g.w + x] = bm.buffer[y * bm.pitch + x];
        if (g.w > 0) {
          minx = std::min(minx, g.x);
          maxx = std::max(maxx, g.x + g.w);
          ascent = std::max(ascent, -g.y);
          descent = std::max(descent, g.y + g.h);
        }
        glyphs.push_back(std::move(g));
      }
      pen += pos[i].x_advance / 64.0;
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    // Takes in trailing spaces, which have an advance but no pixels.
    maxx = std::max(maxx, static_cast<int>(std::ceil(pen)));
    // minx is negative when a glyph hangs left of the origin: with -2 and 50 the mask is 52 wide,
    // and that glyph lands in column 0.
    out.w = maxx - minx;
    out.h = ascent + descent;
    out.baseline = ascent;
    out.a.assign(static_cast<size_t>(std::max(0, out.w)) * std::max(0, out.h), 0);
    for (const Placed& g : glyphs)
      for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
          int tx = g.x - minx + x, ty = g.y + ascent + y;
          if (tx < 0 || ty < 0 || tx >= out.w || ty >= out.h) continue;
          uint8_t& d = out.a[static_cast<size_t>(ty) * out.w + tx];
          // The larger coverage wins, so overlapping glyphs cannot overflow a byte.
          d = std::max(d, g.a[static_cast<size_t>(y) * g.w + x]);
        }
    return true;
  }

 private:
  FT_Library lib_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
};

// Placed after the class because delete needs the complete type to run its destructor.
void ShaperDeleter::operator()(Shaper* s) const {
  delete s;
}

namespace {

// The mask grown by `r` pixels in every direction: the outline under the letters.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& a, int w, int h, int r) {
  std::vector<uint8_t> out(a.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = a[static_cast<size_t>(y) * w + x];
      if (!v) continue;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          // The extra r rounds the disc out: for r = 2 the limit is 6, so (2,1) with 5 is in and
          // (2,2) with 8 is out.
          if (dx * dx + dy * dy > r * r + r) continue;
          int tx = x + dx, ty = y + dy;
          if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          uint8_t& d = out[static_cast<size_t>(ty) * w + tx];
          d = std::max(d, v);
        }
    }
  return out;
}

}  // namespace

// Shrinks the line until it fits, then draws it centred on `centre`. If shaping fails nothing is
// drawn, and the message is passed on only when `error` is not null.
bool TextRenderer::draw_script(Canvas& canvas, const std::string& text, const std::string& lang,
                               Vec centre, int px, Colour colour, int max_width, int outline_px,
                               Colour outline, std::string* error) {
  if (!shaper_) shaper_.reset(new Shaper);
  const Script& s = script_of(lang);
  std::string err;
  LineMask m;
  for (;;) {
    if (!shaper_->line(s, text, px, m, err)) {
      if (error) *error = err;
      return false;
    }
    // A max_width of 0 or less means no limit. At 8 pixels the line is accepted even if it is
    // still too wide, which also ends the loop.
    if (max_width <= 0 || m.w + 2 * outline_px <= max_width || px <= 8) break;
    // At 40 px, a 300 pixel line with outline 4 and a limit of 200 gives 40 * 200 / 309 = 25. The
    // line is then shaped again, as widths do not scale exactly.
    px = std::max(8, px * max_width / (m.w + 2 * outline_px + 1));
  }
  ++draws_;
  // Padded so that the outline has room around the letters.
  const int pad = outline_px + 1, w = m.w + 2 * pad, h = m.h + 2 * pad;
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      mask[static_cast<size_t>(y + pad) * w + x + pad] = m.a[static_cast<size_t>(y) * m.w + x];
  Vec c = canvas.to_pixel(centre);
  // Centres the line box, ascent plus descent, rather than the inked part.
  int x0 = static_cast<int>(std::lround(c.x - w / 2.0));
  int y0 = static_cast<int>(std::lround(c.y - h / 2.0));
  // The outline goes down first so that the letters cover its middle; both masks have the same
  // size and so share one origin.
  if (outline_px > 0) canvas.blit_mask(dilate(mask, w, h, outline_px), w, h, x0, y0, outline);
  canvas.blit_mask(mask, w, h, x0, y0, colour);
  return true;
}

}  // namespace salon_art
