#include "engine/core/director.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/application.h"
#include "engine/core/audio_engine.h"
#include "engine/core/file_io.h"
#include "engine/core/store.h"

namespace engine {

Director::Director(Services services)
    : services_(std::move(services)),
      textures_(services_.device, services_.log, services_.assets_dir),
      events_(*this) {}

Director::~Director() {
  // A picture under way is finished: the player gets the file the game promised.
  for (PendingWrite& w : writes_)
    while (!w.write->done())
      w.write->step();
  writes_.clear();
  // Scenes first, while every service they might touch still exists.
  next_.reset();
  running_.reset();
  graveyard_.clear();
  app_.reset();
}

std::string Director::writable_path(const std::string& file) const {
  if (services_.writable_dir.empty()) return file;
  return services_.writable_dir + "/" + file;
}

Size Director::win_size() const {
  if (view_) {
    Size d = view_->design_resolution();
    if (d.width > 0 && d.height > 0) return d;
    return view_->frame_size();
  }
  return services_.game.design_size;
}

// Exact fit: the design space is stretched over the view on each axis independently.
Vec2 Director::convert_to_gl(Vec2 view) const {
  Size design = win_size();
  Size frame = view_ ? view_->frame_size() : design;
  if (frame.width <= 0 || frame.height <= 0) frame = design;
  float x = view.x * design.width / frame.width;
  float y = design.height - view.y * design.height / frame.height;
  return {x, y};
}

Vec2 Director::convert_to_ui(Vec2 world) const {
  Size design = win_size();
  Size frame = view_ ? view_->frame_size() : design;
  if (frame.width <= 0 || frame.height <= 0) frame = design;
  return {world.x * frame.width / design.width,
          (design.height - world.y) * frame.height / design.height};
}

void Director::run_with_scene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  if (running_) {
    replace_scene(std::move(scene));
    return;
  }
  running_ = std::move(scene);
  running_->set_running_tree(true);
  tree_changed();
  if (services_.recorder) services_.recorder->scene(running_->name());
}

void Director::replace_scene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  if (next_) retire(std::move(next_));
  next_ = std::move(scene);
  // The running scene stops at once: no more events, timers or actions.
  if (running_ && !replacing_) running_->set_running_tree(false);
  replacing_ = true;
  tree_changed();
}

bool Director::is_live_scene(const Scene* scene) const {
  return scene && scene == running_.get() && !replacing_;
}

void Director::retire(std::unique_ptr<Node> node) {
  if (node) graveyard_.push_back(std::move(node));
}

void Director::step(double dt) {
  advance(dt);
  // A store write another process held up is tried again after every step, stopped or not,
  // so each front end gets it done as soon as the file is free.
  if (services_.store) services_.store->retry_pending();
}

void Director::advance(double dt) {
  if (!animating_) return;
  ++frame_;
  time_ += dt;
  // Pictures being written go on where the last frame's drawing left them.
  step_picture_writes();
  actions_.update(dt);
  scheduler_.update(time_, static_cast<float>(dt));
  const bool scene_changes = next_ != nullptr;
  if (next_) {
    if (running_) retire(std::move(running_));
    running_ = std::move(next_);
    replacing_ = false;
    running_->set_running_tree(true);
    tree_changed();
    if (services_.recorder) services_.recorder->scene(running_->name());
  }
  // Destroying a node may retire more (its children are owned, not retired), so swap first.
  while (!graveyard_.empty()) {
    std::vector<std::unique_ptr<Node>> gone = std::move(graveyard_);
    graveyard_.clear();
    gone.clear();
  }
  // The old scene is gone now, and with it its hold on its pictures.
  if (scene_changes) {
    textures_.scene_changed();
    if (services_.audio) services_.audio->scene_changed();
#ifdef __GLIBC__
    // The pictures let go of were large blocks that the C library keeps for reuse; a scene
    // change is the moment to hand them back, so the next screen starts from a small footprint.
    malloc_trim(0);
#endif
  }
}

void Director::draw() {
  if (!services_.device) return;
  services_.device->begin_frame({0, 0, 0, 255});
  if (running_) running_->visit(*services_.device, Affine{});
  if (overlay_) overlay_->visit(*services_.device, Affine{});
  services_.device->end_frame();
}

void Director::render_to_target(RenderTarget& target, Node& root, Color4B clear) {
  if (!services_.device) return;
  services_.device->begin_target(target, clear);
  // The tree is drawn where it stands on screen: its parents' transforms apply.
  Affine parent_world;
  if (root.parent()) parent_world = root.parent()->node_to_world_transform();
  root.visit(*services_.device, parent_world);
  services_.device->end_target(target);
}

std::unique_ptr<RenderTarget> Director::capture(Node& root, Color4B clear) {
  if (!services_.device) return nullptr;
  Size size = win_size();
  auto target = services_.device->create_render_target(static_cast<int>(size.width),
                                                       static_cast<int>(size.height));
  if (!target) return nullptr;
  render_to_target(*target, root, clear);
  return target;
}

bool Director::plain_picture_name(const std::string& file_name) {
  // A name, not a path: the picture always lands in the writable directory.
  if (file_name.empty() || file_name.find('/') != std::string::npos || file_name == "." ||
      file_name == "..") {
    if (Log* log = services_.log)
      log->warn("cannot save a picture as \"%s\": not a plain file name", file_name.c_str());
    return false;
  }
  return true;
}

bool Director::save_picture(RenderTarget& target, const std::string& file_name) {
  if (!plain_picture_name(file_name)) return false;
  PendingWrite w{file_name, writable_path(file_name), nullptr};
  // Pictures of saves killed half-way; a younger temporary may be another process's live save.
  remove_stale_temporaries(w.path, std::chrono::seconds(60));
  std::string error;
  bool ok = target.save_png(w.path, &error);
  w.write = std::make_unique<FinishedPictureWrite>(ok, error);
  picture_written(w);
  return ok;
}

void Director::save_picture_soon(RenderTarget& target, const std::string& file_name) {
  if (pictures_at_once_) {
    save_picture(target, file_name);
    return;
  }
  if (!plain_picture_name(file_name)) return;
  PendingWrite w{file_name, writable_path(file_name), nullptr};
  // The later picture wins.
  std::erase_if(writes_, [&](PendingWrite& old) {
    if (old.path != w.path) return false;
    old.write->abandon();
    return true;
  });
  remove_stale_temporaries(w.path, std::chrono::seconds(60));
  w.write = target.begin_png_write(w.path);
  if (w.write->done())
    picture_written(w);
  else
    writes_.push_back(std::move(w));
}

void Director::step_picture_writes() {
  if (writes_.empty()) return;
  std::erase_if(writes_, [this](PendingWrite& w) {
    w.write->step();
    if (!w.write->done()) return false;
    picture_written(w);
    return true;
  });
}

void Director::finish_picture_writes() {
  while (!writes_.empty())
    step_picture_writes();
}

void Director::picture_written(const PendingWrite& w) {
  if (w.write->ok()) {
    if (services_.recorder) services_.recorder->saved(w.file_name);
  } else if (Log* log = services_.log) {
    log->warn("could not save the picture %s (%s); the one saved before, if any, is kept",
              w.path.c_str(), w.write->error().c_str());
  }
}

void Director::set_application(std::unique_ptr<Application> app) {
  app_ = std::move(app);
}

}  // namespace engine
