// The host application's static methods, as the game reaches them through the director: the
// host registers each by class path, method name and signature; the game looks one up by name
// on every call. A lookup that finds nothing returns null and the call is simply not made.
// The host-method registry (engine/host_methods) is the one the front ends make.
#pragma once

#include <functional>
#include <string>

namespace engine {

class HostRegistry {
 public:
  using Method = std::function<void()>;
  virtual ~HostRegistry() = default;

  virtual void register_static(const std::string& class_path, const std::string& name,
                               const std::string& signature, Method method) = 0;
  virtual const Method* find_static(const std::string& class_path, const std::string& name,
                                    const std::string& signature) const = 0;
};

}  // namespace engine
