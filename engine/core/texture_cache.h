// Images by asset file name. A file that is missing or cannot be decoded gives null and one
// warning line in the log (the first time only).
//
// Memory: a picture is decoded when first asked for and kept while something shows it. After
// a scene change the pictures that neither the new scene nor the one just left uses are let
// go, so art that neighbouring screens share (the menu's, the hub's) survives a round trip
// without being decoded again, and a screen's art does not outlive the next one. A frame
// animation lets go of each frame once it has moved past it.
//
// Budget: the decoded pictures together stay within kTextureBudgetBytes (4 bytes a pixel, as
// the header tells before decoding). A picture that would pass it first makes room by letting
// go of those nothing shows, the longest unused first; one that still does not fit is not
// decoded, with one warning naming it, and is tried again when it is next asked for.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/core/render_device.h"

namespace engine {

// What all decoded pictures together may take: a few times what the busiest screen needs
// (about 30 MiB), well below what the game may use in all.
inline constexpr uint64_t kTextureBudgetBytes = uint64_t{128} << 20;

class TextureCache {
 public:
  TextureCache(RenderDevice* device, Log* log, std::string assets_dir)
      : device_(device), log_(log), assets_dir_(std::move(assets_dir)) {}

  std::shared_ptr<Texture> get(const std::string& file);
  // Decodes a picture ahead of its first get(), quietly: kept as get() keeps it when it
  // decodes cleanly and fits the budget without letting anything go; otherwise nothing is
  // kept or logged, and the first get() decodes and warns as ever. True if it is held now.
  bool preload(const std::string& file);
  // The same for several pictures, in order, a band of rows at a time where the device can: a
  // call decodes about `pixels` of them (a frame's share; a large picture spreads over several
  // calls, small ones share a call). Call it each frame until it returns true, once every one
  // is held or will not be. Asking for other files drops the picture under way.
  bool preload_some(std::span<const std::string> files, uint64_t pixels);
  std::string path_of(const std::string& file) const;
  // How many decodes the device was asked for.
  int decode_count() const { return decodes_; }
  // Decoded pictures held now.
  size_t held_count() const;
  bool holds(const std::string& file) const;
  void clear() {
    loading_.reset();
    textures_.clear();
    held_bytes_ = 0;
  }
  // The bytes the decoded pictures held now take, and the most they took at once.
  uint64_t held_bytes() const { return held_bytes_; }
  uint64_t peak_bytes() const { return peak_bytes_; }
  void set_budget(uint64_t bytes) { budget_ = bytes; }

  // Lets go of the picture at once if nothing but the cache holds it (a frame animation's
  // frame behind it).
  void release_if_unused(const std::string& file);
  // Called once the old scene is gone: keeps what the running scene and the one before use.
  void scene_changed();

 private:
  bool worth_preloading(const std::string& file) const;
  void hold_preloaded(const std::string& file, std::shared_ptr<Texture> texture);
  struct Entry {
    std::shared_ptr<Texture> texture;  // null: missing (remembered, so it warns once)
    uint64_t seen = 0;                 // the last scene that asked for it or showed it
    uint64_t bytes = 0;                // what its pixels take
  };
  using Entries = std::map<std::string, Entry, std::less<>>;
  Entries::iterator erase(Entries::iterator it);
  // Lets go of unused pictures, the longest unused first, until `bytes` more fit the budget.
  bool make_room(uint64_t bytes);
  RenderDevice* device_;
  Log* log_;
  std::string assets_dir_;
  Entries textures_;
  uint64_t scene_ = 0;
  int decodes_ = 0;
  std::set<std::string> warned_;   // files that decoded with a warning, already logged
  std::set<std::string> refused_;  // files refused for the budget, already logged
  uint64_t budget_ = kTextureBudgetBytes;
  std::string loading_file_;  // preload_step's picture under way
  std::unique_ptr<TextureLoad> loading_;
  uint64_t held_bytes_ = 0;
  uint64_t peak_bytes_ = 0;
};

}  // namespace engine
