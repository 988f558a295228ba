// Component classes by name, for creating what layout data names.
#pragma once

#include <string>

class TComponent;

using TComponentFactory = TComponent* (*)(TComponent* owner);

void RegisterComponentClass(const std::string& name, TComponentFactory factory);
// Null when no class of that name is registered.
TComponentFactory FindComponentClass(const std::string& name);

template <class C>
void RegisterComponentClass() {
  RegisterComponentClass(C::StaticClassName(), [](TComponent* owner) -> TComponent* { return new C(owner); });
}
