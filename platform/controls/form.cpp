/*
 * A form is built in two steps. The constructor makes an empty window control, then InitFromLayout
 * finds the layout entry under the form's class name, has a TReader apply its properties and
 * events through SetPropertyValue and EventByName, and fires OnCreate. The window itself is made
 * only in Show, from the size, position and caption read by then. A close request from the window
 * system ends the application only when this is the main form.
 */
#include "form.h"

#include "../classes/exceptions.h"
#include "../classes/published.h"
#include "../classes/reader.h"
#include "../classes/resource_list.h"
#include "../classes/value.h"
#include "application.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {}

TForm::~TForm() {
  // The components go while the form is still whole.
  DestroyComponents();
  DestroyHandle();
}

const char* TForm::ClassName() const {
  const TPublishedInfo* info = Published();
  return info ? info->ClassName.c_str() : StaticClassName();
}

void TForm::InitFromLayout() {
  const TLResourceList* list = ResourceList();
  const TLResource* r = list ? list->Find(ClassName()) : nullptr;
  // The lookup key is the published class name, so a form without an entry fails here before any
  // property is set.
  if (!r) throw EResNotFound(std::string("Form resource ") + ClassName() + " not found");
  TReader reader(r->Value);
  reader.ReadRootComponent(this);
  if (OnCreate) OnCreate(this);
}

void TForm::Show() {
  HandleNeeded();
  visible_ = true;
  Application->WidgetSet().ShowWindow(handle_);
}

void TForm::Close() {
  if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::CloseRequested() {
  Application->GuardHandler([this] { Close(); });
}

bool TForm::SetPropertyValue(const std::string& name, const TValue& value) {
  if (SameText(name, "ClientWidth")) {
    width_ = IntegerValue(name, value);
  } else if (SameText(name, "ClientHeight")) {
    height_ = IntegerValue(name, value);
  } else if (SameText(name, "LCLVersion")) {
    lclVersion_ = StringValue(name, value);
  } else {
    return TWinControl::SetPropertyValue(name, value);
  }
  return true;
}

TNotifyEvent* TForm::EventByName(const std::string& name) {
  if (SameText(name, "OnCreate")) return &OnCreate;
  return TWinControl::EventByName(name);
}

// The parent handle is ignored because a form is always top-level, and width_ and height_ go out
// as the client size.
ws::Window* TForm::CreateWindowHandle(ws::Window*) {
  ws::FormParams p;
  p.Left = left_;
  p.Top = top_;
  p.ClientWidth = width_;
  p.ClientHeight = height_;
  p.Caption = caption_;
  return Application->WidgetSet().CreateForm(p, this);
}
