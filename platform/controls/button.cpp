/*
 * Implements the button's click, event lookup and window creation; clicks from the window system
 * run through Application's guard, so errors from OnClick are handled, not propagated.
 */
#include "button.h"

#include "../classes/value.h"
#include "application.h"

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TButton::Clicked() {
  Application->GuardHandler([this] { Click(); });
}

TNotifyEvent* TButton::EventByName(const std::string& name) {
  if (SameText(name, "OnClick")) return &OnClick;
  return TWinControl::EventByName(name);
}

ws::Window* TButton::CreateWindowHandle(ws::Window* parentHandle) {
  ws::ControlParams p = Params();
  p.TabOrder = tabOrder_ >= 0 ? tabOrder_ : 0;
  return Application->WidgetSet().CreateButton(parentHandle, p, this);
}
