/*
 * Implements ownership: a component adds itself to its owner's list when built, and on destruction
 * frees what it owns, last created first, before leaving its owner's list.
 */
#include "component.h"

#include <algorithm>

#include "value.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    // Clearing owner_ first keeps the child's destructor from calling Remove on the list being
    // emptied.
    c->owner_ = nullptr;
    delete c;
  }
}

void TComponent::Remove(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (c->Name() == name) return c;
  return nullptr;
}

bool TComponent::SetPropertyValue(const std::string& name, const TValue& value) {
  // Only a string "Name" is taken here; anything else returns false so a subclass can try it first
  // and fall back to this.
  if (name == "Name" && value.IsString()) {
    SetName(value.AsString());
    return true;
  }
  return false;
}

TNotifyEvent* TComponent::EventByName(const std::string&) { return nullptr; }
void TComponent::Loaded() { ClearState(csLoading); }
void TComponent::SetParentComponent(TComponent*) {}
