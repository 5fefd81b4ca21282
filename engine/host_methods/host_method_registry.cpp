/*
 * Stores and looks up methods by an exact match of class path, name and signature, reporting each
 * lookup to a recorder if one is set.
 */
#include "engine/host_methods/host_method_registry.h"

namespace engine {

void HostMethodRegistry::register_static(const std::string& class_path, const std::string& name,
                                         const std::string& signature, Method method) {
  methods_[{class_path, name, signature}] = std::move(method);
}

const HostRegistry::Method* HostMethodRegistry::find_static(const std::string& class_path,
                                                            const std::string& name,
                                                            const std::string& signature) const {
  auto it = methods_.find({class_path, name, signature});
  // The pointer refers into the map or to the registry's own no_op_, so it must not outlive the
  // registry.
  const Method* found = it != methods_.end() ? &it->second : accept_all_ ? &no_op_ : nullptr;
  if (recorder_) recorder_->host_call(name, found != nullptr);
  return found;
}

}  // namespace engine
