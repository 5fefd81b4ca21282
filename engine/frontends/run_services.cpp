/*
 * Builds one run's services and lends them out as raw pointers. open has to succeed first, since
 * services, attach and trace_ok use what it creates; attach then ties the trace to the director
 * made from those services. Trace, log, store, host registry and audio share one recorder, so
 * their events end up in the same place.
 */
#include "engine/frontends/run_services.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/file_io.h"
#include "engine/frontends/frontends.h"
#include "engine/tooling/options.h"

namespace engine {

bool RunServices::open(const GameConfig& game, const LaunchOptions& options, bool headless,
                       const char* log_prefix) {
  game_ = game;
  trace_path_ = options.trace;
  if (!trace_path_.empty()) {
    trace_file_.open(trace_path_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!trace_file_) {
      std::fprintf(stderr, "%s: cannot write the trace %s: %s\n", game.program.c_str(),
                   trace_path_.c_str(), std::strerror(errno));
      return false;
    }
  }
  // Made even without a trace path, then with a null stream, so the recorder pointers handed out
  // below are never null.
  trace_ = std::make_unique<TraceWriter>(trace_path_.empty() ? nullptr : &trace_file_);

  data_dir_ = resolve_data_dir(game, options);
  if (!make_writable_dir(game.program, data_dir_)) return false;
  // What runs killed mid-write left behind; a write under way in another game is kept.
  remove_stale_temporaries_in(data_dir_, std::chrono::seconds(60));
  assets_dir_ = resolve_assets_dir(game, options);
  device_language_ = options.device_language;
  hints_ = options.hints;

  log_.set_echo(!options.quiet);
  // Set before the folder check, so that its warning already goes through the configured log.
  log_.set_recorder(trace_.get());
  if (!std::filesystem::is_directory(assets_dir_))
    log_.warn("%s: the assets folder %s does not exist; images and sounds are missing", log_prefix,
              assets_dir_.c_str());
  // Without a seed the generator keeps the state it was constructed with.
  if (options.seed) random_.seed(*options.seed);
  store_ = std::make_unique<FileStore>(data_dir_ + "/" + game.store_file, game.store_header, &log_,
                                       trace_.get());
  host_.set_accept_all(options.host_all);
  host_.set_recorder(trace_.get());
  audio_ = std::make_unique<RecordingAudio>(create_audio_backend(log_, assets_dir_, headless),
                                            trace_.get());
  return true;
}

Services RunServices::services(RenderDevice* device) {
  Services s;
  s.device = device;
  s.audio = audio_.get();
  s.store = store_.get();
  s.host = &host_;
  s.log = &log_;
  s.random = &random_;
  s.recorder = trace_.get();
  s.assets_dir = assets_dir_;
  s.writable_dir = data_dir_;
  s.device_language = device_language_;
  s.hints = hints_;
  s.game = game_;
  return s;
}

void RunServices::attach(Director& director) {
  // Both callbacks hold the director by reference, so the trace must not ask for its clock once
  // the director is destroyed.
  trace_->set_clock([&director] { return director.time(); },
                    [&director] { return director.frame(); });
}

bool RunServices::trace_ok() const {
  if (trace_->ok()) return true;
  std::fprintf(stderr, "%s: writing the trace %s failed\n", game_.program.c_str(),
               trace_path_.c_str());
  return false;
}

}  // namespace engine
