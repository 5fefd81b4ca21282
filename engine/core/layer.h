// Layers are window-sized nodes with their origin at the parent's origin; scale and rotation
// turn about their centre. A colour layer fills itself with its colour. A scene is the root
// of a running tree; its name is the class name of the screen it holds (the trace shows it).
#pragma once

#include <memory>

#include "engine/core/node.h"

namespace engine {

class Layer : public Node {
 public:
  explicit Layer(Director& director);
  static std::unique_ptr<Layer> create(Director& director) {
    return std::make_unique<Layer>(director);
  }
};

class ColorLayer : public Layer {
 public:
  ColorLayer(Director& director, Color4B color);
  static std::unique_ptr<ColorLayer> create(Director& director, Color4B color) {
    return std::make_unique<ColorLayer>(director, color);
  }
  Color4B fill_color() const { return {color().r, color().g, color().b, opacity()}; }
  void draw(RenderDevice& device, const Affine& world) override;
};

class Scene : public Node {
 public:
  explicit Scene(Director& director);
  static std::unique_ptr<Scene> create(Director& director) {
    return std::make_unique<Scene>(director);
  }
};

}  // namespace engine
