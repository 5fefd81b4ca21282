// Labels on the placeholder art, rendered with SDL2_ttf and the DejaVu font.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace salon_art {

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

 private:
  TTF_Font* font(int px, int outline);
  void draw_line(Canvas& canvas, const std::string& line, double cx_px, double cy_px, int px,
                 Colour colour, int outline_px, Colour outline);

  std::string path_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace salon_art
