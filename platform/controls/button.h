// A push button: a click by mouse or keyboard calls OnClick.
#pragma once

#include "control.h"

class TButton : public TWinControl, private ws::ButtonSink {
 public:
  using TWinControl::TWinControl;
  static const char* StaticClassName() { return "TButton"; }
  const char* ClassName() const override { return StaticClassName(); }

  TNotifyEvent OnClick;
  // What a click does, however it is delivered.
  void Click();

  TNotifyEvent* EventByName(const std::string& name) override;

 protected:
  ws::Window* CreateWindowHandle(ws::Window* parentHandle) override;

 private:
  void Clicked() override;
};
