// The engine's services for one run of the game, as both front ends (the headless runner and
// the desktop window) build them: log, random source, store, host registry, audio and the
// trace, all wired to the trace when one is asked for (--trace).
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/game_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/file_store/file_store.h"
#include "engine/host_methods/host_method_registry.h"
#include "engine/tooling/launch.h"
#include "engine/tooling/trace_writer.h"

namespace engine {

class RunServices {
 public:
  // Opens the trace and makes the writable directory (the game's, unless the options name
  // one); false (the reason on standard error) if either cannot be made. `log_prefix` starts
  // the engine's own warnings ("headless").
  bool open(const GameConfig& game, const LaunchOptions& options, bool headless,
            const char* log_prefix);

  // The services for a director drawing on `device`. Valid while this object lives.
  Services services(RenderDevice* device);
  // Gives the trace its clock (the director's time and frame).
  void attach(Director& director);

  Log& log() { return log_; }
  TraceWriter& trace() { return *trace_; }
  HostMethodRegistry& host() { return host_; }
  // The writable directory (made by open).
  const std::string& data_dir() const { return data_dir_; }
  // Whether every trace line so far was written; on failure says so on standard error.
  bool trace_ok() const;

 private:
  std::string trace_path_;
  std::ofstream trace_file_;
  std::unique_ptr<TraceWriter> trace_;
  Log log_;
  Random random_;
  GameConfig game_;
  std::unique_ptr<FileStore> store_;
  HostMethodRegistry host_;
  std::unique_ptr<RecordingAudio> audio_;
  std::string assets_dir_;
  std::string data_dir_;
  std::string device_language_;
  bool hints_ = true;
};

}  // namespace engine
