// Text drawn with SDL_ttf into textures of the render device, for what the window draws
// itself (its question, its frame counter); the game's own words are in its art.
// This header includes no SDL header.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/render/sdl_render_device.h"

namespace engine {

class SdlText {
 public:
  // The font file; null (and *error) when SDL_ttf cannot start or the file cannot be read.
  static std::unique_ptr<SdlText> open(const std::string& font_path, std::string* error);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // One line of UTF-8 text, `pixel_height` tall, in `color`; null if it cannot be drawn.
  std::shared_ptr<Texture> render(SdlRenderDevice& device, const std::string& text,
                                  int pixel_height, Color4B color);

 private:
  explicit SdlText(std::string font_path) : path_(std::move(font_path)) {}
  void* font(int pixel_height);  // TTF_Font*, opened once per size

  std::string path_;
  std::map<int, void*> fonts_;
};

}  // namespace engine
