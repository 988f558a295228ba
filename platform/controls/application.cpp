/*
 * Implements the application object and the platform's start-up and shut-down. Initialization sets
 * up the resource list, registers the button, image and timer classes, and creates the
 * window-system layer and the global Application; Finalization frees them in reverse. The first
 * form created becomes the main form, and errors from guarded handlers go to OnException or a
 * message box.
 */
#include "application.h"

#include "../classes/class_registry.h"
#include "../classes/resource_list.h"
#include "../rtl/exe_name.h"
#include "button.h"
#include "form.h"
#include "image.h"
#include "timer.h"

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* AOwner, ws::WidgetSet& widgetSet)
    : TComponent(AOwner), widgetSet_(widgetSet), title_(rtl::ExecutableTitle()) {}

TApplication::~TApplication() {
  DestroyComponents();
  // The window system is finalized only if Initialize ran, and only after the components, so their
  // handles are still destroyed through it.
  if (widgetSetUp_) widgetSet_.Finalize();
}

void TApplication::Initialize() {
  terminated_ = false;
  widgetSet_.Initialize(title_);
  widgetSetUp_ = true;
  if (ResourceList() && ResourceList()->Find("MAINICON")) {
    icon_.LoadFromResource("MAINICON");
    widgetSet_.SetApplicationIcon(icon_.Data());
  }
}

void TApplication::FormCreated(TForm* form) {
  if (!mainForm_) mainForm_ = form;
  form->HandleNeeded();
}

void TApplication::Run() {
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  // Showing the main form may already have terminated the application, in which case the loop
  // never starts.
  if (terminated_) return;
  widgetSet_.Run();
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  widgetSet_.Terminate();
}

void TApplication::ProcessMessages() { widgetSet_.ProcessMessages(); }

void TApplication::HandleException(const std::exception& e) {
  if (OnException) {
    OnException(e.what());
  } else {
    widgetSet_.ShowMessageBox(title_, e.what());
  }
}

void TApplication::GuardHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

namespace {
// Freed by Finalization alone, never by a static destructor: an exit that
// the window system starts from inside its loop must find it untouched.
ws::WidgetSet* widgetSet = nullptr;
}  // namespace

namespace controls_unit {
void Initialization(std::unique_ptr<ws::WidgetSet> backend) {
  classes_unit::Initialization();
  RegisterComponentClass<TButton>();
  RegisterComponentClass<TImage>();
  RegisterComponentClass<TTimer>();
  widgetSet = (backend ? std::move(backend) : ws::CreateWidgetSet()).release();
  Application = new TApplication(nullptr, *widgetSet);
}

void Finalization() {
  delete Application;
  Application = nullptr;
  // Application goes first because its destructor, and the components it destroys, still use the
  // window-system layer and the Application pointer.
  delete widgetSet;
  widgetSet = nullptr;
  classes_unit::Finalization();
}
}  // namespace controls_unit
