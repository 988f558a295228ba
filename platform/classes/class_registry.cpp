/*
 * Holds one program-wide map from class name to factory. Registering a name again replaces its
 * factory, and lookup walks every entry comparing names without regard to case.
 */
#include "class_registry.h"

#include <map>

#include "value.h"

namespace {
std::map<std::string, TComponentFactory>& Registry() {
  static std::map<std::string, TComponentFactory> registry;
  return registry;
}
}  // namespace

void RegisterComponentClass(const std::string& name, TComponentFactory factory) {
  Registry()[name] = factory;
}

TComponentFactory FindComponentClass(const std::string& name) {
  for (const auto& [key, factory] : Registry())
    if (SameText(name, key.c_str())) return factory;
  return nullptr;
}
