// Images by asset file name. Each file is decoded once per run; a file that is missing or
// cannot be decoded gives null and one warning line in the log (the first time only).
#pragma once

#include <map>
#include <memory>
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
  // How many decodes the device was asked for (a file is asked for once).
  int decode_count() const { return decodes_; }
  void clear() { textures_.clear(); }

 private:
  RenderDevice* device_;
  Log* log_;
  std::string assets_dir_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  int decodes_ = 0;
};

}  // namespace engine
