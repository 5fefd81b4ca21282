// A sprite shows an image (or part of one). Its content size is the image size in points and
// its anchor is the centre. A missing image gives an empty sprite: 0 x 0, drawing nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/render_device.h"

namespace engine {

class Sprite : public Node {
 public:
  explicit Sprite(Director& director);
  static std::unique_ptr<Sprite> create(Director& director, const std::string& file);
  static std::unique_ptr<Sprite> create_with_texture(Director& director,
                                                     std::shared_ptr<Texture> texture);

  // Replaces the image through the texture cache; the content size follows the new image.
  void set_texture(const std::string& file);
  void set_texture(std::shared_ptr<Texture> texture);
  // A texture that shows the picture of `file` (a frame rebuilt by its animation).
  void set_texture(std::shared_ptr<Texture> texture, std::string file);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The asset name of the image shown ("" for a texture not made from a file).
  const std::string& file() const { return file_; }

  bool flipped_x() const { return flip_x_; }
  bool flipped_y() const { return flip_y_; }
  void set_flipped_x(bool on) { flip_x_ = on; }
  void set_flipped_y(bool on) { flip_y_ = on; }
  void set_blend(BlendMode b) { blend_ = b; }

  void draw(RenderDevice& device, const Affine& world) override;

 private:
  std::shared_ptr<Texture> texture_;
  std::string file_;
  bool flip_x_ = false;
  bool flip_y_ = false;
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
