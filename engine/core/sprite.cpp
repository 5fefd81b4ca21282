/*
 * Draws one texture as a node whose content size follows the image. Every way of setting the
 * picture ends in the overload taking just a texture, which resets both size and file name; a null
 * texture leaves 0 x 0.
 */
#include "engine/core/sprite.h"

#include "engine/core/director.h"

namespace engine {

Sprite::Sprite(Director& director) : Node(director) {
  set_anchor_point({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create(Director& director, const std::string& file) {
  auto s = std::make_unique<Sprite>(director);
  s->set_texture(file);
  return s;
}

std::unique_ptr<Sprite> Sprite::create_with_texture(Director& director,
                                                    std::shared_ptr<Texture> texture) {
  auto s = std::make_unique<Sprite>(director);
  s->set_texture(std::move(texture));
  return s;
}

void Sprite::set_texture(const std::string& file) {
  set_texture(director().textures().get(file));
  // Stored last because the call above clears file_; the name is kept even for a null texture.
  file_ = file;
}

void Sprite::set_texture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  file_.clear();
  set_content_size(texture_ ? texture_->size() : Size{0, 0});
}

void Sprite::set_texture(std::shared_ptr<Texture> texture, std::string file) {
  set_texture(std::move(texture));
  file_ = std::move(file);
}

void Sprite::draw(RenderDevice& device, const Affine& world) {
  if (!texture_) return;
  Size cs = content_size();
  if (cs.width <= 0 || cs.height <= 0) return;
  SpriteDraw d;
  d.texture = texture_.get();
  d.transform = world;
  d.size = cs;
  // The source is the whole texture, so a content size changed afterwards stretches the picture
  // instead of cropping it.
  d.source = Rect{{0, 0}, texture_->size()};
  d.color = {color().r, color().g, color().b, opacity()};
  d.flip_x = flip_x_;
  d.flip_y = flip_y_;
  d.blend = blend_;
  device.draw_sprite(d);
}

}  // namespace engine
