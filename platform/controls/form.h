// A top-level window built from the layout data registered under its class
// name. Left/Top place the outer corner; Width/Height are the client size.
#pragma once

#include "control.h"

class TForm : public TWinControl, private ws::FormSink {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  static const char* StaticClassName() { return "TForm"; }
  // A form class names itself through its published table.
  const char* ClassName() const override;

  std::int32_t ClientWidth() const { return width_; }
  std::int32_t ClientHeight() const { return height_; }
  const std::string& LCLVersion() const { return lclVersion_; }
  bool Visible() const { return visible_; }

  TNotifyEvent OnCreate;

  // Reads the layout data onto this form, then calls OnCreate. The second
  // half of construction; TApplication::CreateForm calls it.
  void InitFromLayout();

  void Show();
  // Closing the main form terminates the application.
  void Close();

  bool SetPropertyValue(const std::string& name, const TValue& value) override;
  TNotifyEvent* EventByName(const std::string& name) override;

 protected:
  ws::Window* CreateWindowHandle(ws::Window* parentHandle) override;

 private:
  void CloseRequested() override;

  std::string lclVersion_;
  bool visible_ = false;
};
