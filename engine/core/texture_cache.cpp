#include "engine/core/texture_cache.h"

namespace engine {

std::string TextureCache::path_of(const std::string& file) const {
  if (assets_dir_.empty() || (!file.empty() && file[0] == '/')) return file;
  return assets_dir_ + "/" + file;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  std::string error;
  ++decodes_;
  std::shared_ptr<Texture> texture =
      device_ ? device_->load_texture(path_of(file), &error) : nullptr;
  if (!texture && log_) log_->warn("missing image \"%s\" (%s)", file.c_str(), error.c_str());
  textures_.emplace(file, texture);
  return texture;
}

}  // namespace engine
