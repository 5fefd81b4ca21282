#include "engine/core/texture_cache.h"

namespace engine {

std::string TextureCache::path_of(const std::string& file) const {
  if (assets_dir_.empty() || (!file.empty() && file[0] == '/')) return file;
  return assets_dir_ + "/" + file;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) {
    it->second.seen = scene_;
    return it->second.texture;
  }
  std::string error;
  ++decodes_;
  std::shared_ptr<Texture> texture =
      device_ ? device_->load_texture(path_of(file), &error) : nullptr;
  if (!texture && log_) log_->warn("missing image \"%s\" (%s)", file.c_str(), error.c_str());
  // A picture that decoded with a warning: said once, not again when it is decoded anew.
  if (texture && !error.empty() && log_ && warned_.insert(file).second)
    log_->warn("image \"%s\": %s", file.c_str(), error.c_str());
  textures_.emplace(file, Entry{texture, scene_});
  return texture;
}

size_t TextureCache::held_count() const {
  size_t n = 0;
  for (const auto& [file, e] : textures_)
    n += e.texture != nullptr;
  return n;
}

bool TextureCache::holds(const std::string& file) const {
  auto it = textures_.find(file);
  return it != textures_.end() && it->second.texture;
}

void TextureCache::release_if_unused(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end() && it->second.texture && it->second.texture.use_count() == 1)
    textures_.erase(it);
}

void TextureCache::scene_changed() {
  ++scene_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    Entry& e = it->second;
    // A miss costs nothing and keeps its single warning.
    if (e.texture && e.texture.use_count() > 1) e.seen = scene_;
    if (e.texture && e.seen + 1 < scene_)
      it = textures_.erase(it);
    else
      ++it;
  }
}

}  // namespace engine
