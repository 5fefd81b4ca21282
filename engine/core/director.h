// The director runs the game: it holds the engine's services, the view and its design
// resolution, the running scene, the clock and the frame loop step.
//
// Frame: the platform delivers queued input, then step(dt) advances actions and timers,
// performs a pending scene replacement, destroys what was removed and tries the store's
// pending write again; then the platform may draw(). While the animation is stopped (the game
// is in the background) step runs no frame and no time passes for the game; only the store's
// pending write is tried.
//
// Replacing the scene inside a handler or a timer is safe: the old scene receives no events,
// timers or actions from that moment and is destroyed at the end of the frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/game_config.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/recorder.h"
#include "engine/core/render_device.h"
#include "engine/core/scheduler.h"
#include "engine/core/texture_cache.h"

namespace engine {

class Application;
class AudioEngine;
class HostRegistry;
class Store;

// What the platform hands the director. None of them is owned by it.
struct Services {
  RenderDevice* device = nullptr;
  AudioEngine* audio = nullptr;
  Store* store = nullptr;
  HostRegistry* host = nullptr;
  Log* log = nullptr;
  Random* random = nullptr;
  Recorder* recorder = nullptr;  // may stay null
  std::string assets_dir;
  std::string writable_dir;
  std::string device_language = "en";  // ISO 639-1
  bool hints = true;                   // the game's guiding hints (--no-hints: off)
  GameConfig game;                     // what the game told the front end about itself
};

enum class ResolutionPolicy { ExactFit };

struct GLContextAttrs {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The view: the window (or the headless picture) the game draws in.
class GLView {
 public:
  GLView(std::string name, Size frame_size) : name_(std::move(name)), frame_size_(frame_size) {}
  const std::string& name() const { return name_; }
  Size frame_size() const { return frame_size_; }
  void set_frame_size(Size s) { frame_size_ = s; }
  void set_design_resolution(Size design, ResolutionPolicy policy) {
    design_ = design;
    policy_ = policy;
  }
  Size design_resolution() const { return design_; }
  ResolutionPolicy policy() const { return policy_; }

 private:
  std::string name_;
  Size frame_size_;
  Size design_;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

class Director {
 public:
  explicit Director(Services services);
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // --- services -----------------------------------------------------------------------
  RenderDevice& device() { return *services_.device; }
  bool has_device() const { return services_.device != nullptr; }
  AudioEngine& audio() { return *services_.audio; }
  Store& store() { return *services_.store; }
  HostRegistry& host() { return *services_.host; }
  Log& log() { return *services_.log; }
  Random& random() { return *services_.random; }
  Recorder* recorder() { return services_.recorder; }
  TextureCache& textures() { return textures_; }
  // Asset files other parts of the engine parse (particle definitions), kept by file name for
  // the whole run, each under its reader's own type: the director only holds them.
  std::map<std::string, std::shared_ptr<const void>, std::less<>>& parsed_assets() {
    return parsed_assets_;
  }
  ActionManager& actions() { return actions_; }
  Scheduler& scheduler() { return scheduler_; }
  EventDispatcher& events() { return events_; }
  const std::string& assets_dir() const { return services_.assets_dir; }
  const std::string& writable_dir() const { return services_.writable_dir; }
  // A file in the writable directory.
  std::string writable_path(const std::string& file) const;
  // A file in the assets folder.
  std::string asset_path(const std::string& file) const { return textures_.path_of(file); }
  const std::string& device_language() const { return services_.device_language; }
  // Whether the game shows its guiding hints; they change no record of the trace.
  bool hints() const { return services_.hints; }
  // The game's own names and sizes, as its application gave them to the front end.
  const GameConfig& game() const { return services_.game; }

  // --- view ---------------------------------------------------------------------------
  GLView* gl_view() const { return view_.get(); }
  void set_gl_view(std::unique_ptr<GLView> view) { view_ = std::move(view); }
  // The size screens lay themselves out in: the design resolution once it is set, else the
  // view's frame, else the game's design size.
  Size win_size() const;
  Vec2 convert_to_gl(Vec2 view) const;
  Vec2 convert_to_ui(Vec2 world) const;
  void set_gl_context_attrs(GLContextAttrs a) { gl_attrs_ = a; }
  GLContextAttrs gl_context_attrs() const { return gl_attrs_; }

  void set_animation_interval(double seconds) { animation_interval_ = seconds; }
  double animation_interval() const { return animation_interval_; }
  void set_display_stats(bool on) { display_stats_ = on; }
  bool display_stats() const { return display_stats_; }
  void start_animation() { animating_ = true; }
  void stop_animation() { animating_ = false; }
  bool is_animating() const { return animating_; }
  // The game (or its host) asks the program to end; the platform loop stops after the frame.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // --- scenes -------------------------------------------------------------------------
  void run_with_scene(std::unique_ptr<Scene> scene);
  // The replacement happens at the end of the current frame step.
  void replace_scene(std::unique_ptr<Scene> scene);
  Scene* running_scene() const { return running_.get(); }
  // True for the running scene until a replacement has been asked for.
  bool is_live_scene(const Scene* scene) const;

  // --- frame --------------------------------------------------------------------------
  // Then tries the store's pending write again (see Store::retry_pending).
  void step(double dt);
  // Draws the running scene, then the overlay over it.
  void draw();
  // A tree the platform draws over every scene (its own question, its frame counter): not
  // owned, not part of the game, never given the game's events, timers or actions. Null for
  // none; the platform clears it before destroying the tree.
  void set_overlay(Node* overlay) { overlay_ = overlay; }
  Node* overlay() const { return overlay_; }
  // Draws `root` and its children into the target (as they would be drawn on screen).
  void render_to_target(RenderTarget& target, Node& root, Color4B clear = {0, 0, 0, 0});
  // Draws `root` (where it stands on screen) into a new picture of the design size; null
  // without a render device.
  std::unique_ptr<RenderTarget> capture(Node& root, Color4B clear = {0, 0, 0, 0});
  // Writes the picture as `file_name` (a plain file name, no folders) into the writable
  // directory, atomically. A success is recorded as saved; a failure is a warning in the log
  // and returns false, never a success.
  bool save_picture(RenderTarget& target, const std::string& file_name);
  // The same write spread over the frames that follow (its encoding and its safe write, a
  // piece each frame, after the frame's drawing), so that no frame carries it whole. The
  // picture is recorded as saved in the frame its file is whole (at once when the device wrote
  // it at once). A write of the same file that is not whole yet is dropped: the later picture
  // wins and the file never holds a torn one.
  void save_picture_soon(RenderTarget& target, const std::string& file_name);
  bool picture_writes_pending() const { return !writes_.empty(); }
  // Writes save_picture_soon's pictures whole at once instead (for comparing the two).
  void set_pictures_at_once(bool on) { pictures_at_once_ = on; }
  // Finishes every write under way now (the program ends).
  void finish_picture_writes();
  double time() const { return time_; }
  uint64_t frame() const { return frame_; }

  // Keeps a removed node alive until the end of the frame.
  void retire(std::unique_ptr<Node> node);
  // Nodes report every change of the tree's shape or order (adding, removing, z order,
  // listeners, scene changes): what was worked out from the tree is known to be stale.
  void tree_changed() { ++tree_version_; }
  uint64_t tree_version() const { return tree_version_; }

  // --- application --------------------------------------------------------------------
  void set_application(std::unique_ptr<Application> app);
  Application* application() const { return app_.get(); }

 private:
  Services services_;
  TextureCache textures_;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> parsed_assets_;
  ActionManager actions_;
  Scheduler scheduler_;
  EventDispatcher events_;
  std::unique_ptr<GLView> view_;
  GLContextAttrs gl_attrs_;
  double animation_interval_ = 1.0 / 60;
  bool display_stats_ = false;
  bool animating_ = true;
  bool quit_requested_ = false;
  std::unique_ptr<Scene> running_;
  std::unique_ptr<Scene> next_;
  Node* overlay_ = nullptr;
  bool replacing_ = false;
  std::vector<std::unique_ptr<Node>> graveyard_;
  struct PendingWrite {
    std::string file_name;
    std::string path;
    std::unique_ptr<PictureWrite> write;
  };
  std::vector<PendingWrite> writes_;
  bool pictures_at_once_ = false;
  void advance(double dt);
  bool plain_picture_name(const std::string& file_name);
  void step_picture_writes();
  void picture_written(const PendingWrite& w);
  uint64_t tree_version_ = 0;
  double time_ = 0;
  uint64_t frame_ = 0;
  std::unique_ptr<Application> app_;
};

}  // namespace engine
