// Images by asset file name. A file that is missing or cannot be decoded gives null and one
// warning line in the log (the first time only).
//
// Memory: a picture is decoded when first asked for and kept while something shows it. After
// a scene change the pictures that neither the new scene nor the one just left uses are let
// go, so art that neighbouring screens share (the menu's, the hub's) survives a round trip
// without being decoded again, and a screen's art does not outlive the next one. A frame
// animation lets go of each frame once it has moved past it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/render_device.h"

namespace engine {

class TextureCache {
 public:
  TextureCache(RenderDevice* device, Log* log, std::string assets_dir)
      : device_(device), log_(log), assets_dir_(std::move(assets_dir)) {}

  std::shared_ptr<Texture> get(const std::string& file);
  std::string path_of(const std::string& file) const;
  // How many decodes the device was asked for.
  int decode_count() const { return decodes_; }
  // Decoded pictures held now.
  size_t held_count() const;
  bool holds(const std::string& file) const;
  void clear() { textures_.clear(); }

  // Lets go of the picture at once if nothing but the cache holds it (a frame animation's
  // frame behind it).
  void release_if_unused(const std::string& file);
  // Called once the old scene is gone: keeps what the running scene and the one before use.
  void scene_changed();

 private:
  struct Entry {
    std::shared_ptr<Texture> texture;  // null: missing (remembered, so it warns once)
    uint64_t seen = 0;                 // the last scene that asked for it or showed it
  };
  RenderDevice* device_;
  Log* log_;
  std::string assets_dir_;
  std::map<std::string, Entry, std::less<>> textures_;
  uint64_t scene_ = 0;
  int decodes_ = 0;
  std::set<std::string> warned_;  // files that decoded with a warning, already logged
};

}  // namespace engine
