// A stand-in for an activity that is not built yet: a scene named after the activity's
// class that shows the activity's hub tile and leads back to the hub on the back key.
#pragma once

#include <memory>
#include <string>

#include "engine/engine.h"

namespace salon {

class ActivityPlaceholder : public engine::Layer {
 public:
  ActivityPlaceholder(engine::Director& director, std::string tile_image)
      : engine::Layer(director), tile_image_(std::move(tile_image)) {}
  static std::unique_ptr<engine::Scene> scene(engine::Director& director,
                                              const std::string& class_name,
                                              const std::string& tile_image);
  void on_key_released(int key_code) override;

  engine::Sprite* tile = nullptr;

 private:
  bool init();
  std::string tile_image_;
};

}  // namespace salon
