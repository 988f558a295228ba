// Visible controls: bounds in the parent's client area, a caption, and a
// window-system window created once the form gets its window.
#pragma once

#include <string>
#include <vector>

#include "../classes/component.h"
#include "graphics.h"

class TValue;
class TWinControl;

class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  ~TControl() override;

  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  TRect ClientRect() const { return {0, 0, width_, height_}; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c) { caption_ = c; }
  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  ws::Window* Handle() const { return handle_; }
  bool HandleAllocated() const { return handle_ != nullptr; }
  // Creates the window of this control (and of its children) if not there yet.
  virtual void HandleNeeded();
  virtual void DestroyHandle();

  // Marks the control for painting / paints it now.
  void Invalidate();
  void Repaint();

  bool SetPropertyValue(const std::string& name, const TValue& value) override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  virtual ws::Window* CreateWindowHandle(ws::Window* parentHandle) = 0;
  ws::ControlParams Params() const;
  static std::int32_t IntegerValue(const std::string& name, const TValue& value);
  static std::string StringValue(const std::string& name, const TValue& value);
  static bool BooleanValue(const std::string& name, const TValue& value);

  std::int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string caption_;
  ws::Window* handle_ = nullptr;

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
  int TabOrder() const { return tabOrder_; }

  void HandleNeeded() override;
  void DestroyHandle() override;
  bool SetPropertyValue(const std::string& name, const TValue& value) override;

 protected:
  int tabOrder_ = -1;

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};
