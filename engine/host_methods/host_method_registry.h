// The host-method registry: the host's methods kept by class path, method name and signature.
// In accept-all mode (headless `--host all`) every lookup is found: a method that was not
// registered is a shared no-op, so the game's calls all happen and the trace shows them.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/core/host_registry.h"
#include "engine/core/recorder.h"

namespace engine {

class HostMethodRegistry : public HostRegistry {
 public:
  void register_static(const std::string& class_path, const std::string& name,
                       const std::string& signature, Method method) override;
  // Every lookup is told to the recorder (method name, found or not).
  const Method* find_static(const std::string& class_path, const std::string& name,
                            const std::string& signature) const override;
  void set_recorder(Recorder* r) { recorder_ = r; }
  void set_accept_all(bool on) { accept_all_ = on; }
  bool accept_all() const { return accept_all_; }

 private:
  std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
  Recorder* recorder_ = nullptr;
  bool accept_all_ = false;
  Method no_op_ = [] {};
};

}  // namespace engine
