/*
 * The wanted state lives in enabled_ and interval_, and the running system timer in id_. Every
 * change goes through UpdateTimer, which stops any running timer. It starts a new one only if the
 * timer is enabled, the interval is nonzero, OnTimer is set and loading is over. The widget set
 * calls Tick once per period, and the handler runs inside the application's guard.
 */
#include "timer.h"

#include "../classes/exceptions.h"
#include "../classes/value.h"
#include "application.h"

TTimer::~TTimer() { KillTimer(); }

void TTimer::SetEnabled(bool value) {
  // An unchanged value returns early, so the running timer is not restarted and its phase is not
  // reset.
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::KillTimer() {
  if (id_ == 0) return;
  if (Application) Application->WidgetSet().StopTimer(id_);
  id_ = 0;
}

void TTimer::UpdateTimer() {
  KillTimer();
  // A zero interval or a missing handler leaves the timer stopped, yet Enabled still reads true.
  if (!enabled_ || interval_ == 0 || !OnTimer || (ComponentState() & csLoading)) return;
  id_ = Application->WidgetSet().StartTimer(interval_, this);
  // Stays enabled without a system timer; Stop and a new Start try again.
  if (id_ == 0) throw EOutOfResources("No timers available");
}

void TTimer::Tick() {
  if (!enabled_ || id_ == 0) return;
  Application->GuardHandler([this] {
    if (OnTimer) OnTimer(this);
  });
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // Setters called while csLoading is set leave the timer stopped; this call gives it its start
  // with the values that were read.
  UpdateTimer();
}

bool TTimer::SetPropertyValue(const std::string& name, const TValue& value) {
  const auto integer = [&]() -> std::int64_t {
    if (!value.IsInteger())
      throw EReadError(name + " must be an integer, not a " + ValueTypeName(value.Type) + " value");
    return value.Int;
  };
  if (SameText(name, "Enabled")) {
    if (!value.IsBoolean())
      throw EReadError(name + " must be true or false, not a " + ValueTypeName(value.Type) + " value");
    SetEnabled(value.AsBoolean());
  } else if (SameText(name, "Interval")) {
    const std::int64_t v = integer();
    // Negative values and values above 32 bits are refused, not wrapped.
    if (v < 0 || v > UINT32_MAX) throw EReadError(name + " is out of range");
    SetInterval(static_cast<std::uint32_t>(v));
  } else if (name == "left") {
    designLeft_ = static_cast<std::int32_t>(integer());
  } else if (name == "top") {
    designTop_ = static_cast<std::int32_t>(integer());
  } else {
    return TComponent::SetPropertyValue(name, value);
  }
  return true;
}

TNotifyEvent* TTimer::EventByName(const std::string& name) {
  if (SameText(name, "OnTimer")) return &OnTimer;
  return TComponent::EventByName(name);
}
