/*
 * Turns a line of text into a device texture: SDL_ttf rasterises it, the pixels are converted to
 * tightly packed RGBA, and the device uploads them. Fonts are opened on demand and kept per size
 * until the object dies, so repeated draws at one size reuse the same handle.
 */
#include "engine/render/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

namespace engine {

std::unique_ptr<SdlText> SdlText::open(const std::string& font_path, std::string* error) {
  // TTF_Init counts its callers; each SdlText balances it with one TTF_Quit.
  if (TTF_Init() != 0) {
    if (error) *error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlText> text(new SdlText(font_path));
  // Size 32 is a probe that the file is readable, and it stays cached. On failure, `text` is
  // destroyed on return, which balances TTF_Init.
  if (!text->font(32)) {
    if (error) *error = "cannot read the font " + font_path + ": " + TTF_GetError();
    return nullptr;
  }
  return text;
}

SdlText::~SdlText() {
  // Fonts must be closed before TTF_Quit, which may shut the library down.
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
  TTF_Quit();
}

void* SdlText::font(int pixel_height) {
  auto it = fonts_.find(pixel_height);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), pixel_height);
  // A failed open is stored as null too, so that size is not retried.
  fonts_[pixel_height] = f;
  return f;
}

std::shared_ptr<Texture> SdlText::render(SdlRenderDevice& device, const std::string& text,
                                         int pixel_height, Color4B color) {
  auto* f = static_cast<TTF_Font*>(font(pixel_height));
  if (!f || text.empty()) return nullptr;
  SDL_Surface* drawn =
      TTF_RenderUTF8_Blended(f, text.c_str(), {color.r, color.g, color.b, color.a});
  if (!drawn) return nullptr;
  // RGBA32 means R, G, B, A in memory order on either endianness, as create_texture_rgba expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, since SDL may pad them; the copy drops any padding.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
  }
  std::shared_ptr<Texture> texture = device.create_texture_rgba(rgba->w, rgba->h, pixels.data());
  SDL_FreeSurface(rgba);
  return texture;
}

}  // namespace engine
