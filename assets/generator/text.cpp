/*
 * Draws labels by letting SDL2_ttf render a line in white, keeping its alpha channel as a coverage
 * mask and blending that mask into the canvas in the wanted colour. open() has to come first,
 * because it sets the path that fonts are loaded from on demand. Fonts stay cached by size and
 * outline until the destructor closes them. draw() and draw_at_pixel() settle size and position,
 * then pass single lines to draw_line().
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace salon_art {

TextRenderer::~TextRenderer() {
  for (auto& [key, f] : fonts_)
    TTF_CloseFont(f);
}

bool TextRenderer::open(const std::string& font_path, std::string& error) {
  path_ = font_path;
  if (!font(12, 0)) {
    error = font_path + ": cannot open the font: " + TTF_GetError();
    return false;
  }
  return true;
}

// The outline is part of the key because it is a setting of the font handle itself: outlined and
// plain letters of one size need separate handles.
TTF_Font* TextRenderer::font(int px, int outline) {
  auto key = std::make_pair(px, outline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), px);
  if (!f) return nullptr;
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  fonts_[key] = f;
  return f;
}

int TextRenderer::width_of(const std::string& text, int px) {
  TTF_Font* f = font(px, 0);
  int w = 0, h = 0;
  if (!f || text.empty() || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

void TextRenderer::draw_line(Canvas& canvas, const std::string& line, double cx_px, double cy_px,
                             int px, Colour colour, int outline_px, Colour outline) {
  if (line.empty()) return;
  // The outline goes down first and the letters over it. Both masks are centred on the same point,
  // so the larger outlined one sticks out evenly.
  for (int pass = 0; pass < 2; ++pass) {
    int o = pass == 0 ? outline_px : 0;
    if (pass == 0 && outline_px <= 0) continue;
    TTF_Font* f = font(px, o);
    if (!f) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return;
    std::vector<uint8_t> mask(static_cast<size_t>(conv->w) * conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
      // Rows are found by pitch, since SDL may pad them; in RGBA32 the fourth byte is alpha on any
      // byte order.
      const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch;
      for (int x = 0; x < conv->w; ++x)
        mask[static_cast<size_t>(y) * conv->w + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(conv);
    int x0 = static_cast<int>(std::lround(cx_px - conv->w / 2.0));
    int y0 = static_cast<int>(std::lround(cy_px - conv->h / 2.0));
    canvas.blit_mask(mask, conv->w, conv->h, x0, y0, pass == 0 ? outline : colour);
    SDL_FreeSurface(conv);
  }
}

void TextRenderer::draw(Canvas& canvas, const std::string& text, Vec centre, int px, Colour colour,
                        int max_width, int outline_px, Colour outline) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  std::string l;
  while (std::getline(ss, l, '\n'))
    lines.push_back(l);
  if (lines.empty()) return;
  ++draws_;
  // Shrinks all lines together until the widest, outline included, fits. It stops at 6 pixels,
  // where text may still be too wide.
  if (max_width > 0) {
    for (;;) {
      int widest = 0;
      for (auto& line : lines)
        widest = std::max(widest, width_of(line, px) + 2 * outline_px);
      if (widest <= max_width || px <= 6) break;
      --px;
    }
  }
  TTF_Font* f = font(px, 0);
  if (!f) return;
  int line_h = TTF_FontLineSkip(f);
  Vec c = canvas.to_pixel(centre);
  double top = c.y - line_h * (lines.size() - 1) / 2.0;
  for (size_t i = 0; i < lines.size(); ++i)
    draw_line(canvas, lines[i], c.x, top + i * line_h, px, colour, outline_px, outline);
}

void TextRenderer::draw_at_pixel(Canvas& canvas, const std::string& text, int x, int y, int px,
                                 Colour colour, int max_width) {
  ++draws_;
  if (max_width > 0)
    while (px > 6 && width_of(text, px) > max_width)
      --px;
  TTF_Font* f = font(px, 0);
  if (!f) return;
  int w = width_of(text, px);
  int h = TTF_FontHeight(f);
  // draw_line() wants a centre, hence the half width and height.
  draw_line(canvas, text, x + w / 2.0, y + h / 2.0, px, colour, 0, colour);
}

}  // namespace salon_art
