// Text on the art: short Latin labels rendered with SDL2_ttf and the DejaVu font, and words in
// every script of the game's languages, shaped with HarfBuzz and drawn with the Noto fonts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace salon_art {

class Shaper;
struct ShaperDeleter {
  void operator()(Shaper* s) const;
};

class TextRenderer {
 public:
  TextRenderer() = default;
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Opens the font file; false (with a message in `error`) when it cannot.
  bool open(const std::string& font_path, std::string& error);

  // Draws `text` centred on the user point `centre`, `px` pixels high. The size shrinks until
  // the text fits `max_width` pixels (0 = no limit). An outline of `outline_px` pixels in
  // `outline` is drawn under the letters when outline_px > 0. "\n" splits lines.
  void draw(Canvas& canvas, const std::string& text, Vec centre, int px, Colour colour,
            int max_width = 0, int outline_px = 0, Colour outline = Colour{0, 0, 0, 1});
  // Like draw(), with the text's top-left corner at pixel (x, y).
  void draw_at_pixel(Canvas& canvas, const std::string& text, int x, int y, int px, Colour colour,
                     int max_width = 0);
  int width_of(const std::string& text, int px);

  // Draws one line in the script of `lang` (a language code: ar, zh, en, fr, de, hi, it, ja, ko,
  // ru, es), shaped with HarfBuzz (joined Arabic right to left, Devanagari conjuncts) in the
  // Noto font for that script, centred on `centre`. The size shrinks until the line fits
  // `max_width` pixels (0 = no limit). False with a message when the script's font is missing.
  bool draw_script(Canvas& canvas, const std::string& text, const std::string& lang, Vec centre,
                   int px, Colour colour, int max_width = 0, int outline_px = 0,
                   Colour outline = Colour{0, 0, 0, 1}, std::string* error = nullptr);

  // How many pieces of text have been drawn so far: the generator compares it before and after
  // each image to report which pictures carry words.
  uint64_t draw_count() const { return draws_; }

 private:
  TTF_Font* font(int px, int outline);
  void draw_line(Canvas& canvas, const std::string& line, double cx_px, double cy_px, int px,
                 Colour colour, int outline_px, Colour outline);

  std::string path_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::unique_ptr<Shaper, ShaperDeleter> shaper_;
  uint64_t draws_ = 0;
};

}  // namespace salon_art
