/*
 * Implements positioned controls with a caption and window handle, and windowed controls that keep
 * a list of child controls. Each child is listed in its parent's controls_, which SetParent and
 * both destructors keep in step with parent_. Handles are created parent first and then children
 * in tab order, and destroyed children first. SetPropertyValue checks each value's type and range
 * and passes unknown names down to the base class.
 */
#include "control.h"

#include <algorithm>

#include "../classes/exceptions.h"
#include "../classes/value.h"
#include "application.h"

TControl::~TControl() {
  DestroyHandle();
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  // Reparenting to the same parent does nothing, so a control is never listed twice.
  if (parent == parent_) return;
  if (parent_) {
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
}

void TControl::SetParentComponent(TComponent* parent) {
  // Parents that are not windowed controls are ignored, and the control keeps its current parent.
  if (auto* wc = dynamic_cast<TWinControl*>(parent)) SetParent(wc);
}

ws::ControlParams TControl::Params() const {
  ws::ControlParams p;
  p.Left = left_;
  p.Top = top_;
  p.Width = width_;
  p.Height = height_;
  p.Caption = caption_;
  return p;
}

void TControl::HandleNeeded() {
  if (handle_) return;
  ws::Window* parentHandle = nullptr;
  if (parent_) {
    // Only the parent's own window: its HandleNeeded would come back to its children.
    parent_->TControl::HandleNeeded();
    parentHandle = parent_->Handle();
  }
  handle_ = CreateWindowHandle(parentHandle);
}

void TControl::DestroyHandle() {
  if (!handle_) return;
  // With Application already gone, the window is not destroyed through the widget set, but the
  // handle is still dropped.
  if (Application) Application->WidgetSet().DestroyWindow(handle_);
  handle_ = nullptr;
}

void TControl::Invalidate() {
  if (handle_) Application->WidgetSet().Invalidate(handle_);
}

void TControl::Repaint() {
  if (handle_) Application->WidgetSet().Repaint(handle_);
}

std::int32_t TControl::IntegerValue(const std::string& name, const TValue& value) {
  if (!value.IsInteger())
    throw EReadError(name + " must be an integer, not a " + ValueTypeName(value.Type) + " value");
  // Values are checked against the 32-bit range, so 3000000000 fails here instead of wrapping.
  if (value.Int < INT32_MIN || value.Int > INT32_MAX) throw EReadError(name + " is out of range");
  return static_cast<std::int32_t>(value.Int);
}

std::string TControl::StringValue(const std::string& name, const TValue& value) {
  if (!value.IsString())
    throw EReadError(name + " must be a string, not a " + ValueTypeName(value.Type) + " value");
  return value.Text;
}

bool TControl::BooleanValue(const std::string& name, const TValue& value) {
  if (!value.IsBoolean())
    throw EReadError(name + " must be true or false, not a " + ValueTypeName(value.Type) + " value");
  return value.AsBoolean();
}

bool TControl::SetPropertyValue(const std::string& name, const TValue& value) {
  if (SameText(name, "Left")) {
    left_ = IntegerValue(name, value);
  } else if (SameText(name, "Top")) {
    top_ = IntegerValue(name, value);
  } else if (SameText(name, "Width")) {
    width_ = IntegerValue(name, value);
  } else if (SameText(name, "Height")) {
    height_ = IntegerValue(name, value);
  } else if (SameText(name, "Caption")) {
    caption_ = StringValue(name, value);
  } else {
    return TComponent::SetPropertyValue(name, value);
  }
  return true;
}

TWinControl::~TWinControl() {
  DestroyHandle();
  // Clearing each child's parent_ keeps the child's own destructor from erasing itself from this
  // list once it is gone.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
}

void TWinControl::HandleNeeded() {
  TControl::HandleNeeded();
  // Children in tab order first, so the window system's focus order follows it.
  std::vector<TControl*> order(controls_);
  // Windowed children with a non-negative tab order come first, ascending; the rest keep their
  // list order after them, so tab orders 2, -1, 0 give 0, 2, -1.
  std::stable_sort(order.begin(), order.end(), [](TControl* a, TControl* b) {
    const auto* wa = dynamic_cast<TWinControl*>(a);
    const auto* wb = dynamic_cast<TWinControl*>(b);
    const int ta = wa && wa->tabOrder_ >= 0 ? wa->tabOrder_ : INT32_MAX;
    const int tb = wb && wb->tabOrder_ >= 0 ? wb->tabOrder_ : INT32_MAX;
    return ta < tb;
  });
  for (TControl* c : order) c->HandleNeeded();
}

void TWinControl::DestroyHandle() {
  // Children's windows are destroyed before the parent's own.
  for (TControl* c : controls_) c->DestroyHandle();
  TControl::DestroyHandle();
}

bool TWinControl::SetPropertyValue(const std::string& name, const TValue& value) {
  if (SameText(name, "TabOrder")) {
    tabOrder_ = IntegerValue(name, value);
    return true;
  }
  return TControl::SetPropertyValue(name, value);
}
