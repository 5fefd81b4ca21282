/*
 * Maps file names to decoded textures shared with their users, and weighs their pixel bytes
 * against a budget. get() reads the size from the header, evicts to make room and then decodes; a
 * failed decode is kept as a null entry, so it is not tried again on each call. The preload calls
 * decode ahead but evict nothing. The cache's own reference counts as one use, so a use count of 1
 * marks a picture nobody else holds, which is what eviction and release look for.
 */
#include "engine/core/texture_cache.h"

#include <algorithm>

namespace engine {

namespace {

// Four bytes a pixel; a negative side counts as 0 instead of wrapping to a huge unsigned number.
uint64_t pixel_bytes(int w, int h) {
  return uint64_t(w > 0 ? w : 0) * uint64_t(h > 0 ? h : 0) * 4;
}

}  // namespace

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
  // What it will take, from its header, before any memory is taken for it. A header that
  // cannot be read is left to the device, which says why.
  int w = 0, h = 0;
  std::string unused;
  if (device_ && read_png_size(path_of(file), &w, &h, &unused) && !make_room(pixel_bytes(w, h))) {
    // The need is rounded up to whole MiB and the budget down: 820 x 1480 takes 4854400 bytes and
    // is logged as 5 MiB. No entry is made, so a later call tries again, without a second warning.
    if (log_ && refused_.insert(file).second)
      log_->warn(
          "image \"%s\" is not shown: its %d x %d pixels (%llu MiB) do not fit in the %llu "
          "MiB that pictures may take",
          file.c_str(), w, h,
          static_cast<unsigned long long>((pixel_bytes(w, h) + (1 << 20) - 1) >> 20),
          static_cast<unsigned long long>(budget_ >> 20));
    return nullptr;
  }
  ++decodes_;
  std::shared_ptr<Texture> texture =
      device_ ? device_->load_texture(path_of(file), &error) : nullptr;
  if (!texture && log_) log_->warn("missing image \"%s\" (%s)", file.c_str(), error.c_str());
  // A picture that decoded with a warning: said once, not again when it is decoded anew.
  if (texture && !error.empty() && log_ && warned_.insert(file).second)
    log_->warn("image \"%s\": %s", file.c_str(), error.c_str());
  const uint64_t bytes = texture ? pixel_bytes(static_cast<int>(texture->size().width),
                                               static_cast<int>(texture->size().height))
                                 : 0;
  textures_.emplace(file, Entry{texture, scene_, bytes});
  held_bytes_ += bytes;
  peak_bytes_ = std::max(peak_bytes_, held_bytes_);
  return texture;
}

bool TextureCache::preload(const std::string& file) {
  if (textures_.contains(file)) return holds(file);
  if (!worth_preloading(file)) return false;
  ++decodes_;
  std::string error;
  std::shared_ptr<Texture> texture = device_->load_texture(path_of(file), &error);
  // Failures and warnings leave no entry and no log line here, so a later get() decodes the file
  // again and reports them.
  if (!texture || !error.empty()) return false;
  hold_preloaded(file, std::move(texture));
  return true;
}

// False means work is left for another call; the pixel share is spent across the files in list
// order.
bool TextureCache::preload_some(std::span<const std::string> files, uint64_t pixels) {
  if (loading_ && std::find(files.begin(), files.end(), loading_file_) == files.end())
    loading_.reset();
  for (const std::string& file : files) {
    if (textures_.contains(file)) continue;
    if (loading_ && loading_file_ != file) continue;  // the picture under way is finished first
    if (!loading_) {
      if (!worth_preloading(file)) continue;
      // step() decodes at least one row even with nothing left, so a new picture must not be
      // started on an empty share.
      if (pixels == 0) return false;  // this call's share is spent
      loading_ = device_->begin_texture_load(path_of(file));
      if (!loading_) {  // no decoder in steps: at once
        preload(file);
        continue;
      }
      loading_file_ = file;
      ++decodes_;
    }
    if (!loading_->step(&pixels)) return false;
    std::string error;
    std::shared_ptr<Texture> texture = loading_->texture(&error);
    loading_.reset();
    // Still within the budget: other pictures may have come in while it decoded.
    if (texture && error.empty() && worth_preloading(file))
      hold_preloaded(file, std::move(texture));
  }
  return true;
}

bool TextureCache::worth_preloading(const std::string& file) const {
  int w = 0, h = 0;
  std::string error;
  return device_ && read_png_size(path_of(file), &w, &h, &error) &&
         held_bytes_ + pixel_bytes(w, h) <= budget_;
}

// The file must have no entry yet: emplace would keep the old one while held_bytes_ still grew.
void TextureCache::hold_preloaded(const std::string& file, std::shared_ptr<Texture> texture) {
  const uint64_t bytes = pixel_bytes(static_cast<int>(texture->size().width),
                                     static_cast<int>(texture->size().height));
  textures_.emplace(file, Entry{std::move(texture), scene_, bytes});
  held_bytes_ += bytes;
  peak_bytes_ = std::max(peak_bytes_, held_bytes_);
}

// Subtracts the size recorded at insertion, keeping held_bytes_ equal to the sum over the entries,
// and returns the next iterator so a loop can go on.
TextureCache::Entries::iterator TextureCache::erase(Entries::iterator it) {
  held_bytes_ -= it->second.bytes;
  return textures_.erase(it);
}

bool TextureCache::make_room(uint64_t bytes) {
  while (held_bytes_ + bytes > budget_) {
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
      const Entry& e = it->second;
      // Null entries are passed over, as dropping them frees no bytes; among unused pictures the
      // one seen in the earliest scene goes first.
      if (e.texture && e.texture.use_count() == 1 &&
          (oldest == textures_.end() || e.seen < oldest->second.seen))
        oldest = it;
    }
    if (oldest == textures_.end()) return false;  // everything held is on show
    erase(oldest);
  }
  return true;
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
  if (it != textures_.end() && it->second.texture && it->second.texture.use_count() == 1) erase(it);
}

void TextureCache::scene_changed() {
  ++scene_;
  loading_.reset();  // a picture loaded ahead for the scene that is gone
  for (auto it = textures_.begin(); it != textures_.end();) {
    Entry& e = it->second;
    // A miss costs nothing and keeps its single warning.
    if (e.texture && e.texture.use_count() > 1) e.seen = scene_;
    // An unused picture survives one scene change: last seen in scene 5, it stays when the counter
    // reaches 6 (5 + 1 < 6 is false) and goes at 7. Pictures still in use were just redated above,
    // so they stay.
    if (e.texture && e.seen + 1 < scene_)
      it = erase(it);
    else
      ++it;
  }
}

}  // namespace engine
