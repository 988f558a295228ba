// A periodic timer. Enabling starts a system timer (first tick one Interval
// later); disabling stops it at once; ticks of a stopped timer are dropped.
#pragma once

#include <cstdint>

#include "../classes/component.h"
#include "../widgetset/widgetset.h"

class TTimer : public TComponent, private ws::TimerSink {
 public:
  using TComponent::TComponent;
  ~TTimer() override;
  static const char* StaticClassName() { return "TTimer"; }
  const char* ClassName() const override { return StaticClassName(); }

  bool Enabled() const { return enabled_; }
  // Raises EOutOfResources "No timers available" when the system has none.
  void SetEnabled(bool value);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t value);
  TNotifyEvent OnTimer;
  // Where the form designer placed this non-visual component; nothing uses it.
  std::int32_t DesignLeft() const { return designLeft_; }
  std::int32_t DesignTop() const { return designTop_; }
  // Whether a system timer is running now.
  bool Running() const { return id_ != 0; }

  bool SetPropertyValue(const std::string& name, const TValue& value) override;
  TNotifyEvent* EventByName(const std::string& name) override;
  void Loaded() override;

 private:
  void UpdateTimer();
  void KillTimer();
  void Tick() override;

  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  std::int32_t designLeft_ = 0, designTop_ = 0;
  ws::TimerId id_ = 0;
};
